/*
 * Writes a plain-text crash report to an already open crash file. MiniDumpWriteDump checks its
 * arguments, then sends the process, thread, exception, backtrace and mappings sections in turn
 * through one CReportWriter. The writer keeps the first write error and turns later writes into
 * no-ops, so the sections run without checks of their own and the result is judged once at the
 * end. Lines are built in CCrashText objects and written unbuffered.
 */
#include "platform/shell/MiniDump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/shell/CrashFile.h"
#include "platform/shell/CrashText.h"
#include "platform/shell/Process.h"

namespace {

// Sizes a fixed array on the stack; deeper call chains are cut off at this many frames.
constexpr int kMaxFrames = 64;

// Returns string literals, so nothing is allocated or looked up. Signals not listed share one
// word, and the number printed beside it tells them apart.
const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Writes whole buffers; remembers the first failure so the caller reports it once.
class CReportWriter {
 public:
  // The descriptor is borrowed: the writer never closes it.
  explicit CReportWriter(int fd) : m_fd(fd) {}

  // Continues after a short write: if 6 of 10 bytes are taken, the next round sends the remaining
  // 4. An interrupted call is simply repeated.
  void Write(const char* data, size_t size) {
    while (m_error == 0 && size > 0) {
      ssize_t n = write(m_fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that takes nothing sets no errno, so it is recorded as a full disk; without an
        // error here the loop would never end.
        m_error = n < 0 ? errno : ENOSPC;
        return;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  void Line(const CCrashText& text) {
    Write(text.c_str(), text.size());
    Write("\n", 1);
  }
  // Copies a file of the system (the mappings, the thread's name) into the report.
  void CopyFile(const char* path) {
    int in = open(path, O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is left out without counting as a failure of the report.
    if (in < 0) return;
    char buffer[4096];
    ssize_t n;
    // Reads until the end because files under /proc do not tell their size beforehand. An
    // interrupted read keeps the loop going with nothing to write.
    while ((n = read(in, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) Write(buffer, static_cast<size_t>(n));
    close(in);
  }
  int Fd() const { return m_fd; }
  int Error() const { return m_error; }

 private:
  int m_fd;
  int m_error = 0;
};

// Prints two ids: the one the caller supplied, or 0 without exception information, and the
// kernel's own, which also names the thread's directory under /proc.
void WriteThread(CReportWriter& out, const MINIDUMP_EXCEPTION_INFORMATION* info) {
  pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  CCrashText line;
  line.Append("thread: ").AppendDecimal(info ? info->ThreadId : 0).Append(" (system thread ")
      .AppendDecimal(static_cast<uint64_t>(tid)).Append(")");
  out.Line(line);
  CCrashText comm;
  comm.Append("/proc/self/task/").AppendDecimal(static_cast<uint64_t>(tid)).Append("/comm");
  out.Write("thread name: ", 13);
  // The comm file ends with its own newline, so none is added.
  out.CopyFile(comm.c_str());
}

// Either pointer may be null, and its part is then left out. A context with signal 0 stands for an
// uncaught C++ exception.
void WriteException(CReportWriter& out, const EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
  const CONTEXT* context = pointers ? pointers->ContextRecord : nullptr;
  if (record) {
    out.Line(CCrashText().Append("exception code: ").AppendHex(record->ExceptionCode)
                 .Append(" (").AppendDecimal(record->ExceptionCode).Append(")"));
    out.Line(CCrashText().Append("address: ")
                 .AppendHex(reinterpret_cast<uintptr_t>(record->ExceptionAddress)));
    // For an access violation the first parameter is nonzero for a write and the second is the
    // address touched; the count is checked before either is read.
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
      out.Line(CCrashText().Append("access: ").Append(record->ExceptionInformation[0] ? "write" : "read")
                   .Append(" at ").AppendHex(record->ExceptionInformation[1]));
  }
  if (context && context->Signal) {
    out.Line(CCrashText().Append("signal: ").AppendDecimal(static_cast<uint64_t>(context->Signal))
                 .Append(" ").Append(SignalName(context->Signal)).Append(", code ")
                 .AppendDecimal(static_cast<uint32_t>(context->SignalCode)).Append(", fault address ")
                 .AppendHex(reinterpret_cast<uintptr_t>(context->FaultAddress)));
  } else if (context) {
    out.Line(CCrashText().Append("signal: none (uncaught C++ exception of type ")
                 .Append(context->CxxTypeName ? context->CxxTypeName : "unknown").Append(")"));
  }
}

void WriteBacktrace(CReportWriter& out) {
  out.Write("backtrace:\n", 11);
  void* frames[kMaxFrames];
  int n = backtrace(frames, kMaxFrames);
  // Writes to the descriptor directly, past the writer. The order holds because the writer buffers
  // nothing, and the check keeps it from adding to a report that has already failed.
  if (out.Error() == 0 && n > 0) backtrace_symbols_fd(frames, n, out.Fd());
}

}  // namespace

BOOL MiniDumpWriteDump(HANDLE hProcess, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE,
                       PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam,
                       PMINIDUMP_USER_STREAM_INFORMATION UserStreamParam,
                       PMINIDUMP_CALLBACK_INFORMATION CallbackParam) {
  // Restored before returning, so code interrupted by a signal handler that calls this finds its
  // errno unchanged.
  int savedErrno = errno;
  if (hProcess != GetCurrentProcess() || ProcessId != GetCurrentProcessId() || UserStreamParam ||
      CallbackParam || (ExceptionParam && ExceptionParam->ClientPointers)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fd = CrashFileDescriptor(hFile);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The short identifying sections come before the backtrace and mappings, so a report that breaks
  // off there still names the failure.
  CReportWriter out(fd);
  out.Line(CCrashText().Append("crash report"));
  out.Line(CCrashText().Append("process: ").AppendDecimal(ProcessId));
  WriteThread(out, ExceptionParam);
  WriteException(out, ExceptionParam ? ExceptionParam->ExceptionPointers : nullptr);
  WriteBacktrace(out);
  out.Write("mappings:\n", 10);
  out.CopyFile("/proc/self/maps");
  int error = out.Error();
  errno = savedErrno;
  // What was written before the error stays in the file.
  if (error) {
    SetLastError(Win32ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}
