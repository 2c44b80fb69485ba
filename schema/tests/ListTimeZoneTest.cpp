// The marketplace writes list times in its own zone (GMT+8). An item on sale that was listed
// an hour ago is on sale now whatever zone the seller's machine runs in: an edit sends it as
// on sale now (startTime 0), never as a listing scheduled at that time, which would take the
// item off sale until then. A list time still ahead is sent as that moment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "schema/ItemParamBuilder.h"
#include "schema/ItemSchemaFillSteps.h"
#include "store/GoodsInfo.h"
#include "tests/support/MachineZone.h"

namespace schema_list_time_zone_test {

namespace list_time_zone_test {
namespace {

// The marketplace's text of a moment.
CString PlatformText(time_t moment) {
  const time_t beijing = moment + 8 * 3600;
  struct tm t {};
  gmtime_r(&beijing, &t);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

// The machine's zone for one case.
class Zone {
 public:
  explicit Zone(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(ListTimeZone, AnItemListedAnHourAgoIsOnSaleNowInEveryZone) {
  for (const char* tz : {"Asia/Shanghai", "UTC", "Europe/Berlin", "America/New_York"}) {
    SCOPED_TRACE(tz);
    Zone zone(tz);
    CGoodsInfo g;
    g.approve_status = "onsale";
    g.list_time = PlatformText(time(nullptr) - 3600);
    long long when = 0;
    EXPECT_EQ(ItemListingTime(g, &when), 0);
    EXPECT_EQ(TopSchema::fill::FutureListTimeSeconds(g.list_time), -1);
  }
}

TEST(ListTimeZone, ALaterListTimeIsThatMomentInEveryZone) {
  const time_t later = time(nullptr) + 2 * 3600;
  for (const char* tz : {"Asia/Shanghai", "UTC", "America/New_York"}) {
    SCOPED_TRACE(tz);
    Zone zone(tz);
    EXPECT_EQ(TopSchema::fill::FutureListTimeSeconds(PlatformText(later)), static_cast<int64_t>(later));
  }
}

}  // namespace list_time_zone_test

namespace list_time_wire_test {

// What both wires of an edit carry for an item's list time, on a machine in every zone: the
// Taobao item's startTime and the Tmall item's item_status and start_time.
TEST(ListTimeWire, OnSaleStaysOnSaleAndAPlanIsSentAsPlannedInEveryZone) {
  const long long now = time(nullptr);
  struct Case {
    const char* what;
    long long listed;
    bool planned;
  } cases[] = {
      {"listed an hour ago", now - 3600, false},
      {"listed seven hours ago (a zone eight hours behind)", now - 7 * 3600, false},
      {"relisted last week", now - 7 * 86400, false},
      {"planned in two hours", now + 7200, true},
      {"planned past 2038", 2240611200LL, true},
  };
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CGoodsInfo g;
      g.approve_status = "onsale";
      g.list_time = ::PlatformText(c.listed).c_str();
      long long when = 0;
      EXPECT_EQ(c.planned ? 1 : 0, ItemListingTime(g, &when));
      EXPECT_EQ(c.planned ? c.listed : -1, TopSchema::fill::FutureListTimeSeconds(g.list_time));
      const std::string seconds = std::to_string(c.listed);
      CString taobao, tmall;
      BuildItemParamXml(taobao, ITEMFIELD_START_TIME, &g);
      BuildItemSchemaParamXml(tmall, ITEMFIELD_START_TIME, &g, 1);
      const std::string shelf = c.planned ? "<value shelfTime=\"" + seconds + "000\">1</value>" : "<value>0</value>";
      EXPECT_NE(std::string::npos, std::string(taobao.GetString()).find(shelf)) << taobao.GetString();
      const std::string status = std::string("<field id=\"item_status\" type=\"singleCheck\"><value>") +
                                 (c.planned ? "1" : "0") + "</value></field>";
      EXPECT_NE(std::string::npos, std::string(tmall.GetString()).find(status)) << tmall.GetString();
      EXPECT_EQ(c.planned, std::string(tmall.GetString()).find("<value>" + seconds + "</value>") != std::string::npos)
          << tmall.GetString();
    }
  }
}

}  // namespace list_time_wire_test

}  // namespace schema_list_time_zone_test
