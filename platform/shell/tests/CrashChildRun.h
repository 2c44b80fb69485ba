// Runs a crash-test program in a child process (the crash tests crash children, never
// themselves) and collects how it ended. The child runs with the sanitizers' own handlers of
// the fatal signals switched off, so the program's handler sees them.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/Kernel.h"
#include "platform/shell/Process.h"
#include "tests/support/TestWaits.h"

// Environment a crash-child program reads: where its standard error goes, and whether it
// gives up root's right to write into folders it may not write to.
#define CRASH_CHILD_STDERR "CRASH_CHILD_STDERR"
#define CRASH_CHILD_DROP_FOLDER_RIGHTS "CRASH_CHILD_DROP_FOLDER_RIGHTS"

struct CrashChildResult {
  bool started = false;
  DWORD exitCode = 0;  // 128 + signal for a child a signal ended
  std::string stderrText;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs program with the one argument mode in folder dir; its standard error is kept in
// stderrFile. A child still running after timeoutMs is killed (exit code 128 + SIGKILL).
inline CrashChildResult RunCrashChild(const char* program, const char* mode, const std::string& dir,
                                      const std::string& stderrFile, bool dropFolderRights = false,
                                      DWORD timeoutMs = kEventWaitMs) {
  // The sanitizers leave the fatal signals to the process, so that what the filter passes on
  // meets the system's default action, as it would without them.
  static const char kOwnSignals[] =
      "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
      "allow_user_segv_handler=1";
  static const std::string baseAsan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
  static const std::string baseTsan = getenv("TSAN_OPTIONS") ? getenv("TSAN_OPTIONS") : "";
  std::string asan = baseAsan + (baseAsan.empty() ? "" : ":") + kOwnSignals + ":detect_leaks=0";
  std::string tsan = baseTsan + (baseTsan.empty() ? "" : ":") + kOwnSignals;
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  setenv("TSAN_OPTIONS", tsan.c_str(), 1);
  setenv(CRASH_CHILD_STDERR, stderrFile.c_str(), 1);
  if (dropFolderRights)
    setenv(CRASH_CHILD_DROP_FOLDER_RIGHTS, "1", 1);
  else
    unsetenv(CRASH_CHILD_DROP_FOLDER_RIGHTS);

  CrashChildResult result;
  STARTUPINFO si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::string argument = mode;
  result.started = CreateProcess(program, argument.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 dir.c_str(), &si, &pi) != FALSE;
  setenv("ASAN_OPTIONS", baseAsan.c_str(), 1);
  setenv("TSAN_OPTIONS", baseTsan.c_str(), 1);
  if (!result.started) return result;
  if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    kill(static_cast<pid_t>(pi.dwProcessId), SIGKILL);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  result.stderrText = ReadWholeFile(stderrFile);
  return result;
}
