// The demo's items on sale were listed before now, however their times are read: on the
// marketplace's clock, and on a machine's clock in any zone. A list time still ahead makes an
// edit schedule the item's listing, which takes an item on sale off sale, so the demo shop
// holds none that a reading in any zone could take for one.
#include "tests/fakes/FakeShop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace demo_list_times_test {

namespace {

// Seconds since the epoch of "yyyy-mm-dd hh:mm:ss" read as a time of the process's zone, as
// the program reads a list time.
time_t LocalSeconds(const std::string& text) {
  struct tm t = {};
  if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &t)) return time_t(-1);
  t.tm_isdst = -1;
  return mktime(&t);
}

// Sets TZ for the test's life and puts the one it found back.
class ZoneScope {
 public:
  ZoneScope() {
    if (const char* tz = getenv("TZ")) saved_ = tz;
  }
  ~ZoneScope() {
    if (saved_.empty()) unsetenv("TZ");
    else setenv("TZ", saved_.c_str(), 1);
    tzset();
  }
  void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::string saved_;
};

}  // namespace

TEST(DemoListTimes, OnSaleItemsWereListedBeforeNowOnEveryClock) {
  // From the platform's own zone to the farthest behind it and the farthest ahead.
  const char* const zones[] = {"Asia/Shanghai", "UTC", "Europe/Berlin", "America/Los_Angeles", "Etc/GMT+12",
                               "Pacific/Kiritimati"};
  ZoneScope scope;
  for (int items : {fakes::FakeShop::kDemoItems, 50000}) {
    const fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed(items);
    const time_t now = time(nullptr);
    for (const char* zone : zones) {
      scope.Set(zone);
      int onSale = 0;
      for (const fakes::FakeItem& it : seed.items) {
        if (it.approveStatus != "onsale") continue;
        ++onSale;
        time_t listed = LocalSeconds(it.listTime);
        ASSERT_NE(listed, time_t(-1)) << it.listTime;
        ASSERT_LT(listed, now) << zone << " " << items << " " << it.numIid << " " << it.listTime;
        // Still on sale: its week has not run out on any clock either.
        ASSERT_GT(LocalSeconds(it.delistTime), now) << zone << " " << it.numIid << " " << it.delistTime;
      }
      EXPECT_GT(onSale, items / 2) << zone;
    }
  }
}

}  // namespace demo_list_times_test
