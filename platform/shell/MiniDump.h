// MiniDumpWriteDump: the crash report of the process, written as our own text, not as a
// Windows minidump. It names the process, the thread, the signal (or the C++ exception type),
// the exception code and addresses, the backtrace of the calling thread and the process's
// memory mappings. It holds no memory contents and no registers: nothing of what the program
// had in memory (a session key, a secret) can reach the file.
//
// It is async-signal-safe (system calls only, no heap, no locks), so an exception filter calls
// it from inside the crash signal handler. The file is a crash-file handle (CreateCrashFile).
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/shell/ExceptionFilter.h"

// Every type writes the same report; Windows' types choose how much memory to include, and
// this report includes none.
enum MINIDUMP_TYPE {
  MiniDumpNormal = 0x00000000,
};

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  PEXCEPTION_POINTERS ExceptionPointers;
  BOOL ClientPointers;  // must be FALSE: only this process's own pointers are read
};
typedef MINIDUMP_EXCEPTION_INFORMATION* PMINIDUMP_EXCEPTION_INFORMATION;

// User streams and callbacks are not supported; both must be NULL.
struct MINIDUMP_USER_STREAM_INFORMATION;
struct MINIDUMP_CALLBACK_INFORMATION;
typedef MINIDUMP_USER_STREAM_INFORMATION* PMINIDUMP_USER_STREAM_INFORMATION;
typedef MINIDUMP_CALLBACK_INFORMATION* PMINIDUMP_CALLBACK_INFORMATION;

// hProcess and ProcessId must name the calling process (GetCurrentProcess(),
// GetCurrentProcessId()); anything else fails with ERROR_INVALID_PARAMETER, as do a bad file
// handle (ERROR_INVALID_HANDLE), client pointers, user streams and callbacks. Without
// ExceptionParam the report tells the calling thread's state only. A failed write gives FALSE
// with the system's error.
BOOL MiniDumpWriteDump(HANDLE hProcess, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE DumpType,
                       PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam,
                       PMINIDUMP_USER_STREAM_INFORMATION UserStreamParam,
                       PMINIDUMP_CALLBACK_INFORMATION CallbackParam);
