// Processes: CreateProcess starts a program from an argument vector (never through a shell);
// its process handle lives in the kernel handle table, is waitable (signalled when the process
// has ended) and gives the exit code. WaitForInputIdle stands in for Windows' wait until a
// new program's window is idle.
//
// Readiness convention (the child's side of WaitForInputIdle): CreateProcess hands every child
// the write end of a pipe as an inherited descriptor and names its number in the environment
// variable MERCHORA_INPUT_IDLE_FD. A program that is ready for input (its first window shown)
// calls ReportInputIdle(), which writes one byte to that descriptor, closes it and removes the
// variable. A program that never reports stays "busy" for WaitForInputIdle.
#pragma once

#include "platform/base/WinTypes.h"

#define INPUT_IDLE_FD_VARIABLE "MERCHORA_INPUT_IDLE_FD"

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259u
#endif
#ifndef ERROR_PROCESS_ABORTED
#define ERROR_PROCESS_ABORTED 1067L
#endif

// The calling process: a pseudo handle (-1), never in the handle table; closing it does nothing.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

// Accepted and not read: the child gets this process's standard streams.
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // a second handle to the process object: ends when the process ends
  DWORD dwProcessId;
  DWORD dwThreadId;  // the process id (a process's first thread has its id on Linux)
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts lpApplicationName (a path; PATH is not searched) with the argument vector
// { lpApplicationName, lpCommandLine }: the command line reaches the child whole, as its one
// argument (none when it is NULL or empty), the way a Windows program reads its whole command
// line. Names and the command line are GBK and reach the child as UTF-8. lpApplicationName is
// required (ERROR_INVALID_PARAMETER). The child gets this process's environment plus the
// readiness variable (lpEnvironment must be NULL) and lpCurrentDirectory, or this process's
// current folder when it is NULL. Handle inheritance and creation flags are not supported and
// ignored: the child inherits no kernel handles. Both handles of lpProcessInformation are
// closed with CloseHandle. FALSE with the last error when the program cannot be started
// (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...).
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                    LPSTARTUPINFOA lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
#define CreateProcess CreateProcessA

// STILL_ACTIVE while the process runs; then its exit status, or 128 + the signal number for a
// process that a signal ended (the shell's convention).
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
DWORD GetProcessId(HANDLE Process);

// Waits until the child has reported readiness (0), the time-out passed (WAIT_TIMEOUT) or the
// child ended without reporting: then the wait fails (WAIT_FAILED, ERROR_PROCESS_ABORTED),
// because the program never became ready for input. Once a child has reported, every later
// wait returns 0 at once, also after it ended. A handle that is not a process gives
// WAIT_FAILED with ERROR_INVALID_HANDLE.
DWORD WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds);

// The child's side: reports readiness to the parent that waits in WaitForInputIdle. TRUE when
// a parent's descriptor was there and the byte was written; FALSE otherwise (the program was
// not started by CreateProcess, or it reported before).
BOOL ReportInputIdle();
