#include "tests/fakes/FakeShop.h"

#include "tests/fakes/FakeGateway.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace fakes {

namespace {

std::string ShopField(const char* name, const std::string& value) {
  if (value.empty()) return std::string("<") + name + "></" + name + ">";
  return std::string("<") + name + ">" + FakeGateway::XmlEscape(value) + "</" + name + ">";
}

std::string Get(const std::map<std::string, std::string>& p, const char* name) {
  auto it = p.find(name);
  return it == p.end() ? std::string() : it->second;
}

}  // namespace

void GiveCreationTime(FakeItem& item) {
  if (!item.created.empty()) return;
  const bool modifiedFirst = item.listTime.empty() || (!item.modified.empty() && item.modified < item.listTime);
  item.created = modifiedFirst ? item.modified : item.listTime;
}

void FakeShop::SetNick(const std::string& nick) {
  std::lock_guard<std::mutex> lock(mutex_);
  nick_ = nick;
}

std::string FakeShop::Nick() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nick_;
}

void FakeShop::AddItem(const FakeItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(item);
  GiveCreationTime(items_.back());
}

void FakeShop::RemoveItem(int64_t numIid) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.erase(std::remove_if(items_.begin(), items_.end(), [numIid](const FakeItem& i) { return i.numIid == numIid; }),
               items_.end());
}

void FakeShop::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.clear();
}

std::vector<FakeItem> FakeShop::Items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_;
}

std::vector<FakeItem> FakeShop::ItemsWhere(const std::function<bool(const FakeItem&)>& keep) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FakeItem> kept;
  for (const FakeItem& it : items_)
    if (keep(it)) kept.push_back(it);
  return kept;
}

void FakeShop::MakeDemo(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.clear();
  for (int i = 0; i < n; ++i) {
    FakeItem it;
    it.numIid = 600000000001LL + i;
    it.title = "\xe6\xb5\x8b\xe8\xaf\x95\xe5\xae\x9d\xe8\xb4\x9d " + std::to_string(i + 1);  // "测试宝贝 n"
    char price[32];
    snprintf(price, sizeof price, "%d.%02d", 10 + i, (i * 7) % 100);
    it.price = price;
    it.num = 5 + i % 20;
    it.approveStatus = i % 2 == 0 ? "onsale" : "instock";
    it.outerId = "SKU-" + std::to_string(1000 + i);
    it.picUrl = "https://img.example.invalid/bao/uploaded/i" + std::to_string(i) + ".jpg";
    char modified[32];
    snprintf(modified, sizeof modified, "2026-01-%02d %02d:%02d:00", 1 + i % 28, 8 + i % 12, i % 60);
    it.modified = modified;
    it.desc = "<p>\xe5\xae\x9d\xe8\xb4\x9d\xe6\x8f\x8f\xe8\xbf\xb0 " + std::to_string(i + 1) + "</p>";
    GiveCreationTime(it);
    it.props = "20000:3275069;1627207:28341";
    items_.push_back(it);
  }
}

std::string FakeShop::ItemXml(const FakeItem& it, bool withDesc) {
  std::string x = "<item>";
  x += ShopField("approve_status", it.approveStatus);
  x += ShopField("cid", std::to_string(it.cid));
  x += ShopField("created", it.created);
  x += ShopField("delist_time", it.delistTime);
  if (withDesc) x += ShopField("desc", it.desc);
  x += ShopField("has_showcase", it.hasShowcase ? "true" : "false");
  x += ShopField("list_time", it.listTime);
  x += ShopField("modified", it.modified);
  x += ShopField("num", std::to_string(it.num));
  x += ShopField("num_iid", std::to_string(it.numIid));
  x += ShopField("outer_id", it.outerId);
  x += ShopField("pic_url", it.picUrl);
  x += ShopField("price", it.price);
  x += ShopField("props", it.props);
  x += ShopField("seller_cids", it.sellerCids);
  x += ShopField("title", it.title);
  x += ShopField("type", "fixed");
  x += "</item>";
  return x;
}

