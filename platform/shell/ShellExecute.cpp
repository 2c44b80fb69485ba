/*
 * Hands a file or address to the opener program and reports how that went in a Windows-style code.
 * ShellExecuteA checks the verb and passes on to ShellExecuteWatched, which converts the target,
 * spawns the opener and leaves a detached thread to reap it. The opener's name is shared state
 * behind a lock.
 */
#include "platform/shell/ShellExecute.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include "platform/shell/ShellText.h"

extern char** environ;

namespace {

std::mutex g_programLock;
std::string g_program = "xdg-open";

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

void SetShellOpenProgram(const char* program) {
  std::lock_guard<std::mutex> lock(g_programLock);
  g_program = (program && *program) ? program : "xdg-open";
}

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR, INT) {
  if (lpOperation && *lpOperation && strcasecmp(lpOperation, "open") != 0) return Result(SE_ERR_NOASSOC);
  return ShellExecuteWatched(lpFile, nullptr);
}

HINSTANCE ShellExecuteWatched(LPCSTR lpFile, std::function<void(int status)> ended) {
  if (!lpFile || !*lpFile) return Result(SE_ERR_FNF);
  std::string target = ShellUtf8FromGbk(lpFile);
  if (target.empty()) return Result(SE_ERR_FNF);
  struct stat st;
  // Only absolute paths are checked here; an address or a relative name goes to the opener as it
  // is.
  if (target[0] == '/' && stat(target.c_str(), &st) != 0) return Result(SE_ERR_FNF);

  std::string program;
  {
    // Copied under the lock, so the spawn runs unlocked and argv points into a string no other
    // thread can change.
    std::lock_guard<std::mutex> lock(g_programLock);
    program = g_program;
  }
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return Result(rc == ENOMEM ? SE_ERR_OOM : SE_ERR_NOASSOC);
  // The opener ends on its own; somebody must collect its exit status.
  std::thread([pid, ended = std::move(ended)] {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (!ended || done != pid) return;
    // Exit status 3 arrives as 3, death by SIGKILL (9) as 137.
    ended(WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0);
  }).detach();
  return Result(42);
}
