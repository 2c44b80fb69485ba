// The marketplace's catalogue behind the fake gateway: the seller account and shop, the item
// categories (with their modification times for incremental downloads), areas, delivery
// templates and shop categories, category properties, the publishing schema, and the maker's
// KEP service with the seller's weekly upload meter. Texts are UTF-8.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakeItemCat {
  std::string cid, parentCid, name;
  bool isParent = false;
  std::string status = "normal";  // "normal" or "deleted"
  int sortOrder = 0;
  std::string modified = "2026-01-01 00:00:00";  // an incremental download sends what is later
};

struct FakeArea {
  std::string id, type, name, parentId, zip;
};

struct FakeDeliveryTemplate {
  std::string id, name, created, modified;
};

struct FakeSellerCat {
  std::string cid, parentCid, name;
};

// The seller's meter on the KEP service: slot i (weekday i, 0 = Sunday) holds a day number
// (days from 1 January of year 1, that day being 1) and a count.
struct FakeUploadMeter {
  int maxApiCount = 200;
  std::string currentDate = "2026-12-16 10:00:00";  // a Wednesday
  int dates[7] = {0, 0, 0, 0, 0, 0, 0};
  int nums[7] = {0, 0, 0, 0, 0, 0, 0};
};

class FakeCatalogue {
 public:
  FakeCatalogue();

  // Everything below may be changed between requests; the handlers copy under the lock.
  std::mutex mutex;
  // The elements of "user" in taobao.user.seller.get (an element left out of the map is left
  // out of the reply).
  std::map<std::string, std::string> seller;
  // taobao.shop.seller.get: with shop false the reply carries no "shop".
  bool hasShop = true;
  std::string shopSid = "65530001", shopTitle;
  std::vector<FakeItemCat> itemCats;
  std::vector<FakeArea> areas;
  std::vector<FakeDeliveryTemplate> templates;
  std::vector<FakeSellerCat> sellerCats;
  FakeUploadMeter meter;
  // The application key the KEP service accepts (the second pair); others are refused.
  std::string kepAppKey;

  // n categories "cat<i>" numbered from 50000001, top-level, modified at the given time.
  void MakeItemCats(int n, const std::string& modified = "2026-01-01 00:00:00");
  // n areas "地区<i>市" numbered from 110000.
  void MakeAreas(int n);

  // The day number of a date (as the program counts it).
  static int DayNumber(int year, int month, int day);
};

// Registers taobao.user.seller.get, taobao.shop.seller.get, taobao.itemcats.get,
// taobao.areas.get, taobao.delivery.templates.get, taobao.sellercats.list.get,
// taobao.itemprops.get, taobao.itempropvalues.get, taobao.aftersale.get,
// alibaba.item.publish.schema.distribute.get and kep.uploadapiuse.get/.update/.add. The
// catalogue must outlive the gateway's use of it.
void AddCatalogueMethods(FakeGateway& gateway, FakeCatalogue& catalogue);

}  // namespace fakes
