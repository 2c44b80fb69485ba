// The machine's time zone, for tests of the marketplace's times.
//
// The marketplace keeps its times in GMT+8 and the program reads and writes them so on a
// machine in any zone. A test sets the machine's zone with MachineZone for one case, walks the
// zones of kMachineZones, and works out what the marketplace shows with PlatformText and
// PlatformSeconds, which do their own arithmetic (gmtime of the moment moved by eight hours)
// and share nothing with the program's conversions.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// The machine's zones the tests walk: the marketplace's own, one far behind it, and zones
// with a change of clocks (Berlin and New York change on other days; Lord Howe by half an hour
// in the southern summer).
inline constexpr const char* kMachineZones[] = {"Asia/Shanghai", "UTC", "Europe/Berlin", "America/New_York",
                                                "Australia/Lord_Howe"};

// Moments (seconds since 1970) on both sides of changes of clocks in those zones, and ones
// the conversions must carry: the epoch, a leap day and a year past 2038.
inline constexpr long long kClockChangeMoments[] = {
    1774745999LL,  // 2026-03-29 00:59:59 UTC, the last second of winter time in Berlin
    1774746000LL,  // 2026-03-29 01:00:00 UTC, summer time in Berlin
    1772953199LL,  // 2026-03-08 06:59:59 UTC, the last second of winter time in New York
    1772953200LL,  // 2026-03-08 07:00:00 UTC, summer time in New York
    1793512800LL,  // 2026-11-01 06:00:00 UTC, New York's repeated hour over
    1793509200LL,  // 2026-11-01 05:00:00 UTC, inside New York's repeated hour
    1775314800LL,  // 2026-04-04 15:00:00 UTC, Lord Howe's summer half-hour ends
    0LL,
    951782400LL,   // 2000-02-29 00:00:00 UTC
    2240611200LL,  // 2041-01-01 00:00:00 UTC
};

// The marketplace's "yyyy-mm-dd hh:mm:ss" of a moment.
inline std::string PlatformText(long long moment) {
  const time_t beijing = static_cast<time_t>(moment + 8 * 3600);
  struct tm t {};
  gmtime_r(&beijing, &t);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

// The moment a marketplace text names; -1 when it is not one.
inline long long PlatformSeconds(const std::string& text) {
  struct tm t {};
  const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &t);
  if (!end || *end) return -1;
  return static_cast<long long>(timegm(&t)) - 8 * 3600;
}

// Sets the machine's zone for its life and puts back the one it found.
class MachineZone {
 public:
  explicit MachineZone(const char* zone) {
    if (const char* old = getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~MachineZone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  MachineZone(const MachineZone&) = delete;
  MachineZone& operator=(const MachineZone&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};
