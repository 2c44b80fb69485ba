// Fuzz target: any bytes as the vendor's update file list, read as the updater reads it (no
// longer than the list's bound, as ISO-8859-1, totals and "files" looked up anywhere, each entry's fields from its own
// subtree). Every path the list check accepts stays inside the program folder: no absolute
// path, no empty, "." or ".." component, and no way through the folder's symbolic link.
// The bytes are also taken whole as one path and one address.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/XmlTree.h"
#include "foundation/fuzz/FuzzScratch.h"
#include "updater/UpdateFileList.h"
#include "updater/UpverkWork.h"

namespace {

// A program folder with one symbolic link in it ("link", to /tmp) and one real folder.
const CString& ProgramFolder() {
  static const CString folder = [] {
    const std::string& dir = FuzzScratchFolder();
    mkdir((dir + "bin").c_str(), 0700);
    if (symlink("/tmp", (dir + "link").c_str()) != 0) abort();
    return CString(dir.c_str());
  }();
  return folder;
}

// The checks an accepted path must pass.
void CheckAccepted(const CString& localpath) {
  CString relative;
  if (!CheckLocalPath(ProgramFolder(), localpath, &relative)) return;
  std::string r = relative.GetString();
  if (r.empty() || r[0] == '/') abort();
  size_t start = 0;
  for (;;) {
    size_t slash = r.find('/', start);
    std::string part = r.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos) abort();
    if (start == 0 && part == "link") abort();  // the folder's link is never passed through
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The updater reads nothing of a list past its bound.
  if (size > kMaxUpdateListBytes) {
    if (ReadUpdateList(reinterpret_cast<const char*>(data), size)) abort();
    return 0;
  }
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckAccepted(CString(bytes.c_str()));
  CString host, path;
  int port = 0;
  CUpverkWork::SplitUrl(CString(bytes.c_str()), host, path, port);

  tag_XMLElement* root = ReadUpdateList(bytes.data(), size);
  if (!root) return 0;
  xmltree::Depth(root, 64);
  tag_XMLElement* total = FindNodeByName(root, "total_filesizes", TRUE, -1);
  uint64_t totalBytes = uint64_t(xmltree::ReadUnsigned32(total ? total->value : nullptr)) * 1024;
  tag_XMLElement* files = FindNodeByName(root, "files", FALSE, -1);
  uint64_t done = 0;
  for (tag_XMLElement* node = files ? files->firstChild : nullptr; node; node = node->nextSib) {
    CUpdateEntry e = ReadUpdateEntry(node);
    NeedsDownload(e, CString());
    NeedsDownload(e, e.md5);
    CheckAccepted(e.localpath);
    CUpverkWork::SplitUrl(e.url, host, path, port);
    uint64_t current = uint64_t(e.sizeKb) * 1024;
    CUpdateProgress p = ComputeProgress(current / 2, done, totalBytes, current);
    if (p.overall > 100 || p.file < 0 || p.file > 100) abort();
    done += current;
  }
  FreeXmlNodePtr(root);
  return 0;
}