namespace {

// The in-stock list's banner an item in stock answers to.
std::string BannerOf(const FakeItem& it) { return it.num <= 0 ? "sold_out" : it.banner; }

// The filter both lists take, as the platform documents it: q searches the title only (never
// the outer_id), cid is the item's category, and start_modified / end_modified bound its
// modification time, both ends inside. The in-stock list answers one banner a call; without
// one, for_shelved: the items waiting to be listed (regular_shelved, never_on_shelf,
// off_shelf), never those sold out or taken down for a violation. Read from the request once
// a call, not once an item.
struct ListFilter {
  ListFilter(bool onsale, const std::map<std::string, std::string>& params)
      : onsale(onsale), q(Get(params, "q")), cid(Get(params, "cid")), start(Get(params, "start_modified")),
        end(Get(params, "end_modified")), banner(Get(params, "banner")) {
    if (banner.empty()) banner = "for_shelved";
  }
  bool InBanner(const FakeItem& it) const {
    const std::string b = BannerOf(it);
    if (banner == "for_shelved") return b == "off_shelf" || b == "never_on_shelf" || b == "regular_shelved";
    return b == banner;
  }
  bool Keeps(const FakeItem& it) const {
    if ((it.approveStatus == "onsale") != onsale) return false;
    if (!onsale && !InBanner(it)) return false;
    if (!q.empty() && it.title.find(q) == std::string::npos) return false;
    if (!cid.empty() && std::to_string(it.cid) != cid) return false;
    if (!start.empty() && it.modified < start) return false;
    if (!end.empty() && it.modified > end) return false;
    return true;
  }
  bool onsale;
  std::string q, cid, start, end, banner;
};

}  // namespace

// "taobao.items.onsale.get" lists the items on sale, "taobao.items.inventory.get" the others;
// both page with page_no / page_size (defaults 1 and 40), newest modification first, and
// filter as ListFilter says ("搜索字段。搜索商品的title。").
std::string FakeShop::ItemsListXml(const std::string& method,
                                   const std::map<std::string, std::string>& params) const {
  bool onsale = method == "taobao.items.onsale.get";
  const ListFilter filter(onsale, params);
  std::vector<FakeItem> picked = ItemsWhere([&](const FakeItem& it) { return filter.Keeps(it); });
  std::stable_sort(picked.begin(), picked.end(),
                   [](const FakeItem& a, const FakeItem& b) { return a.modified > b.modified; });
  int pageNo = std::max(1, atoi(Get(params, "page_no").c_str()));
  int pageSize = atoi(Get(params, "page_size").c_str());
  if (pageSize <= 0) pageSize = 40;
  std::string root = onsale ? "items_onsale_get_response" : "items_inventory_get_response";
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><" + root + "><items list=\"true\">";
  size_t from = size_t(pageNo - 1) * size_t(pageSize);
  for (size_t i = from; i < picked.size() && i < from + size_t(pageSize); ++i)
    x += ItemXml(picked[i], false);
  x += "</items>" + ShopField("total_results", std::to_string(picked.size())) + "</" + root + ">";
  return x;
}

std::string FakeShop::SellerListXml(const std::map<std::string, std::string>& params) const {
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><items_seller_list_get_response><items list=\"true\">";
  std::stringstream ids(Get(params, "num_iids"));
  std::string id;
  bool withDesc = Get(params, "fields").find("desc") != std::string::npos;
  while (std::getline(ids, id, ',')) {
    long long n = atoll(id.c_str());
    for (const FakeItem& it : ItemsWhere([n](const FakeItem& i) { return i.numIid == n; })) x += ItemXml(it, withDesc);
  }
  x += "</items></items_seller_list_get_response>";
  return x;
}

std::string FakeShop::ItemSellerXml(const std::map<std::string, std::string>& params) const {
  long long n = atoll(Get(params, "num_iid").c_str());
  for (const FakeItem& it : ItemsWhere([n](const FakeItem& i) { return i.numIid == n; }))
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_seller_get_response>" + ItemXml(it, true) +
           "</item_seller_get_response>";
  return std::string();
}

}  // namespace fakes
