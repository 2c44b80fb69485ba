// The process's top-level exception filter, as Windows calls it for an exception that no
// handler took. Here the exceptions are the fatal signals and the C++ exceptions nobody caught:
//
//   SIGSEGV                  EXCEPTION_ACCESS_VIOLATION (data address and read/write flag in
//                            ExceptionInformation[1] and [0], as Windows gives them)
//   SIGBUS                   EXCEPTION_IN_PAGE_ERROR
//   SIGILL                   EXCEPTION_ILLEGAL_INSTRUCTION
//   SIGFPE                   EXCEPTION_INT_DIVIDE_BY_ZERO for an integer division (and for a
//                            SIGFPE sent by a program), EXCEPTION_INT_OVERFLOW and the
//                            EXCEPTION_FLT_* codes for the other kinds
//   SIGTRAP                  EXCEPTION_BREAKPOINT
//   uncaught C++ exception   EXCEPTION_CXX_UNCAUGHT (std::terminate)
//
// The filter runs on the crashing thread, inside the signal handler, on the thread's
// alternate signal stack (so a stack overflow is reported too). It must therefore be
// async-signal-safe: no heap, no stdio, no locks; CrashFile.h, CrashText.h, MiniDumpWriteDump
// and GetLocalTime (calendar arithmetic of a fixed zone, platform/base/SystemTime.h) are. While it runs
// the fatal signals are blocked, so a fault inside the filter ends the process at once.
//
// Its verdict:
//   EXCEPTION_EXECUTE_HANDLER     the process ends, killed by its signal (SIGABRT for a C++
//                                 exception), without a core file of the system's
//   EXCEPTION_CONTINUE_SEARCH     what was there before the first SetUnhandledExceptionFilter
//                                 takes over: the system's default (the process ends by its
//                                 signal, with a core file where the system keeps them), a
//                                 sanitizer's report, the runtime's terminate message
//   EXCEPTION_CONTINUE_EXECUTION  the faulting instruction runs again (a C++ exception goes on
//                                 as with EXCEPTION_CONTINUE_SEARCH)
// With no filter set (NULL) every exception goes on as with EXCEPTION_CONTINUE_SEARCH.
//
// SIGABRT (abort, failed assertions) is not routed to the filter, as abort() on Windows does not
// reach it either. The sanitizers install handlers of their own; whichever is installed last
// handles the signal.
#pragma once

#include "platform/base/WinTypes.h"

#ifndef WINAPI
#define WINAPI
#endif

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_BREAKPOINT 0x80000003u
// The code Windows gives a C++ exception ("msc" with the customer and error bits).
#define EXCEPTION_CXX_UNCAUGHT 0xE06D7363u

#define EXCEPTION_NONCONTINUABLE 0x1u
#define EXCEPTION_MAXIMUM_PARAMETERS 15

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;  // the instruction that faulted
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;

// What the system told about the exception. Windows keeps the registers here; this platform
// keeps the signal's facts, which is what the crash report needs (it never writes registers
// or memory, which may hold secrets).
struct CONTEXT {
  int Signal;                // the signal number; 0 for a C++ exception
  int SignalCode;            // the signal's si_code
  const void* FaultAddress;  // the signal's si_addr
  const void* Machine;       // the signal's ucontext_t, or NULL
  const char* CxxTypeName;   // the mangled type of an uncaught C++ exception, or NULL
};
typedef CONTEXT* PCONTEXT;

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef EXCEPTION_POINTERS* LPEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* ExceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

// Sets the filter (NULL: the system's default) and returns the previous one. The first call
// installs the signal handlers and the terminate handler for the whole process and gives the
// calling thread an alternate signal stack (threads of CreateThread have one already).
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(
    LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);
