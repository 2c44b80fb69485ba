#include "tests/fakes/FakeItemWalkMethods.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <thread>

namespace fakes {

namespace {

const char kWalkXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
// The platform's limits of the list methods.
constexpr int kDefaultPageSize = 40;
constexpr int kMaxPageSize = 200;
constexpr int kMaxListDepth = 20000;
constexpr int kMaxSellerListIds = 20;

std::string WalkElement(const std::string& name, const std::string& text) {
  return "<" + name + ">" + FakeGateway::XmlEscape(text) + "</" + name + ">";
}

// The names of "fields", each trimmed of blanks.
std::set<std::string> FieldSet(const std::string& fields) {
  std::set<std::string> out;
  std::stringstream in(fields);
  std::string f;
  while (std::getline(in, f, ',')) {
    size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    if (a != std::string::npos) out.insert(f.substr(a, b - a + 1));
  }
  return out;
}

std::string PicturesXml(const char* list, const char* child, const std::vector<FakeWalkPicture>& pictures) {
  std::string x = std::string("<") + list + " list=\"true\">";
  for (const FakeWalkPicture& p : pictures) {
    x += std::string("<") + child + ">" + WalkElement("id", p.id) + WalkElement("url", p.url) +
         WalkElement("position", std::to_string(p.position));
    if (!p.properties.empty()) x += WalkElement("properties", p.properties);
    x += std::string("</") + child + ">";
  }
  return x + "</" + list + ">";
}

// The item with the asked fields only.
std::string ItemXml(const FakeWalkItem& it, const std::set<std::string>& f) {
  auto has = [&](const char* name) { return f.count(name) > 0; };
  std::string x = "<item>";
  auto add = [&](const char* name, const std::string& value) {
    if (has(name)) x += WalkElement(name, value);
  };
  add("approve_status", it.approveStatus);
  add("barcode", it.barcode);
  add("cid", it.cid);
  add("delist_time", it.delistTime);
  add("desc", it.desc);
  add("has_showcase", it.hasShowcase ? "true" : "false");
  add("list_time", it.listTime);
  add("modified", it.modified);
  add("nick", it.nick);
  add("num", std::to_string(it.num));
  add("num_iid", std::to_string(it.numIid));
  add("outer_id", it.outerId);
  add("pic_url", it.picUrl);
  add("price", it.price);
  add("props", it.props);
  add("props_name", it.propsName);
  add("seller_cids", it.sellerCids);
  add("sub_stock", "0");
  add("title", it.title);
  add("type", "fixed");
  add("violation", "false");
  add("wireless_desc", it.wirelessDesc);
  for (const auto& [name, value] : it.more)
    if (f.count(name)) x += WalkElement(name, value);
  if (has("location"))
    x += "<location>" + WalkElement("city", "\xe6\x9d\xad\xe5\xb7\x9e") + WalkElement("state", "\xe6\xb5\x99\xe6\xb1\x9f") +
         "</location>";  // 杭州, 浙江
  if (has("item_img")) x += PicturesXml("item_imgs", "item_img", it.itemImgs);
  if (has("prop_img")) x += PicturesXml("prop_imgs", "prop_img", it.propImgs);
  if (has("sku") && !it.skus.empty()) {
    x += "<skus list=\"true\">";
    for (const FakeWalkSku& s : it.skus)
      x += "<sku>" + WalkElement("sku_id", s.skuId) + WalkElement("properties", s.properties) +
           WalkElement("properties_name", s.propertiesName) + WalkElement("price", s.price) +
           WalkElement("quantity", std::to_string(s.quantity)) + WalkElement("outer_id", s.outerId) +
           WalkElement("barcode", s.barcode) + WalkElement("created", s.created) + WalkElement("modified", s.modified) +
           WalkElement("with_hold_quantity", std::to_string(s.withHoldQuantity)) + "</sku>";
    x += "</skus>";
  }
  return x + "</item>";
}

bool InList(const FakeWalkItem& it, bool onsale, const GatewayRequest& r) {
  if ((it.approveStatus == "onsale") != onsale) return false;
  // One banner a call; without one, for_shelved: the items waiting to be listed, never those
  // sold out or taken down for a violation. An item in stock without a banner is the seller's.
  std::string banner = r.Param("banner"), own = it.banner.empty() ? "off_shelf" : it.banner;
  if (banner.empty()) banner = "for_shelved";
  if (!onsale && banner == "for_shelved" && own != "off_shelf" && own != "never_on_shelf" && own != "regular_shelved")
    return false;
  if (!onsale && banner != "for_shelved" && own != banner) return false;
  std::string q = r.Param("q"), cid = r.Param("cid"), sellerCids = r.Param("seller_cids");
  // q searches the title only, as the platform documents it.
  if (!q.empty() && it.title.find(q) == std::string::npos) return false;
  if (!cid.empty() && it.cid != cid) return false;
  if (!sellerCids.empty() && it.sellerCids.find(sellerCids) == std::string::npos) return false;
  std::string start = r.Param("start_modified"), end = r.Param("end_modified");
  if (!start.empty() && it.modified < start) return false;
  if (!end.empty() && it.modified > end) return false;  // the end time is inside
  return true;
}

}  // namespace

std::string TimeBefore(const std::string& time, long long seconds) {
  struct tm t = {};
  sscanf(time.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  time_t v = timegm(&t) - seconds;
  struct tm o;
  gmtime_r(&v, &o);
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", o.tm_year + 1900, o.tm_mon + 1, o.tm_mday, o.tm_hour,
           o.tm_min, o.tm_sec);
  return text;
}

void FakeItemWalks::Add(int n, int64_t first, const std::string& newest, bool sameTime,
                        const std::string& approveStatus, const std::string& banner) {
  std::lock_guard<std::mutex> lock(mutex);
  for (int i = 0; i < n; ++i) {
    FakeWalkItem it;
    it.numIid = first + i;
    it.title = "\xe5\xae\x9d\xe8\xb4\x9d " + std::to_string(first + i);  // 宝贝 n
    it.approveStatus = approveStatus;
    it.banner = banner;
    it.modified = sameTime ? newest : TimeBefore(newest, i);
    items.push_back(it);
  }
}

FakeWalkItem* FakeItemWalks::Find(int64_t numIid) {
  for (FakeWalkItem& it : items)
    if (it.numIid == numIid) return &it;
  return nullptr;
}

std::string FakeItemWalks::ListXml(const GatewayRequest& r) {
  std::string method = r.Param("method");
  bool onsale = method == "taobao.items.onsale.get";
  std::string sizeText = r.Param("page_size"), pageText = r.Param("page_no");
  int pageSize = sizeText.empty() ? kDefaultPageSize : atoi(sizeText.c_str());
  int pageNo = pageText.empty() ? 1 : atoi(pageText.c_str());
  if (pageSize < 1 || pageSize > kMaxPageSize || pageNo < 1)
    return FakeGateway::ErrorXml("41", "Invalid arguments:page_size");
  if (long(pageNo) * pageSize > kMaxListDepth)
    return FakeGateway::ErrorXml("15", "Remote service error", "isv.invalid-parameter:page_no",
                                 "page_no*page_size must not exceed 20000");
  std::set<std::string> fields = FieldSet(r.Param("fields"));
  std::string x = "<items list=\"true\">";
  size_t total = 0;
  {
    // The page is written under the lock from the items themselves: a shop of tens of
    // thousands of items is not copied for every page.
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<const FakeWalkItem*> picked;
    for (const FakeWalkItem& it : items)
      if (InList(it, onsale, r)) picked.push_back(&it);
    // Newest first, a fixed order among equal times.
    std::sort(picked.begin(), picked.end(), [](const FakeWalkItem* a, const FakeWalkItem* b) {
      return a->modified != b->modified ? a->modified > b->modified : a->numIid > b->numIid;
    });
    size_t from = size_t(pageNo - 1) * size_t(pageSize);
    for (size_t i = from; i < picked.size() && i < from + size_t(pageSize); ++i) x += ItemXml(*picked[i], fields);
    total = picked.size();
  }
  x += "</items>" + WalkElement("total_results", std::to_string(total));
  std::string root = FakeGateway::ResponseRoot(method);
  return kWalkXmlHead + ("<" + root + ">") + x + "</" + root + ">";
}

std::string FakeItemWalks::SellerListXml(const GatewayRequest& r) {
  std::vector<int64_t> ids;
  std::stringstream in(r.Param("num_iids"));
  std::string id;
  while (std::getline(in, id, ',')) ids.push_back(atoll(id.c_str()));
  if (ids.empty()) return FakeGateway::ErrorXml("40", "Missing required arguments:num_iids");
  if (ids.size() > size_t(kMaxSellerListIds)) return FakeGateway::ErrorXml("41", "Invalid arguments:num_iids");
  std::set<std::string> fields = FieldSet(r.Param("fields"));
  std::string x = "<items list=\"true\">";
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (int64_t n : ids) {
      const FakeWalkItem* it = Find(n);
      if (!it) continue;
      x += broken.count(n) ? "<broken>" + WalkElement("num_iid", std::to_string(n)) + "</broken>" : ItemXml(*it, fields);
    }
  }
  return std::string(kWalkXmlHead) + "<items_seller_list_get_response>" + x + "</items></items_seller_list_get_response>";
}

