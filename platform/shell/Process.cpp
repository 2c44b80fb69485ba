#include "platform/shell/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/ThreadState.h"
#include "platform/kernel/WaitableObject.h"
#include "platform/shell/ShellText.h"

extern char** environ;

namespace {

const HANDLE kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// A started child. Its handles are signalled when it has ended. One monitor thread per child
// watches two pipes: the child's readiness pipe and a pipe the reaper thread writes to when
// waitpid has collected the child. Readiness written before the child ended is therefore
// always seen before the end, whatever order the threads run in.
class CProcessObject : public CWaitableObject {
 public:
  explicit CProcessObject(pid_t pid) : m_pid(pid) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::Process; }
  bool IsSignalled(DWORD) const override { return m_exited; }
  bool Acquire(DWORD) override { return false; }

  pid_t Pid() const { return m_pid; }
  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(KernelLock());
    return m_exited ? m_exitCode : STILL_ACTIVE;
  }
  void MarkIdle() {
    std::lock_guard<std::mutex> lock(KernelLock());
    m_idle = true;
    WakeWaiters();
  }
  void MarkExited(DWORD exitCode) {
    std::lock_guard<std::mutex> lock(KernelLock());
    m_exitCode = exitCode;
    m_exited = true;
    WakeWaiters();
  }
  DWORD WaitIdle(DWORD milliseconds);

 private:
  pid_t m_pid;
  bool m_idle = false;    // kernel lock held for these three
  bool m_exited = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

DWORD CProcessObject::WaitIdle(DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const bool infinite = milliseconds == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);
  KernelWaiter& waiter = CurrentKernelThread().waiter;
  std::unique_lock<std::mutex> lock(KernelLock());
  AddWaiter(&waiter);
  DWORD result;
  for (;;) {
    if (m_idle) {
      result = 0;
      break;
    }
    if (m_exited) {
      SetLastError(ERROR_PROCESS_ABORTED);
      result = WAIT_FAILED;
      break;
    }
    if (!infinite && Clock::now() >= deadline) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (infinite)
      waiter.wake.wait(lock);
    else
      waiter.wake.wait_until(lock, deadline);
  }
  RemoveWaiter(&waiter);
  return result;
}

DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return static_cast<DWORD>(128 + WTERMSIG(status));
  return static_cast<DWORD>(-1);
}

// Reaper: collects the child and hands its wait status to the monitor through endedFd. The
// status travels in the pipe itself, so nothing is shared between the two threads.
void ReapChild(pid_t pid, int endedFd) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  const char* p = reinterpret_cast<const char*>(&st);
  size_t left = sizeof st;
  while (left > 0) {
    ssize_t n = write(endedFd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= size_t(n);
  }
  close(endedFd);
}

