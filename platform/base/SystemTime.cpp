/*
 * Reads the system clocks and converts between three forms of time: seconds since 1970,
 * broken-down calendar fields, and FILETIME ticks counted from 1601. UTC fields come from the C
 * library, while local fields are computed here by adding the fixed zone offset and splitting days
 * by integer arithmetic. Both paths end in the same copy into SYSTEMTIME. The code keeps no
 * mutable state of its own, so no call depends on an earlier one.
 */
#include "platform/base/SystemTime.h"

#include <time.h>

#include <cstdint>

#include "platform/base/LastError.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;             // FILETIME counts 100 ns
constexpr int64_t kWindowsEpochOffset = 11644473600LL;    // 1601-01-01 to 1970-01-01, s

// struct tm counts years from 1900 and months from 0, SYSTEMTIME from 0 and 1. A leap second (60)
// is stored as 59, which keeps the result acceptable to SystemTimeToFileTime.
void FromTm(const struct tm& t, long nanoseconds, LPSYSTEMTIME st) {
  st->wYear = static_cast<WORD>(t.tm_year + 1900);
  st->wMonth = static_cast<WORD>(t.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st->wDay = static_cast<WORD>(t.tm_mday);
  st->wHour = static_cast<WORD>(t.tm_hour);
  st->wMinute = static_cast<WORD>(t.tm_min);
  st->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
  st->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
int64_t ToTicks(const FILETIME* ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime);
}

void FromTicks(int64_t ticks, FILETIME* ft) {
  ft->dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  ft->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
}

}  // namespace

namespace {

void Now(bool local, LPSYSTEMTIME st) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t = {};
  if (local) {
    LocalTimeFromSeconds(ts.tv_sec, &t);
  } else {
    gmtime_r(&ts.tv_sec, &t);
  }
  FromTm(t, ts.tv_nsec, st);
}

}  // namespace

// The zone's wall clock is UTC's moved by a fixed offset, worked out by calendar arithmetic
// alone: no TZ, no lock of the C library's zone state, so any thread (and a crash filter
// inside a signal handler) may call it.
namespace {

// Rounds towards minus infinity where C++ division rounds towards zero. For second -1,
// FloorDiv(-1, 86400) is -1, the day before 1970; plain division would give day 0 and a negative
// time of day. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1..12).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end and shifts no later month.
  // January and February belong to the year before.
  year -= month <= 2 ? 1 : 0;
  int64_t era = FloorDiv(year, 400);
  int64_t yearOfEra = year - era * 400;
  // Days before the month in a March-based year: March gives 2 / 5 = 0, April 155 / 5 = 31, May
  // 308 / 5 = 61.
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01: era 4, year 369 of it, day 306 of that year, day 135080 of the era; 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The inverse of DaysFromCivil, with the time of day split off first. It applies no zone; the
// caller has already added the offset.
bool FieldsOfUtcSeconds(int64_t seconds, struct tm* out) {
  int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  int64_t era = FloorDiv(days + 719468, 146097);
  int64_t dayOfEra = days + 719468 - era * 146097;
  // Takes out the leap days so that dividing by 365 lands on the right year. On an era's last day,
  // (146096 - 100 + 4 - 1) / 365 is 399; without the corrections it would be 400.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // mp is the month counted from March: 0 to 9 are March to December, 10 and 11 January and
  // February of the next calendar year.
  int64_t mp = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  // tm_year is an int, so the year is checked before it is narrowed.
  if (year - 1900 < INT32_MIN || year - 1900 > INT32_MAX) return false;
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  *out = {};
  out->tm_year = static_cast<int>(year - 1900);
  out->tm_mon = month - 1;
  out->tm_mday = day;
  out->tm_hour = static_cast<int>(rest / 3600);
  out->tm_min = static_cast<int>(rest / 60 % 60);
  out->tm_sec = static_cast<int>(rest % 60);
  out->tm_wday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);  // 1970-01-01 a Thursday
  // The table is for a common year; from March on, a leap year adds one day.
  out->tm_yday = kDaysBefore[month - 1] + day - 1 + (month > 2 && IsLeap(year) ? 1 : 0);
  out->tm_isdst = 0;
  return true;
}

}  // namespace

