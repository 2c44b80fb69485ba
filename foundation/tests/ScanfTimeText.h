// The reference for the time text reader: what the C library's sscanf makes of a text with
// "%d-%d-%d %d:%d:%d", as the seconds it names. Shared by the reader's test and fuzz target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/base/SystemTime.h"

inline int64_t ScanfTimeSeconds(const char* text) {
  int f[6] = {};
  std::sscanf(text, "%d-%d-%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  // The month carries into the year by itself: month - 1 of an int month overflows at its
  // lower limit, and the rest of the fields SecondsFromLocalTime works out in 64 bits.
  const int64_t month = static_cast<int64_t>(f[1]) - 1;
  const int64_t monthOfYear = ((month % 12) + 12) % 12;
  struct tm t = {};
  t.tm_year = static_cast<int>(static_cast<int64_t>(f[0]) + (month - monthOfYear) / 12 - 1900);
  t.tm_mon = static_cast<int>(monthOfYear);
  t.tm_mday = f[2];
  t.tm_hour = f[3];
  t.tm_min = f[4];
  t.tm_sec = f[5];
  return SecondsFromLocalTime(&t);
}
