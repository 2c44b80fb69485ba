#include "platform/base/SystemTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <set>
#include <string>
#include <thread>

#include "platform/base/Com.h"
#include "platform/base/SystemInfo.h"

namespace system_time_test {

TEST(SystemTime, LocalTimeHasMillisecondsAndFollowsTheZone) {
  SYSTEMTIME st;
  time_t before = time(nullptr);
  GetLocalTime(&st);
  struct tm t;
  localtime_r(&before, &t);
  EXPECT_EQ(st.wYear, t.tm_year + 1900);
  EXPECT_EQ(st.wMonth, t.tm_mon + 1);
  EXPECT_LE(st.wMilliseconds, 999);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  if (std::string(getenv("TZ") ? getenv("TZ") : "") == "Asia/Shanghai") {
    EXPECT_EQ((utc.wHour + 8) % 24, st.wHour);
  }
  DWORD a = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(GetTickCount() - a, 20u);
}

TEST(SystemTime, FileTimeRoundTrip) {
  SYSTEMTIME st = {2015, 3, 0, 7, 9, 5, 0, 123};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2015);
  EXPECT_EQ(back.wDay, 7);
  EXPECT_EQ(back.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(back.wMilliseconds, 123);
  SYSTEMTIME bad = {2015, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Com, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  HRESULT other = E_FAIL;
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
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(Com, GuidsAreRandomVersionFour) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    EXPECT_EQ(g.Data3 >> 12, 4);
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
  EXPECT_LE(info.dwNumberOfProcessors, std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1024u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwPageSize, 4096u);
}

}  // namespace system_time_test
