// Clock functions: local and UTC wall-clock time with milliseconds, the millisecond tick
// counter, and FILETIME conversions.
#pragma once

#include "platform/base/WinTypes.h"

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);
// Milliseconds since the system started; wraps after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime);