std::string FakeItemWalks::ItemSellerXml(const GatewayRequest& r) {
  std::lock_guard<std::mutex> lock(mutex);
  const FakeWalkItem* it = Find(atoll(r.Param("num_iid").c_str()));
  if (!it)
    return FakeGateway::ErrorXml("15", "Remote service error", "isv.item-not-exist:invalid-numIid-or-iid");
  return std::string(kWalkXmlHead) + "<item_seller_get_response>" + ItemXml(*it, FieldSet(r.Param("fields"))) +
         "</item_seller_get_response>";
}

std::string FakeItemWalks::OperateXml(const std::string& method, const GatewayRequest& r) {
  std::string itemId = r.Param("item_id");
  std::string result = "success";
  bool refused = false;
  int delayMs = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    operations.push_back(method + " " + itemId + " " + r.Param("quantity"));
    auto found = operationResults.find(atoll(itemId.c_str()));
    if (found != operationResults.end() && !found->second.empty()) result = found->second;
    refused = refusals.count({method, atoll(itemId.c_str())}) > 0;
    delayMs = operationDelayMs;
  }
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  if (itemId.empty()) return FakeGateway::ErrorXml("40", "Missing required arguments:item_id");
  if (refused)
    return FakeGateway::ErrorXml("15", "Remote service error", "isv.item-operate-refused",
                                 "\xe5\xae\x9d\xe8\xb4\x9d\xe7\x8a\xb6\xe6\x80\x81\xe4\xb8\x8d\xe5"
                                 "\x85\x81\xe8\xae\xb8\xe6\xad\xa4\xe6\x93\x8d\xe4\xbd\x9c");  // 宝贝状态不允许此操作
  if (result == "deleted")
    return FakeGateway::ErrorXml("15", "Remote service error", "isv.item-is-delete:invalid-numIid-or-iid",
                                 "\xe5\xae\x9d\xe8\xb4\x9d\xe5\xb7\xb2\xe5\x88\xa0\xe9\x99\xa4");  // 宝贝已删除
  std::string root = FakeGateway::ResponseRoot(method);
  return kWalkXmlHead + ("<" + root + ">") + WalkElement("result", result) + "</" + root + ">";
}

