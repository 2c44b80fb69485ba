// gbk-literals <source folder> <copy folder>: keeps the copy folder a copy of the source
// tree (build folders and .git left out) whose C and C++ files have their narrow literals
// written as GBK escapes (GbkLiterals.h). A file is written only when its content changes,
// so a build in the copy compiles again only what changed; files gone from the source go
// from the copy too.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cmake/GbkLiterals.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsSource(const fs::path& path) {
  std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".c" || ext == ".cc" || ext == ".cpp" || ext == ".cxx";
}

bool Skipped(const fs::path& relative) {
  std::string first = relative.begin()->string();
  return first == ".git" || first.rfind("build", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gbk-literals <source folder> <copy folder>\n";
    return 2;
  }
  const fs::path from = fs::canonical(argv[1]);
  const fs::path to = fs::absolute(argv[2]);
  std::set<fs::path> kept;
  int failed = 0;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    fs::path relative = fs::relative(it->path(), from);
    if (Skipped(relative)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::string text = ReadAll(it->path());
    std::string copy = text;
    if (IsSource(relative) && !RewriteGbkLiterals(text, copy)) {
      std::cerr << "gbk-literals: a literal of " << relative.string() << " has no GB18030 form\n";
      ++failed;
      copy = text;
    }
    fs::path target = to / relative;
    kept.insert(target);
    if (fs::exists(target) && ReadAll(target) == copy) continue;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary | std::ios::trunc).write(copy.data(), std::streamsize(copy.size()));
    fs::permissions(target, fs::status(it->path()).permissions());
  }
  std::vector<fs::path> gone;
  if (fs::exists(to)) {
    for (const auto& entry : fs::recursive_directory_iterator(to))
      if (entry.is_regular_file() && !kept.count(entry.path())) gone.push_back(entry.path());
  }
  for (const fs::path& path : gone) fs::remove(path);
  return failed ? 1 : 0;
}
