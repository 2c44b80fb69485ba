/*
 * Takes the present from the system's clock or from a stopped value in an atomic, and converts
 * between seconds since 1970 and calendar fields. ServiceNow and ServiceLocalNow ask ClockNowMs;
 * the other conversions work on the moment or local time they are given.
 */
#include "autoservices/ServiceClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/base/SystemTime.h"

namespace {

// Milliseconds since 1970 while stopped by a test, else -1.
std::atomic<int64_t> g_stoppedClockMs{-1};

int64_t ClockNowMs() {
  // Loaded once, so a clock set running between the test and the return cannot hand out -1.
  int64_t stopped = g_stoppedClockMs.load();
  if (stopped >= 0) return stopped;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

SYSTEMTIME FromTm(const struct tm& lt, int milliseconds) {
  SYSTEMTIME st{};
  // struct tm counts years from 1900 and months from 0, SYSTEMTIME months from 1.
  st.wYear = static_cast<WORD>(lt.tm_year + 1900);
  st.wMonth = static_cast<WORD>(lt.tm_mon + 1);
  st.wDay = static_cast<WORD>(lt.tm_mday);
  st.wDayOfWeek = static_cast<WORD>(lt.tm_wday);
  st.wHour = static_cast<WORD>(lt.tm_hour);
  st.wMinute = static_cast<WORD>(lt.tm_min);
  st.wSecond = static_cast<WORD>(lt.tm_sec);
  st.wMilliseconds = static_cast<WORD>(milliseconds);
  return st;
}

struct tm LocalTm(int64_t t) {
  struct tm lt = {};
  LocalTimeFromSeconds(t, &lt);
  return lt;
}

}  // namespace

int64_t ServiceNow() {
  int64_t ms = ClockNowMs();
  // Rounds down before 1970 as well: -1 ms gives second -1, where a plain division would give 0.
  return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

SYSTEMTIME ServiceLocalNow() {
  int64_t ms = ClockNowMs();
  int64_t seconds = ServiceNow();
  return FromTm(LocalTm(seconds), static_cast<int>(ms - seconds * 1000));
}

void SetServiceClock(int64_t seconds) { g_stoppedClockMs = seconds < 0 ? -1 : seconds * 1000; }

SYSTEMTIME ServiceLocalTime(int64_t t) { return FromTm(LocalTm(t), 0); }

// In GMT+8, 100000 is 11:46:40 on 2 January 1970 and yields 57600, the 00:00 of that day.
int64_t ServiceLocalMidnight(int64_t t) {
  struct tm lt = LocalTm(t);
  lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
  return SecondsFromLocalTime(&lt);
}

int64_t ServiceTimeOf(const SYSTEMTIME& local) {
  struct tm lt = {};
  lt.tm_year = local.wYear - 1900;
  lt.tm_mon = local.wMonth - 1;
  lt.tm_mday = local.wDay;
  lt.tm_hour = local.wHour;
  lt.tm_min = local.wMinute;
  lt.tm_sec = local.wSecond;
  return SecondsFromLocalTime(&lt);
}

CString FormatServiceTime(int64_t t) {
  struct tm lt = LocalTm(t);
  CString out;
  out.Format("%04d-%02d-%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
             lt.tm_sec);
  return out;
}
