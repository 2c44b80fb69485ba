#include "foundation/TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/tests/ScanfTimeText.h"
#include "tests/support/MachineZone.h"

namespace time_text_test {

namespace {

// The expected values are the marketplace's GMT+8, on a machine in a zone eight hours away.
class TimeTextTest : public testing::Test {
 protected:
  MachineZone machine_{"UTC"};
};

}  // namespace

// The parser reads every text as sscanf's "%d-%d-%d %d:%d:%d" does: white space before a
// number and between date and time, signs, numbers past the int and long ranges, a field that
// stops the reading and leaves the rest 0. Texts of 16 characters and more only: shorter ones
// mean now.
TEST_F(TimeTextTest, ReadsTimeTextsAsScanfDoes) {
  const char* const texts[] = {
      "2015-03-07 09:05:00",       "2015-3-7 9:5:0.........",   "  2015-03-07\t\n09:05:00",
      "2015-03-0709:05:00xxxxxx",  "2015 -03-07 09:05:00",      "2015- 03-07 09:05:00",
      "+2015-+03--07 -09:+05:-00", "2015-03-07 09:05:",         "2015-03-07 09:05:00:12:13",
      "2015/03/07 09:05:00",       "2015-03-07T09:05:00",       "-+2015-03-07 09:05:00",
      "99999999999-03-07 09:05:00", "2015-4294967297-07 09:05:00", "2015-03-07 09:05:9223372036854775808",
      "-9223372036854775809-1-1 1:1:1", "2015-03-07 09:05:99999999999999999999999999",
      "０２０１5-03-07 09:05:00",   "2015-03-07 09\v:05:00",     "2015-03-07\r\f09:05:00",
      "abcdefghijklmnopqrstuvwxyz", "2015-03-07 09-05-00",       "0x7e0-03-07 09:05:00",
  };
  for (const char* text : texts) EXPECT_EQ(ParseTimeString64(text), ScanfTimeSeconds(text)) << text;
  // Every one-byte change of a time text, each byte value in each place.
  std::string text = "2015-03-07 09:05:00";
  for (size_t at = 0; at < text.size(); ++at) {
    for (int byte = 1; byte < 256; ++byte) {
      std::string changed = text;
      changed[at] = static_cast<char>(byte);
      ASSERT_EQ(ParseTimeString64(changed.c_str()), ScanfTimeSeconds(changed.c_str())) << changed;
    }
  }
}

// Each field of a time text at the limits of an int, alone and all together: no field's
// arithmetic overflows (the sanitizers stop on that), months carry into the year and the
// rest count on from the first of the month, as the reference reads them.
TEST_F(TimeTextTest, EveryFieldAtItsLimits) {
  const char* const limits[] = {"-2147483648", "2147483647", "-2147483647", "0", "-1"};
  for (int field = 0; field < 6; ++field) {
    for (const char* limit : limits) {
      std::string f[6] = {"2015", "03", "07", "09", "05", "00"};
      f[field] = limit;
      const std::string text = f[0] + "-" + f[1] + "-" + f[2] + " " + f[3] + ":" + f[4] + ":" + f[5];
      EXPECT_EQ(ParseTimeString64(text.c_str()), ScanfTimeSeconds(text.c_str())) << text;
    }
  }
  for (const char* limit : limits) {
    const std::string l = limit;
    const std::string text = l + "-" + l + "-" + l + " " + l + ":" + l + ":" + l;
    if (text.size() < 16) continue;  // a short text means now
    EXPECT_EQ(ParseTimeString64(text.c_str()), ScanfTimeSeconds(text.c_str())) << text;
  }
  // The month at the int's lower limit is the April of 2015 - 178956971 years.
  EXPECT_EQ(ParseTimeString64("2015-2147483648-01 00:00:00"), ParseTimeString64("-178954956-04-01 00:00:00"));
  EXPECT_EQ(ParseTimeString64("2015-2147483647-01 00:00:00"), ParseTimeString64("178958985-07-01 00:00:00"));
  EXPECT_EQ(ParseTimeString64("2015-00-01 00:00:00"), ParseTimeString64("2014-12-01 00:00:00"));
}

TEST_F(TimeTextTest, CalendarArithmetic) {
  struct Case {
    int y, m, d;
    int dayOfWeek;
  } weekdays[] = {{2024, 1, 1, 1}, {2024, 3, 1, 5}, {2000, 2, 29, 2}, {2015, 3, 7, 6}, {1900, 1, 1, 1}};
  for (const Case& c : weekdays) EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;

  EXPECT_EQ(DaysSinceYearOne(1, 1, 1), 1);
  EXPECT_EQ(DaysSinceYearOne(1, 3, 1), 60);
  EXPECT_EQ(DaysSinceYearOne(2000, 3, 1) - DaysSinceYearOne(2000, 2, 1), 29);
  EXPECT_EQ(DaysSinceYearOne(1900, 3, 1) - DaysSinceYearOne(1900, 2, 1), 28);
  // Day numbers and weekdays agree: day 1 (Monday 1 January of year 1) steps by 7.
  EXPECT_EQ(DaysSinceYearOne(2024, 1, 1) % 7, 1);
}

TEST_F(TimeTextTest, ParseAndFormat) {
  const int32_t t = ParseTimeString("2015-03-07 09:05:00");
  EXPECT_EQ(t, 1425690300);  // 01:05:00 UTC
  EXPECT_EQ(FormatTime(static_cast<uint32_t>(t)), "2015-03-07 09:05:00");
  EXPECT_EQ(ParseTimeString("2015-03-07 9:5:0"), t);       // 16 characters
  EXPECT_EQ(ParseTimeString("2015-03-07 09:05"), t);       // missing seconds count as 0
  EXPECT_EQ(ParseTimeString("2015-13-01 00:00:00"), ParseTimeString("2016-01-01 00:00:00"));
  EXPECT_EQ(FormatTime(0), "1970-01-01 08:00:00");

  // Too short or absent: the present time.
  for (const char* now : {"2015-3-7 9:5:0", "", static_cast<const char*>(nullptr)}) {
    int32_t before = static_cast<int32_t>(time(nullptr));
    int32_t got = ParseTimeString(now);
    int32_t after = static_cast<int32_t>(time(nullptr));
    EXPECT_GE(got, before);
    EXPECT_LE(got, after);
  }
  EXPECT_EQ(CompareTimeStrings("2015-03-07 09:05:01", "2015-03-07 09:05:00"), 1);
  EXPECT_EQ(CompareTimeStrings("2015-03-07 09:05:00", "2015-03-07 09:05:01"), -1);
  EXPECT_EQ(CompareTimeStrings("2015-03-07 09:05:00", "2015-03-07 9:5:0"), 0);

  // Past 2038 only the 64-bit reading keeps the time; the 32-bit one keeps its low half.
  EXPECT_EQ(ParseTimeString64("2099-01-01 08:00:00"), 4070908800LL);
  EXPECT_EQ(ParseTimeString64("2015-03-07 09:05:00"), 1425690300LL);
  EXPECT_EQ(static_cast<uint32_t>(ParseTimeString("2099-01-01 08:00:00")), static_cast<uint32_t>(4070908800LL));
  int64_t before64 = static_cast<int64_t>(time(nullptr));
  EXPECT_GE(ParseTimeString64("2099"), before64);
  EXPECT_LE(ParseTimeString64("2099"), static_cast<int64_t>(time(nullptr)));

  SYSTEMTIME st = {2015, 3, 3, 7, 9, 5, 0, 999};
  EXPECT_EQ(SystemTimeToTime(&st), t);
  EXPECT_EQ(SystemTimeToTime(nullptr), 0);
}

TEST_F(TimeTextTest, NowAndFuture) {
  // Each value lies between the clock readings taken before and after it, however long
  // a loaded machine takes between the calls. time() reads the coarse clock, which may
  // still show the previous second while the local time already shows the next one.
  int32_t before = static_cast<int32_t>(time(nullptr));
  CString now = GetNowTimeString();
  int32_t ago = ParseTimeString(GetFutureTimeString(-60));
  int64_t later = GetTimeAfter(3600);
  int32_t after = static_cast<int32_t>(time(nullptr));
  ASSERT_EQ(now.GetLength(), 19);
  int32_t parsed = ParseTimeString(now);
  EXPECT_GE(parsed, before);
  EXPECT_LE(parsed, after + 1);
  EXPECT_GE(ago, before - 60);
  EXPECT_LE(ago, after - 60);
  EXPECT_GE(later, static_cast<int64_t>(before) + 3600);
  EXPECT_LE(later, static_cast<int64_t>(after) + 3600);
  CString out;
  GetNowTimeString(out);
  EXPECT_EQ(out.GetLength(), 19);
}

// Every reader and writer of the time texts: the marketplace's wall clock in every machine
// zone, across the machines' changes of clocks, and the present the marketplace shows.
TEST(TimeTextZones, TextsAreTheMarketplacesInEveryZone) {
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    for (long long moment : kClockChangeMoments) {
      const std::string text = PlatformText(moment);
      SCOPED_TRACE(text);
      EXPECT_EQ(ParseTimeString64(text.c_str()), moment);
      EXPECT_EQ(ParseTimeString(text.c_str()), static_cast<int32_t>(static_cast<uint32_t>(moment)));
      if (moment <= UINT32_MAX) EXPECT_EQ(std::string(FormatTime(static_cast<uint32_t>(moment)).GetString()), text);
      SYSTEMTIME st{};
      sscanf(text.c_str(), "%hu-%hu-%hu %hu:%hu:%hu", &st.wYear, &st.wMonth, &st.wDay, &st.wHour, &st.wMinute,
             &st.wSecond);
      EXPECT_EQ(SystemTimeToTime(&st), static_cast<int32_t>(static_cast<uint32_t>(moment)));
    }
    // An hour across New York's repeated hour is an hour on the marketplace's clock.
    EXPECT_EQ(CompareTimeStrings(PlatformText(1793512800LL).c_str(), PlatformText(1793509200LL).c_str()), 3600);

    const long long before = time(nullptr);
    const long long now = PlatformSeconds(GetNowTimeString().GetString());
    const long long ahead = PlatformSeconds(GetFutureTimeString(7200).GetString());
    const long long after = time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after + 1);  // time() may still show the second before
    EXPECT_GE(ahead, before + 7200);
    EXPECT_LE(ahead, after + 7200);
  }
}

}  // namespace time_text_test
