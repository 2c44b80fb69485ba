// Crash-test program of the crash-report tests: installs a filter that writes the report to
// "report.txt" in its current folder, holds a secret in memory, then crashes as its one
// argument says.
#include <signal.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/ThreadState.h"
#include "platform/shell/CrashFile.h"
#include "platform/shell/MiniDump.h"
#include "platform/shell/Process.h"
#include "platform/shell/tests/CrashChildSetup.h"

namespace {

const char kSecret[] = "SESSION-6201a8b3c4d5e6f70819SECRET";

LONG WINAPI WriteReport(EXCEPTION_POINTERS* pointers) {
  HANDLE file = CreateCrashFile("report.txt");
  if (file == INVALID_HANDLE_VALUE) return EXCEPTION_CONTINUE_SEARCH;
  // Inside the signal handler: the id without making the thread's state (which allocates).
  MINIDUMP_EXCEPTION_INFORMATION info = {KnownKernelThreadId(), pointers, FALSE};
  MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr,
                    nullptr);
  CloseCrashFile(file);
  return EXCEPTION_EXECUTE_HANDLER;
}

LONG WINAPI ReportAndPassOn(EXCEPTION_POINTERS* pointers) {
  WriteReport(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI FaultingFilter(EXCEPTION_POINTERS*) {
  WriteToBadAddress();
  return EXCEPTION_EXECUTE_HANDLER;
}

// Recurses until the stack is gone (the check keeps the compiler from seeing an endless loop).
__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (frame[0] == 1 && depth < 0) return 0;
  return Recurse(depth + 1) + frame[0];
}

DWORD WINAPI CrashingThread(LPVOID) {
  WriteToBadAddress();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpCrashChild();
  std::string mode = argc > 1 ? argv[1] : "";
  // The secret sits on the heap and on the stack while the process crashes.
  std::string* heapSecret = new std::string(kSecret);
  volatile char stackSecret[sizeof(kSecret)];
  for (size_t i = 0; i < sizeof(kSecret); ++i) stackSecret[i] = kSecret[i];

  // "pass-on-<mode>": the filter reports and leaves the exception to what was there before.
  LPTOP_LEVEL_EXCEPTION_FILTER filter = WriteReport;
  if (mode.compare(0, 8, "pass-on-") == 0) {
    filter = ReportAndPassOn;
    mode = mode.substr(8);
  }
  SetUnhandledExceptionFilter(mode == "filter-fault" ? FaultingFilter : filter);
  if (mode == "segv" || mode == "filter-fault") WriteToBadAddress();
  if (mode == "divide") return DivideByZero();
  if (mode == "trap") raise(SIGTRAP);
  if (mode == "throw") throw std::runtime_error(kSecret);
  if (mode == "overflow") return Recurse(0);
  if (mode == "thread") {
    HANDLE thread = CreateThread(nullptr, 0, CrashingThread, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
  }
  delete heapSecret;
  return stackSecret[0] == 'S' ? 3 : 4;  // not crashed: the test sees 3
}
