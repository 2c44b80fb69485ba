// The seller's shop behind the fake gateway: items with the fields the item-list and
// item-detail replies carry, and the XML of those replies.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakeItem {
  int64_t numIid = 0;
  std::string title;             // UTF-8
  std::string price = "99.00";
  int num = 10;
  std::string approveStatus = "onsale";  // "onsale" or "instock"
  int64_t cid = 50010850;
  std::string sellerCids;
  std::string picUrl;
  std::string modified = "2026-01-01 10:00:00";
  std::string listTime = "2026-01-01 10:00:00";
  std::string delistTime = "2026-01-08 10:00:00";
  std::string outerId;
  std::string desc;              // HTML, UTF-8
  std::string props;
  bool hasShowcase = false;
};

// Rows of the shop's catalogue as plain texts (UTF-8), for the fakes of the catalogue
// methods to load.
struct FakeSeedCategory {
  std::string cid, parentCid, name;
  bool isParent = false;
};
struct FakeSeedSellerCat {
  std::string cid, parentCid, name;  // parentCid "0": a top-level shop category
};
struct FakeSeedDeliveryTemplate {
  std::string id, name;
};
struct FakeSeedArea {
  std::string id, type, name, parentId, zip;  // type 1 country, 2 province, 3 city, 4 district
};

// A whole demo seller: account, shop, catalogue and items, the application's key pairs and
// the session the gateway hands out. The same every run.
struct FakeShopSeed {
  std::string appKey, appSecret, secondAppKey, secondAppSecret;
  std::string session, refreshToken;
  std::string nick, userId, shopType, shopSid, shopTitle;
  std::vector<FakeSeedCategory> categories;
  std::vector<FakeSeedSellerCat> sellerCats;
  std::vector<FakeSeedDeliveryTemplate> deliveryTemplates;
  std::vector<FakeSeedArea> areas;
  // Items on sale and in stock; picUrl holds a path of the gateway's own pictures
  // ("/demo/img/<n>.jpg") that Seed prefixes with the gateway's address.
  std::vector<FakeItem> items;
  int pictures = 0;  // pictures "/demo/img/0.jpg" .. "<pictures - 1>.jpg"
};

class FakeShop {
 public:
  void SetNick(const std::string& nick);
  std::string Nick() const;
  void AddItem(const FakeItem& item);
  void Clear();
  std::vector<FakeItem> Items() const;
  // A demo shop of n items, numbered from 600000000001, half of them on sale.
  void MakeDemo(int n);
  // The demo seller of `fake_gateway --demo`.
  static FakeShopSeed DemoSeed();
  // Takes the seed's nick and items; picture paths get baseUrl in front.
  void Seed(const FakeShopSeed& seed, const std::string& baseUrl);

  // Replies of the item-list and item-detail methods; params are the request's fields.
  std::string ItemsListXml(const std::string& method, const std::map<std::string, std::string>& params) const;
  std::string SellerListXml(const std::map<std::string, std::string>& params) const;
  // Empty when the item is unknown.
  std::string ItemSellerXml(const std::map<std::string, std::string>& params) const;

  static std::string ItemXml(const FakeItem& item, bool withDesc);

 private:
  mutable std::mutex mutex_;
  std::string nick_ = "demo_seller";
  std::vector<FakeItem> items_;
};

}  // namespace fakes
