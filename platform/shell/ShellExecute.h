// ShellExecute for the "open" verb: an address or a file is handed to the desktop's opener
// (xdg-open) as one argument of an argument vector. No shell ever sees it, so quotes, ';',
// '$' or spaces in an address are plain characters. The call returns at once; the opener
// runs on its own and is reaped in the background.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
#ifndef SW_SHOW
#define SW_SHOW 5
#endif

// Results at or below 32 are errors, as on Windows.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// lpOperation: "open" or NULL (the default verb, which is "open"); other verbs are refused
// with SE_ERR_NOASSOC. lpParameters and lpDirectory are accepted and not used (nothing of
// the program passes them). An absolute path that does not exist gives SE_ERR_FNF.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
#define ShellExecute ShellExecuteA

// The "open" of ShellExecute (the same refusals and results) that also hands the opener's
// exit status to `ended` once the opener ends, on a background thread: 0 when it handed the
// target over; xdg-open answers 3 or 4 when nothing on the desktop can open it (no browser for
// an address), which the synchronous result cannot tell. 128 + the signal when it was killed.
HINSTANCE ShellExecuteWatched(LPCSTR lpFile, std::function<void(int status)> ended);

// The program that opens addresses and files; "xdg-open" (found on PATH) unless set. Tests
// point it at a harmless program.
void SetShellOpenProgram(const char* program);
