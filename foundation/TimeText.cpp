#include "foundation/TimeText.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/base/SystemTime.h"

namespace {

const char kTimeFormat[] = "%04d-%02d-%02d %02d:%02d:%02d";

int64_t FloorDiv12(int64_t a) { return a / 12 - (a % 12 < 0 ? 1 : 0); }

int64_t LocalToTime64(int year, int month, int day, int hour, int minute, int second) {
  // Any field of a text may be any int: months carry into the year in 64 bits here, as the
  // days and the clock's fields do in SecondsFromLocalTime, so no field's arithmetic overflows.
  const int64_t months = static_cast<int64_t>(month) - 1;
  const int64_t years = static_cast<int64_t>(year) + FloorDiv12(months);
  struct tm t = {};
  t.tm_year = static_cast<int>(years - 1900);  // wraps for absurd years
  t.tm_mon = static_cast<int>(months - FloorDiv12(months) * 12);
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return SecondsFromLocalTime(&t);
}

int32_t LocalToTime(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<int32_t>(static_cast<uint32_t>(LocalToTime64(year, month, day, hour, minute, second)));
}

bool IsScanfSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d" as the C library's scanf reads it: white space skipped, a sign, decimal digits
// taken as a long (saturating) and stored in an int (its low 32 bits). False when no digit
// comes, which ends the reading.
bool ScanInt(const char*& p, int* out) {
  while (IsScanfSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  uint64_t magnitude = 0;
  bool huge = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    if (magnitude > (UINT64_MAX - digit) / 10) huge = true;
    else magnitude = magnitude * 10 + digit;
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : INT64_MAX;
  if (huge || magnitude > limit) magnitude = limit;
  const uint64_t value = negative ? 0 - magnitude : magnitude;
  *out = static_cast<int>(static_cast<uint32_t>(value));
  return true;
}

// The fields of a time text as sscanf(text, "%d-%d-%d %d:%d:%d") reads them, without its
// cost: the item window parses a list time for every item it shows. Fields after the first
// that does not read stay as they are.
void ScanTimeFields(const char* p, int* fields) {
  static const char kAfter[] = "-- ::";  // what follows each field but the last
  for (int i = 0; i < 6; ++i) {
    if (!ScanInt(p, &fields[i]) || i == 5) return;
    if (kAfter[i] == ' ') {
      while (IsScanfSpace(*p)) ++p;
    } else if (*p++ != kAfter[i]) {
      return;
    }
  }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

CString GetNowTimeString() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString out;
  out.Format(kTimeFormat, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return out;
}

void GetNowTimeString(CString& out) { out = GetNowTimeString(); }

int64_t GetTimeAfter(int32_t n) { return static_cast<int64_t>(time(nullptr)) + n; }

CString GetFutureTimeString(int32_t n) {
  return FormatTime(static_cast<uint32_t>(GetTimeAfter(n)));
}

int32_t ParseTimeString(const char* text) {
  return static_cast<int32_t>(static_cast<uint32_t>(ParseTimeString64(text)));
}

int64_t ParseTimeString64(const char* text) {
  if (!text || std::strlen(text) < 16) return static_cast<int64_t>(time(nullptr));
  int f[6] = {};
  ScanTimeFields(text, f);
  return LocalToTime64(f[0], f[1], f[2], f[3], f[4], f[5]);
}

int32_t SystemTimeToTime(const SYSTEMTIME* st) {
  if (!st) return 0;
  return LocalToTime(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond);
}

CString FormatTime(uint32_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt = {};
  LocalTimeFromSeconds(tt, &lt);
  CString out;
  out.Format(kTimeFormat, lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
  return out;
}

int32_t CompareTimeStrings(const char* a, const char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(ParseTimeString(a)) - static_cast<uint32_t>(ParseTimeString(b)));
}

int DayOfWeek(int year, int month, int day) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  int k = year % 100;
  int j = year / 100;
  int w = day + (26 * (month + 1)) / 10 + k + k / 4 + j / 4 - 2 * j - 1;
  while (w < 0) w += 7;
  return w % 7;
}

int DaysSinceYearOne(int year, int month, int day) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int days = 0;
  for (int y = 1; y < year; ++y) days += IsLeapYear(y) ? 366 : 365;
  for (int m = 1; m < month && m <= 12; ++m) days += (m == 2 && IsLeapYear(year)) ? 29 : kMonthDays[m - 1];
  return days + day;
}
