// The seller's shop behind the fake gateway: items with the fields the item-list and
// item-detail replies carry, and the XML of those replies.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// A SKU of a seeded item; an item with SKUs has the lowest SKU price as its own and the sum
// of their quantities.
struct FakeItemSku {
  std::string skuId, properties, propertiesName, price, outerId, barcode;
  int quantity = 0;
};

struct FakeItem {
  int64_t numIid = 0;
  std::string title;             // UTF-8
  std::string price = "99.00";
  int num = 10;
  std::string approveStatus = "onsale";  // "onsale" or "instock"
  // Where an item in stock stands among the in-stock list's banners: the seller's shelves
  // (off_shelf, never_on_shelf, regular_shelved: together for_shelved, the list's default) or
  // violation_off_shelf, taken down by the platform. An item in stock with nothing left
  // (num 0) is sold_out whatever this says.
  std::string banner = "off_shelf";
  int64_t cid = 50010850;
  std::string sellerCids;
  std::string picUrl;
  std::string modified = "2026-01-01 10:00:00";
  std::string listTime = "2026-01-01 10:00:00";
  std::string delistTime = "2026-01-08 10:00:00";
  // When the platform made the item: the platform's clock at the submit for one the publish
  // fakes make; left empty, the shop gives it one (GiveCreationTime).
  std::string created;
  std::string outerId;
  std::string desc;              // HTML, UTF-8
  std::string props;
  bool hasShowcase = false;
  // Named as props_name writes them ("pid:vid:属性:值;..."); empty in shops without a catalogue.
  std::string propsName;
  std::vector<FakeItemSku> skus;
};

// An item put in the shop without a creation time was made no later than it was first listed
// or changed: it takes the earlier of the two.
void GiveCreationTime(FakeItem& item);

// Rows of the shop's catalogue as plain texts (UTF-8), for the fakes of the catalogue
// methods to load.
struct FakeSeedPropValue {
  std::string vid, name;
};
// A property of a leaf category: the publishing schema, the property methods and the items'
// properties and SKUs all come from these rows, so they agree.
struct FakeSeedProp {
  enum class Kind { Single, Multi, Input };
  std::string pid, name;
  Kind kind = Kind::Single;
  bool sale = false, required = false;
  std::vector<FakeSeedPropValue> values;
};
struct FakeSeedCategory {
  std::string cid, parentCid, name;
  bool isParent = false;
  std::vector<FakeSeedProp> props;  // leaf categories only

  const FakeSeedProp* Prop(const std::string& pid) const;
  // The value's name, empty when the property or value is not in the catalogue.
  std::string ValueName(const std::string& pid, const std::string& vid) const;
  // "pid:vid;..." named as props_name writes it ("pid:vid:属性:值;..."); a pair the
  // catalogue lacks is left out.
  std::string NameProps(const std::string& props) const;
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
  // A deleted item: in no list and no detail any more.
  void RemoveItem(int64_t numIid);
  void Clear();
  std::vector<FakeItem> Items() const;
  // The items `keep` takes, copied under the lock: a list read copies only what it answers.
  std::vector<FakeItem> ItemsWhere(const std::function<bool(const FakeItem&)>& keep) const;
  // A demo shop of n items, numbered from 600000000001, half of them on sale.
  void MakeDemo(int n);
  // The demo seller of `fake_gateway --demo` with its items (a third of them in stock),
  // listed in the days up to `now` ("yyyy-mm-dd hh:mm:ss" of the platform's clock; empty:
  // the platform's clock now).
  static constexpr int kDemoItems = 36;
  static FakeShopSeed DemoSeed(int items = kDemoItems, const std::string& now = std::string());
  static const FakeSeedCategory* SeedCategory(const FakeShopSeed& seed, const std::string& cid);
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
