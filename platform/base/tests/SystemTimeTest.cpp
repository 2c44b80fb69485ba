/*
 * Checks the time, COM and system-information calls the platform layer offers under their Windows
 * names. Local time is taken as UTC plus eight hours whatever zone the machine is set to, so
 * expected fields come from gmtime_r on a moment shifted by 28800 seconds. Conversions are run in
 * both directions, so that an error in one is not hidden by the other. The COM test relies on its
 * thread's initialisation count starting at zero and brings it back there before it ends.
 */
#include "platform/base/SystemTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

#include <set>
#include <string>
#include <thread>

#include "platform/base/Com.h"
#include "platform/base/SystemInfo.h"
#include "tests/support/MachineZone.h"

namespace system_time_test {

// The program's local time is the marketplace's GMT+8 on a machine in any zone, across the
// machines' changes of clocks: every field as gmtime of the moment eight hours on, and back.
TEST(SystemTime, LocalTimeIsGmtPlus8InEveryZone) {
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    for (long long moment : kClockChangeMoments) {
      SCOPED_TRACE(moment);
      struct tm got;
      ASSERT_TRUE(LocalTimeFromSeconds(moment, &got));
      char text[32];
      strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &got);
      EXPECT_EQ(PlatformText(moment), text);
      time_t shifted = static_cast<time_t>(moment + 8 * 3600);
      struct tm want;
      gmtime_r(&shifted, &want);
      EXPECT_EQ(want.tm_wday, got.tm_wday);
      EXPECT_EQ(want.tm_yday, got.tm_yday);
      EXPECT_EQ(0, got.tm_isdst);
      EXPECT_EQ(moment, SecondsFromLocalTime(&got));
    }
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME l, u;
    ASSERT_TRUE(SystemTimeToFileTime(&local, &l));
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &u));
    // A FILETIME counts units of 100 nanoseconds in two 32-bit halves. The halves are joined,
    // subtracted as signed numbers and divided by 10,000,000 to give seconds.
    const long long ahead = (static_cast<long long>((uint64_t(l.dwHighDateTime) << 32) | l.dwLowDateTime) -
                             static_cast<long long>((uint64_t(u.dwHighDateTime) << 32) | u.dwLowDateTime)) /
                            10000000;
    // The two clocks are read one after the other, so the difference may be slightly off 28800
    // seconds.
    EXPECT_NEAR(8 * 3600, ahead, 2);
    EXPECT_LE(local.wMilliseconds, 999);
    FILETIME shiftedFt;
    ASSERT_TRUE(FileTimeToLocalFileTime(&u, &shiftedFt));
    // No clock is read here, so the shift must be exact: 288,000,000,000 units.
    EXPECT_EQ(static_cast<uint64_t>(8 * 3600) * 10000000,
              ((uint64_t(shiftedFt.dwHighDateTime) << 32) | shiftedFt.dwLowDateTime) -
                  ((uint64_t(u.dwHighDateTime) << 32) | u.dwLowDateTime));
  }
}

// Fields out of range are taken as mktime takes them; a differential against timegm over
// moments spread across four centuries around the epoch.
TEST(SystemTime, LocalFieldsNormaliseAsMktimeAndAgreeWithGmtime) {
  // Months and days count from 1 here and may run out of range either way. Month 0 of 2015 is
  // December 2014, so month -13 is November 2013. Day 0 of March 2026 is 28 February, so day -1 is
  // the 27th, and 12:90 becomes 13:30.
  struct Case {
    int year, month, day, hour, minute, second;
    const char* text;
  } cases[] = {
      {2015, 13, 1, 0, 0, 0, "2016-01-01 00:00:00"},   {2016, 3, 0, 0, 0, 0, "2016-02-29 00:00:00"},
      {2015, 1, 1, 24, 0, 0, "2015-01-02 00:00:00"},   {2015, 1, 1, 0, 0, -1, "2014-12-31 23:59:59"},
      {2015, 0, 1, 0, 0, 0, "2014-12-01 00:00:00"},    {2015, -13, 1, 0, 0, 0, "2013-11-01 00:00:00"},
      {2100, 2, 29, 0, 0, 0, "2100-03-01 00:00:00"},   {2026, 3, -1, 12, 90, 0, "2026-02-27 13:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    struct tm t = {};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    t.tm_isdst = 1;  // ignored: the zone has no summer time
    long long moment = SecondsFromLocalTime(&t);
    EXPECT_EQ(PlatformText(moment), c.text);
    // SecondsFromLocalTime also writes the normalised fields back into t, as mktime does; this
    // text is made from them.
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    EXPECT_STREQ(c.text, text);
  }
  struct tm none;
  EXPECT_FALSE(LocalTimeFromSeconds(INT64_MAX, &none));  // a stored number past any calendar
  EXPECT_FALSE(LocalTimeFromSeconds(INT64_MIN, &none));
  // The fixed start value makes the sequence the same on every run, so a failing moment can be
  // reproduced.
  uint64_t state = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the weak low bits of the generator and keeps the value positive before the
    // remainder is taken. The result lies within about 200 years on either side of 1970.
    const long long moment = static_cast<long long>(state >> 20) % (400LL * 366 * 86400) - 200LL * 366 * 86400;
    struct tm got;
    ASSERT_TRUE(LocalTimeFromSeconds(moment, &got));
    time_t shifted = static_cast<time_t>(moment + 8 * 3600);
    struct tm want;
    gmtime_r(&shifted, &want);
    ASSERT_EQ(timegm(&want), timegm(&got)) << moment;
    ASSERT_EQ(want.tm_wday, got.tm_wday) << moment;
    ASSERT_EQ(want.tm_yday, got.tm_yday) << moment;
    ASSERT_EQ(moment, SecondsFromLocalTime(&got)) << moment;
  }
}

TEST(SystemTime, FileTimeRoundTrip) {
  // The third field, the day of the week, is left at 0: it is ignored on the way in and worked out
  // from the date on the way back.
  SYSTEMTIME st = {2015, 3, 0, 7, 9, 5, 0, 123};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2015);
  EXPECT_EQ(back.wDay, 7);
  EXPECT_EQ(back.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(back.wMilliseconds, 123);
  // 30 February is refused here, whereas SecondsFromLocalTime would carry it over into March.
  SYSTEMTIME bad = {2015, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Com, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // A thread keeps the mode of its first initialisation, so asking for the other one fails.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  HRESULT other = E_FAIL;
  // A new thread has its own count and mode, so the mode just refused above is accepted here.
  std::thread([&] {
    other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK);
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // still one left
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // more than initialised: harmless
  // S_OK marks a first initialisation, so the surplus CoUninitialize left no debt behind.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(Com, GuidsAreRandomVersionFour) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    // The version is held in the top four bits of Data3.
    EXPECT_EQ(g.Data3 >> 12, 4);
    // The text has 38 characters: two braces, 32 hex digits and four dashes. The NUL makes 39, and
    // the returned length includes it.
    char16_t text[39];
    ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
    EXPECT_EQ(text[0], u'{');
    EXPECT_EQ(text[37], u'}');
    EXPECT_EQ(text[9], u'-');
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(SystemInfo, ProcessorsAndGranularity) {
  SYSTEM_INFO info;
  GetNativeSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  // hardware_concurrency may answer 0 when it cannot tell; 1024 then serves as the upper bound.
  EXPECT_LE(info.dwNumberOfProcessors, std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1024u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwPageSize, 4096u);
}

}  // namespace system_time_test
