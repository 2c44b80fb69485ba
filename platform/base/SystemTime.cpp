#include "platform/base/SystemTime.h"

#include <time.h>

#include "platform/base/LastError.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;             // FILETIME counts 100 ns
constexpr int64_t kWindowsEpochOffset = 11644473600LL;    // 1601-01-01 to 1970-01-01, s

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
  struct tm t;
  if (local) {
    localtime_r(&ts.tv_sec, &t);
  } else {
    gmtime_r(&ts.tv_sec, &t);
  }
  FromTm(t, ts.tv_nsec, st);
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME lpSystemTime) { Now(true, lpSystemTime); }

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { Now(false, lpSystemTime); }

void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  FromTicks((ts.tv_sec + kWindowsEpochOffset) * kTicksPerSecond + ts.tv_nsec / 100, lpSystemTimeAsFileTime);
}

ULONGLONG GetTickCount64() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  int64_t ticks = ToTicks(lpFileTime);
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
  int64_t ticks = ToTicks(lpFileTime);
  time_t seconds = static_cast<time_t>(ticks / kTicksPerSecond - kWindowsEpochOffset);
  struct tm t;
  localtime_r(&seconds, &t);
  FromTicks(ticks + static_cast<int64_t>(t.tm_gmtoff) * kTicksPerSecond, lpLocalFileTime);
  return TRUE;
}
