// The marketplace's item lists and item operations as the walks of the item download meet
// them: items on sale or in a warehouse banner, paged newest first within a modification
// window with the platform's limits, whole items for the detail methods, and listing,
// delisting and deleting. Texts are UTF-8.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <utility>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fakes {

struct FakeWalkPicture {
  std::string id, url, properties;  // properties only for property pictures
  int position = 0;
};

// A SKU; fields left empty are not set and the reply leaves them out.
struct FakeWalkSku {
  std::string skuId, properties, propertiesName, price, outerId;
  int quantity = 0;
  std::string barcode;
  int withHoldQuantity = 0;
  std::string created = "2025-12-01 10:00:00";
  std::string modified = "2026-01-01 10:00:00";
};

// An item; fields left empty are not set and the reply leaves them out (an item with SKUs
// may lack its own price, outer_id and barcode, its SKUs having them).
struct FakeWalkItem {
  int64_t numIid = 0;
  std::string title;
  std::string approveStatus = "onsale";  // "onsale" or "instock"
  std::string banner;                    // the warehouse banner of an item in stock
  std::string modified = "2026-01-01 10:00:00";
  std::string listTime = "2026-01-01 10:00:00";
  std::string delistTime = "2026-01-08 10:00:00";
  std::string cid = "50010850";
  std::string sellerCids;
  std::string picUrl;
  std::string price = "99.00";
  int num = 10;
  std::string props = "20000:3275069";
  std::string propsName = "20000:3275069:\xe5\x93\x81\xe7\x89\x8c:\xe6\x9d\x82\xe7\x89\x8c";  // 品牌:杂牌
  std::string desc = "<p>desc</p>";
  std::string wirelessDesc;
  std::string outerId;
  std::string barcode;
  bool hasShowcase = false;
  std::vector<FakeWalkPicture> itemImgs, propImgs;
  std::vector<FakeWalkSku> skus;
  std::string nick = "demo_seller";
  // Further plain elements by name (stuff_status, postage_id, ...), sent when asked for.
  std::map<std::string, std::string> more;
};

class FakeItemWalks {
 public:
  std::mutex mutex;
  std::vector<FakeWalkItem> items;
  // Items whose detail element comes back broken (not an "item").
  std::set<int64_t> broken;
  // Replies of the operations by item number: "" success, another text the reply's
  // "result", or "deleted" for the platform's "isv.item-is-delete" refusal.
  std::map<int64_t, std::string> operationResults;
  // Calls of the operations as "method item_id quantity", in the order they came.
  std::vector<std::string> operations;
  // Operations refused by method and item (the platform's error reply, not repeated by the
  // transport): {"alibaba.item.operate.upshelf", 1002} refuses only the listing of 1002.
  std::set<std::pair<std::string, int64_t>> refusals;
  // Milliseconds every operation waits before it answers, its call recorded first.
  int operationDelayMs = 0;

  // n items numbered from `first`, modified one second apart going back from `newest`
  // (distinct times) or all at that time (`sameTime`).
  void Add(int n, int64_t first, const std::string& newest, bool sameTime, const std::string& approveStatus = "onsale",
           const std::string& banner = "");
  FakeWalkItem* Find(int64_t numIid);

  // The list reply of the method for the request (shared with the benchmark).
  std::string ListXml(const GatewayRequest& r);
  std::string SellerListXml(const GatewayRequest& r);
  std::string ItemSellerXml(const GatewayRequest& r);
  std::string OperateXml(const std::string& method, const GatewayRequest& r);
};

// "yyyy-mm-dd hh:mm:ss" `seconds` before the time given.
std::string TimeBefore(const std::string& time, long long seconds);

// Registers "taobao.items.onsale.get", "taobao.items.inventory.get",
// "taobao.items.seller.list.get", "taobao.item.seller.get" and "alibaba.item.operate.upshelf",
// ".downshelf" and ".delete" over the walks' items (replacing the canned list methods). The
// record must outlive the gateway's use of it.
void AddItemWalkMethods(FakeGateway& gateway, FakeItemWalks& walks);

}  // namespace fakes