void AddItemWalkMethods(FakeGateway& gateway, FakeItemWalks& walks) {
  using Rule = FakeGateway::SessionRule;
  auto list = [&walks](FakeGateway&, const GatewayRequest& r) { return MethodReply{walks.ListXml(r)}; };
  gateway.SetMethod("taobao.items.onsale.get", list, Rule::Needed);
  gateway.SetMethod("taobao.items.inventory.get", list, Rule::Needed);
  gateway.SetMethod("taobao.items.seller.list.get",
                    [&walks](FakeGateway&, const GatewayRequest& r) { return MethodReply{walks.SellerListXml(r)}; },
                    Rule::Needed);
  // An item the walk does not hold may be one a publish made meanwhile: the shop has it.
  gateway.SetMethod("taobao.item.seller.get",
                    [&walks](FakeGateway& g, const GatewayRequest& r) {
                      std::string xml = walks.ItemSellerXml(r);
                      if (xml.find("isv.item-not-exist") == std::string::npos) return MethodReply{xml};
                      std::string published = g.Shop().ItemSellerXml(r.params);
                      return MethodReply{published.empty() ? xml : published};
                    },
                    Rule::Needed);
  for (const char* method : {"alibaba.item.operate.upshelf", "alibaba.item.operate.downshelf",
                             "alibaba.item.operate.delete"}) {
    std::string m = method;
    gateway.SetMethod(m, [&walks, m](FakeGateway&, const GatewayRequest& r) { return MethodReply{walks.OperateXml(m, r)}; },
                      Rule::Needed);
  }
}

}  // namespace fakes
