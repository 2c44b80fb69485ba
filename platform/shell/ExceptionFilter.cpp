#include "platform/shell/ExceptionFilter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "platform/kernel/SignalStack.h"

namespace {

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_inTerminate{false};

const int kFilteredSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};

// What was installed before us (the system's default, a sanitizer's handler, the runtime's
// terminate handler that prints the exception): EXCEPTION_CONTINUE_SEARCH passes on to it.
struct sigaction g_previous[NSIG];
std::terminate_handler g_previousTerminate = nullptr;

DWORD FpeCode(int code) {
  switch (code) {
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
    case FPE_FLTSUB: return EXCEPTION_FLT_DENORMAL_OPERAND;
    default: return EXCEPTION_INT_DIVIDE_BY_ZERO;  // FPE_INTDIV, or sent by a program
  }
}

DWORD ExceptionCodeOf(int sig, int code) {
  switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE: return FpeCode(code);
    default: return EXCEPTION_BREAKPOINT;
  }
}

const void* InstructionAddress(const void* machine) {
  if (!machine) return nullptr;
  const auto* uc = static_cast<const ucontext_t*>(machine);
#if defined(__x86_64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return nullptr;
#endif
}

// Windows' first access-violation parameter: 0 read, 1 write.
ULONG_PTR AccessKind(const void* machine) {
#if defined(__x86_64__)
  if (machine) return (static_cast<const ucontext_t*>(machine)->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#endif
  (void)machine;
  return 0;
}

void FatalSignalSet(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kFilteredSignals) sigaddset(set, sig);
  sigaddset(set, SIGABRT);
}

LONG RunFilter(EXCEPTION_RECORD* record, CONTEXT* context) {
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (!filter) return EXCEPTION_CONTINUE_SEARCH;
  EXCEPTION_POINTERS pointers = {record, context};
  return filter(&pointers);
}

// Ends the process by the signal's default action. With keepCore false the system writes no
// core file: the filter has reported the crash already.
[[noreturn]] void EndBySignal(int sig, bool keepCore) {
  if (!keepCore) {
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is to go on (none of ours)
}

// EXCEPTION_CONTINUE_SEARCH: the handler that was there before takes the signal. A fault
// meets it when the faulting instruction runs again; a sent signal or a breakpoint (whose
// instruction does not run again) is sent once more.
void PassOn(int sig, const siginfo_t* info) {
  sigaction(sig, &g_previous[sig], nullptr);
  if (info && info->si_code > 0 && sig != SIGTRAP) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void* machine) {
  int savedErrno = errno;
  EXCEPTION_RECORD record = {};
  record.ExceptionCode = ExceptionCodeOf(sig, info ? info->si_code : 0);
  const void* pc = InstructionAddress(machine);
  record.ExceptionAddress = const_cast<void*>(pc ? pc : (info ? info->si_addr : nullptr));
  if (sig == SIGSEGV && info) {
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = AccessKind(machine);
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  }
  CONTEXT context = {sig, info ? info->si_code : 0, info ? info->si_addr : nullptr, machine, nullptr};
  LONG verdict = RunFilter(&record, &context);
  if (verdict == EXCEPTION_EXECUTE_HANDLER) EndBySignal(sig, false);
  if (verdict != EXCEPTION_CONTINUE_EXECUTION) PassOn(sig, info);
  errno = savedErrno;
}

void OnTerminate() {
  // The filter runs as it would in a signal handler: a fault inside it ends the process, and a
  // second terminate (the filter threw) ends it without asking again.
  sigset_t fatal;
  FatalSignalSet(&fatal);
  pthread_sigmask(SIG_BLOCK, &fatal, nullptr);
  if (g_inTerminate.exchange(true)) EndBySignal(SIGABRT, false);
  std::type_info* type = abi::__cxa_current_exception_type();
  EXCEPTION_RECORD record = {};
  record.ExceptionCode = EXCEPTION_CXX_UNCAUGHT;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = __builtin_return_address(0);
  CONTEXT context = {0, 0, nullptr, nullptr, type ? type->name() : nullptr};
  LONG verdict = RunFilter(&record, &context);
  if (verdict == EXCEPTION_EXECUTE_HANDLER || !g_previousTerminate)
    EndBySignal(SIGABRT, verdict != EXCEPTION_EXECUTE_HANDLER);
  pthread_sigmask(SIG_UNBLOCK, &fatal, nullptr);
  g_previousTerminate();
  EndBySignal(SIGABRT, true);
}

// What the filter may call later must not load or allocate anything inside a signal handler:
// the time zone is read and the unwinder's library is loaded now.
void PrepareCrashTimeCalls() {
  tzset();
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  void* frames[2];
  backtrace(frames, 2);
}

void InstallHandlers() {
  PrepareCrashTimeCalls();
  struct sigaction action = {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  FatalSignalSet(&action.sa_mask);
  for (int sig : kFilteredSignals) sigaction(sig, &action, &g_previous[sig]);
  g_previousTerminate = std::set_terminate(OnTerminate);
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(
    LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  EnsureSignalStack();
  return g_filter.exchange(lpTopLevelExceptionFilter);
}