bool LocalTimeFromSeconds(int64_t seconds, struct tm* out) {
  // A stored number may be anything; one past any calendar is refused, never overflowed.
  constexpr int64_t kLimit = INT64_C(1) << 52;
  // The range test must come before the zone offset is added, so that the sum cannot overflow.
  if (seconds > -kLimit && seconds < kLimit && FieldsOfUtcSeconds(seconds + kLocalZoneSeconds, out)) return true;
  *out = {};
  return false;
}

int64_t SecondsFromLocalTime(struct tm* fields) {
  // Months carry into years first; days, hours, minutes and seconds then count on from the
  // first of the month, so any out-of-range field is taken as mktime takes it.
  int64_t month = fields->tm_mon;
  // FloorDiv also carries backwards: tm_mon -1 gives December of the year before, tm_mon 12
  // January of the next.
  int64_t year = static_cast<int64_t>(fields->tm_year) + 1900 + FloorDiv(month, 12);
  month -= FloorDiv(month, 12) * 12;
  int64_t days = DaysFromCivil(year, static_cast<int>(month) + 1, 1) + fields->tm_mday - 1;
  int64_t seconds = days * 86400 + static_cast<int64_t>(fields->tm_hour) * 3600 +
                    static_cast<int64_t>(fields->tm_min) * 60 + fields->tm_sec - kLocalZoneSeconds;
  // Writes the normalised fields back. A moment LocalTimeFromSeconds refuses leaves them zeroed,
  // though the seconds are still returned.
  LocalTimeFromSeconds(seconds, fields);
  return seconds;
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) { Now(true, lpSystemTime); }

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { Now(false, lpSystemTime); }

void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  FromTicks((ts.tv_sec + kWindowsEpochOffset) * kTicksPerSecond + ts.tv_nsec / 100, lpSystemTimeAsFileTime);
}

ULONGLONG GetTickCount64() {
  struct timespec ts;
  // The monotonic clock does not jump when the wall clock is set, so differences measure elapsed
  // time.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

// Keeps the low 32 bits. Subtracting two values as DWORD still gives the elapsed time across one
// wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  int64_t ticks = ToTicks(lpFileTime);
  // A FILETIME with its top bit set turns negative as int64_t and is refused. What remains is not
  // negative, so / and % below need no FloorDiv.
  if (ticks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond - kWindowsEpochOffset);
  struct tm t;
  if (!gmtime_r(&seconds, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FromTm(t, static_cast<long>((ticks % kTicksPerSecond) * 100), lpSystemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* lpFileTime) {
  // Years before 1601 would give negative ticks. wDayOfWeek is not read.
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 || st->wYear < 1601) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct tm t = {};
  t.tm_year = st->wYear - 1900;
  t.tm_mon = st->wMonth - 1;
  t.tm_mday = st->wDay;
  t.tm_hour = st->wHour;
  t.tm_min = st->wMinute;
  t.tm_sec = st->wSecond;
  time_t seconds = timegm(&t);
  // timegm normalises the fields in place, so 31 February comes back as 2 or 3 March and the
  // changed day gives it away.
  if (t.tm_mday != st->wDay) {  // 31 February and the like
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FromTicks((static_cast<int64_t>(seconds) + kWindowsEpochOffset) * kTicksPerSecond +
                static_cast<int64_t>(st->wMilliseconds) * 10000,
            lpFileTime);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime) {
  FromTicks(ToTicks(lpFileTime) + static_cast<int64_t>(kLocalZoneSeconds) * kTicksPerSecond, lpLocalFileTime);
  return TRUE;
}
