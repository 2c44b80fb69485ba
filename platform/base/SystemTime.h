// Clock functions: local and UTC wall-clock time with milliseconds, the millisecond tick
// counter, and FILETIME conversions.
//
// The program's local time is the marketplace's: China Standard Time, a fixed GMT+8 without
// daylight saving, whatever zone the machine runs in (TZ is never read). Every time the
// program exchanges with the marketplace or stores from it is written in that zone, and the
// seller sees the times the marketplace shows. Code above the platform converts between
// seconds and local wall-clock fields only through these functions, never through
// localtime/mktime.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/base/WinTypes.h"

// Seconds the local zone is ahead of UTC.
constexpr int32_t kLocalZoneSeconds = 8 * 3600;

// localtime_r of the local zone: the fields of a moment (seconds since 1970), weekday and
// day of the year filled in, tm_isdst 0. false when the year cannot be represented.
bool LocalTimeFromSeconds(int64_t seconds, struct tm* out);
// mktime of the local zone: the moment the fields name. Out-of-range fields are normalised
// (month 13 is January of the next year, day 0 the last of the month before) and written
// back with the weekday; tm_isdst is ignored, as the zone has no daylight saving.
int64_t SecondsFromLocalTime(struct tm* fields);

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);
// Milliseconds since the system started; wraps after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime);
