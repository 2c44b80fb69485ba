// The work a bench's loop does, counted in instructions, which a busy machine does not
// change as it changes the wall clock. The machines this runs on give a process no hardware
// counters, so the bench runs itself again under valgrind's callgrind, collecting only inside
// one named function (--toggle-collect), and reads the total from callgrind's output file.
//
//   if (const char* phase = BenchWorkPhase()) { ...run only what the phase names...; return 0; }
//   long long n = BenchCountWork("read", "*ItemDetailReadWalk*", items);
//
// -1 when it cannot be counted (no valgrind, a sanitized build, the run failed).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The phase a run of the bench under callgrind is to do; nullptr in the bench's own run.
inline const char* BenchWorkPhase() {
  const char* phase = std::getenv("MERCHORA_BENCH_WORK");
  return phase && *phase ? phase : nullptr;
}

inline std::string BenchValgrind() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/valgrind";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

// Instructions inside the functions matching `function` when the bench runs the phase over
// `items` items.
inline long long BenchCountWork(const char* phase, const char* function, int items) {
#if defined(__SANITIZE_ADDRESS__)
  (void)phase, (void)function, (void)items;
  return -1;  // valgrind cannot run a sanitized program
#else
  const std::string valgrind = BenchValgrind();
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (valgrind.empty() || n <= 0) return -1;
  self[n] = '\0';
  char folder[] = "/tmp/bench_work_XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string out = std::string(folder) + "/cg.out";
  std::vector<std::string> args = {valgrind, "--tool=callgrind", "--collect-atstart=no",
                                   std::string("--toggle-collect=") + function, "--callgrind-out-file=" + out,
                                   "--log-file=" + std::string(folder) + "/log", self};
  // One of libvips' modules pulls in a library whose start-up instruction valgrind 3.19
  // cannot run: no module folder.
  std::vector<std::string> env = {std::string("MERCHORA_BENCH_WORK=") + phase, "BENCH_ITEMS=" + std::to_string(items),
                                  std::string("VIPSHOME=") + folder + "/none"};
  for (char** e = environ; *e; ++e) {
    if (strncmp(*e, "MERCHORA_BENCH_WORK=", 20) && strncmp(*e, "BENCH_ITEMS=", 12) && strncmp(*e, "VIPSHOME=", 9))
      env.push_back(*e);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  long long total = -1;
  pid_t pid = 0;
  if (posix_spawn(&pid, valgrind.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      std::ifstream in(out);
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("totals:", 0) == 0) total = std::atoll(line.c_str() + 7);
        else if (total < 0 && line.rfind("summary:", 0) == 0) total = std::atoll(line.c_str() + 8);
      }
    }
  }
  std::remove(out.c_str());
  std::remove((std::string(folder) + "/log").c_str());
  rmdir(folder);
  return total;
#endif
}