// The wait status the reaper wrote; -1 (no exit code) when the pipe closed without it.
int ReadEndedStatus(int endedFd) {
  int st = 0;
  char* p = reinterpret_cast<char*>(&st);
  size_t got = 0;
  while (got < sizeof st) {
    ssize_t n = read(endedFd, p + got, sizeof st - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got += size_t(n);
  }
  return st;
}

// Monitor: readiness from the child's pipe, then the end from the reaper's pipe.
void MonitorChild(std::shared_ptr<CProcessObject> process, int readyFd, int endedFd) {
  bool readyOpen = true;
  for (;;) {
    struct pollfd fds[2] = {{endedFd, POLLIN, 0}, {readyOpen ? readyFd : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) {
      char byte;
      ssize_t n = read(readyFd, &byte, 1);
      if (n == 1) process->MarkIdle();
      if (n == 1 || n == 0) readyOpen = false;  // reported, or every writer closed it
    }
    if (fds[0].revents) break;
  }
  // The child has ended: a byte it wrote before is in the pipe already.
  if (readyOpen) {
    fcntl(readyFd, F_SETFL, O_NONBLOCK);
    char byte;
    if (read(readyFd, &byte, 1) == 1) process->MarkIdle();
  }
  close(readyFd);
  int status = ReadEndedStatus(endedFd);
  close(endedFd);
  process->MarkExited(status == -1 ? static_cast<DWORD>(-1) : ExitCodeOf(status));
}

// This process's environment with the readiness variable set to the child's descriptor.
std::vector<std::string> ChildEnvironment(int readyFd) {
  std::vector<std::string> env;
  const std::string prefix = INPUT_IDLE_FD_VARIABLE "=";
  for (char** e = environ; e && *e; ++e)
    if (strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  env.push_back(prefix + std::to_string(readyFd));
  return env;
}

BOOL FailProcess(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// posix_spawn with the readiness descriptor kept open in the child; 0 or an errno value.
int Spawn(const std::string& program, const std::string& argument, const char* directory,
          int readyFd, pid_t* pid) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment(readyFd);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The same descriptor as source and target clears its close-on-exec flag in the child only.
  posix_spawn_file_actions_adddup2(&actions, readyFd, readyFd);
  std::string dirUtf8 = directory ? ShellUtf8FromGbk(directory) : std::string();
  if (!dirUtf8.empty()) posix_spawn_file_actions_addchdir_np(&actions, dirUtf8.c_str());
  int rc = posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcessPseudoHandle; }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment,
                    LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  if (!lpApplicationName || !*lpApplicationName || lpEnvironment || !lpStartupInfo ||
      !lpProcessInformation)
    return FailProcess(ERROR_INVALID_PARAMETER);
  std::string program = ShellUtf8FromGbk(lpApplicationName);
  std::string argument = ShellUtf8FromGbk(lpCommandLine);
  if (program.empty()) return FailProcess(ERROR_FILE_NOT_FOUND);

  int ready[2];
  int ended[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return FailProcess(Win32ErrorFromErrno(errno));
  if (pipe2(ended, O_CLOEXEC) != 0) {
    int err = errno;
    close(ready[0]);
    close(ready[1]);
    return FailProcess(Win32ErrorFromErrno(err));
  }
  pid_t pid = 0;
  int rc = Spawn(program, argument, lpCurrentDirectory, ready[1], &pid);
  close(ready[1]);
  if (rc != 0) {
    close(ready[0]);
    close(ended[0]);
    close(ended[1]);
    return FailProcess(Win32ErrorFromErrno(rc));
  }
  auto process = std::make_shared<CProcessObject>(pid);
  std::thread(ReapChild, pid, ended[1]).detach();
  std::thread(MonitorChild, process, ready[0], ended[0]).detach();

  lpProcessInformation->hProcess = HandleTable::Instance().Insert(process);
  lpProcessInformation->hThread = HandleTable::Instance().Insert(process);
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = HandleTable::Instance().LookupAs<CProcessObject>(hProcess);
  if (!process || !lpExitCode) return FailProcess(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  *lpExitCode = process->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE Process) {
  if (Process == kCurrentProcessPseudoHandle) return GetCurrentProcessId();
  auto process = HandleTable::Instance().LookupAs<CProcessObject>(Process);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}

DWORD WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds) {
  auto process = HandleTable::Instance().LookupAs<CProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return process->WaitIdle(dwMilliseconds);
}

BOOL ReportInputIdle() {
  const char* text = getenv(INPUT_IDLE_FD_VARIABLE);
  if (!text || !*text) return FALSE;
  char* end = nullptr;
  long fd = strtol(text, &end, 10);
  unsetenv(INPUT_IDLE_FD_VARIABLE);
  if (*end || fd < 0 || fd > 65535) return FALSE;
  // Only the parent's pipe: a stale number inherited through another program may name a file.
  struct stat st;
  if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode)) return FALSE;
  char byte = 'R';
  ssize_t n;
  while ((n = write(static_cast<int>(fd), &byte, 1)) < 0 && errno == EINTR) {
  }
  close(static_cast<int>(fd));
  return n == 1 ? TRUE : FALSE;
}
