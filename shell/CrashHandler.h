// The program's crash handler. An exception that reaches the top of any thread (a fatal
// signal, an uncaught C++ exception) leaves two files in the program's log folder
// ("<program folder>log/", made 0700 when the handler is installed):
//   "zarvinware_YYYYMMDDhhmmss.dmp"  the crash report of that second (local time); a second
//                                    crash in the same second writes "..._2.dmp" and so on,
//                                    never over an existing file or through a link
//   "zarvinware_dmp_error.log"       one line per message, appended
// and the process ends. The handler writes no program log. Both files are created readable by
// the owner only, and the report holds no memory contents (no session key, no secret).
#pragma once

#include "platform/shell/ExceptionFilter.h"

// The unhandled-exception filter: names the exception in the crash log, writes the report and
// answers EXCEPTION_EXECUTE_HANDLER, so the process ends without the system's own crash dump.
// It runs inside the crash signal handler: it allocates nothing and takes no lock (the time
// comes from clock_gettime and the UTC offset read at installation, the files are opened in
// the folder opened at installation). Called without an installation (tests), it prepares
// the folder and offset first.
LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo);

// Appends the text and a line end (CR LF) to the crash log; when the log cannot be opened,
// writes "Failed to open log file." and a line end to the standard error stream instead.
void AppendCrashLog(const char* text);

// Start-up installs the filter with this, before the settings, the log and any network or
// database work, so that every later failure is covered. It reads the program folder and the
// time zone's offset now; calling it again reads them again.
void InstallCrashHandler();
