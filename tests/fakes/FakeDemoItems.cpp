/*
 * Answers the item, SKU and picture calls of the fake gateway by reading and changing the item
 * list in walks_. Edits and new items both pass through Apply, which checks the sent XML against a
 * schema text from the catalogue and changes a copy before committing it. Calls registered through
 * Wrap let an earlier handler answer first, then carry the effect of its reply into the list. The
 * item list is guarded by walks_.mutex, the picture space and the next item id by mutex_. Handlers
 * to be wrapped must be registered before a FakeDemoItems is constructed.
 */
#include "tests/fakes/FakeDemoItems.h"

#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace fakes {

namespace {

using Kind = FakeSeedProp::Kind;
using DemoRule = FakeGateway::SessionRule;

const char kItemsSizePid[] = "20509";

std::string ItemEsc(const std::string& text) { return FakeGateway::XmlEscape(text); }

MethodReply Refused(const std::string& subCode, const std::string& subMsg) {
  return {FakeGateway::ErrorXml("15", "Remote service error", subCode, subMsg)};
}

MethodReply NoSuchItem() { return Refused("isv.item-not-exist:invalid-numIid-or-iid", U8(u8"商品不存在或已被删除")); }

std::string ValueOf(const XmlNode& field) {
  const XmlNode* v = field.Child("value");
  return v ? v->text : std::string();
}

// The values of a check field: its "values" list, else its single "value".
std::vector<std::string> ValuesOf(const XmlNode& field) {
  std::vector<std::string> out;
  // A "values" element decides the result even when it holds nothing, so an emptied list means no
  // values; "value" is read only when there is no list.
  if (const XmlNode* values = field.Child("values")) {
    for (const auto& v : values->children)
      if (v->name == "value" && !v->text.empty()) out.push_back(v->text);
  } else if (std::string v = ValueOf(field); !v.empty()) {
    out.push_back(v);
  }
  return out;
}

// The fields of a complex value by id (NULL: none).
std::map<std::string, const XmlNode*> FieldsOf(const XmlNode* complexValue) {
  // The map points into the parsed tree, which must outlive it. Iteration goes by id, not by
  // document order, and of two fields with the same id the later one stays.
  std::map<std::string, const XmlNode*> out;
  if (complexValue)
    for (const auto& f : complexValue->children)
      if (f->name == "field") out[f->Attr("id")] = f.get();
  return out;
}

// A missing field and a field with an empty value both come out as an empty string; callers that
// must tell them apart look the id up themselves.
std::string Text(const std::map<std::string, const XmlNode*>& fields, const std::string& id) {
  auto it = fields.find(id);
  return it == fields.end() ? std::string() : ValueOf(*it->second);
}

// "pid:vid;..." as pairs, in order.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& props) {
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream in(props);
  std::string pair;
  while (std::getline(in, pair, ';')) {
    // The split is at the first colon and a piece without one is dropped: "1:2;x;3:4" gives (1,2)
    // and (3,4).
    size_t colon = pair.find(':');
    if (colon != std::string::npos) out.emplace_back(pair.substr(0, colon), pair.substr(colon + 1));
  }
  return out;
}

// A price of the marketplace: a positive amount, written with two decimals; empty otherwise.
std::string Price(const std::string& text) {
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  // *end refuses text after the number, !(v > 0) also refuses NaN, and the upper bound refuses
  // infinity and keeps the text well within the buffer. "12.5" becomes "12.50"; "12.5x" becomes
  // empty.
  if (text.empty() || *end || !(v > 0) || v > 100000000) return std::string();
  char out[32];
  snprintf(out, sizeof out, "%.2f", v);
  return out;
}

// Rounds instead of truncating, because 19.99 * 100 can land just below 1999 in floating point.
// Whole cents make the price comparison in Recount exact.
long long Cents(const std::string& price) { return llround(strtod(price.c_str(), nullptr) * 100); }

// The values of one property as the itemParam sends them: a check field, or the size's
// group of lists.
std::vector<std::string> PropertyValues(const XmlNode& field) {
  if (const XmlNode* complex = field.Child("complex-value")) {
    std::vector<std::string> out;
    // The size's lists lie two levels down: a field whose id ends in "-sizeValue" (10 characters),
    // then one field per list. The length test comes first so that size() - 10 cannot wrap below
    // zero. Other fields of the complex value are ignored.
    for (const auto& [id, f] : FieldsOf(complex))
      if (id.size() > 10 && id.compare(id.size() - 10, 10, "-sizeValue") == 0)
        for (const auto& [sizeId, list] : FieldsOf(f->Child("complex-value")))
          for (const std::string& v : ValuesOf(*list)) out.push_back(v);
    return out;
  }
  return ValuesOf(field);
}

// The working state of one Apply call: the values chosen per property and the reason to refuse, if
// any. Its methods carry on after a refusal, so the caller must test refusal before it uses the
// result.
struct PropertyEdit {
  const FakeSeedCategory& category;
  std::map<std::string, std::vector<std::string>> props;  // by pid
  std::string refusal;

  void Refuse(const std::string& text) {
    // The first refusal wins, so the order of the checks decides which message the client sees.
    if (refusal.empty()) refusal = text;
  }
  // Takes the values of a group of fields "p-<pid>" for the properties of the kind.
  void TakeGroup(const XmlNode& group, bool sale) {
    // A sent group replaces all values of its kind: a property left out of the group ends up
    // without values. Properties of the other kind stay as they were.
    for (const FakeSeedProp& p : category.props)
      if (p.sale == sale) props.erase(p.pid);
    for (const auto& [id, field] : FieldsOf(group.Child("complex-value"))) {
      // rfind at position 0 is a prefix test, so "p-20509" looks up "20509". An id without the
      // prefix, an unknown pid and a property of the other kind are all refused below.
      const FakeSeedProp* p = id.rfind("p-", 0) == 0 ? category.Prop(id.substr(2)) : nullptr;
      if (!p || p->sale != sale) {
        Refuse(std::string(U8(u8"类目中没有属性")) + id);
        continue;
      }
      if (p->kind == Kind::Input) continue;  // typed text, not a value of the catalogue
      for (const std::string& vid : PropertyValues(*field)) Take(*p, vid);
    }
  }
  void Take(const FakeSeedProp& p, const std::string& vid) {
    if (category.ValueName(p.pid, vid).empty()) {
      Refuse(std::string(U8(u8"属性“")) + p.name + U8(u8"”的值") + vid + U8(u8"不存在"));
      return;
    }
    std::vector<std::string>& list = props[p.pid];
    // Repeated values are dropped and the order of first appearance is kept. Apply relies on this
    // when several SKUs share a value.
    if (std::find(list.begin(), list.end(), vid) == list.end()) list.push_back(vid);
  }
  // The SKU table; an old SKU of the same properties keeps its id.
  std::vector<FakeWalkSku> TakeSkus(const XmlNode& field, const FakeWalkItem& old) {
    // Old ids are found by the whole properties text, so an SKU keeps its id only when its pairs
    // and their order are the same.
    std::map<std::string, std::string> ids;
    for (const FakeWalkSku& s : old.skus) ids[s.properties] = s.skuId;
    std::vector<FakeWalkSku> skus;
    int n = 0;
    for (const auto& row : field.children) {
      if (row->name != "complex-values") continue;
      std::map<std::string, const XmlNode*> f = FieldsOf(row.get());
      FakeWalkSku sku;
      std::map<std::string, const XmlNode*> pairs;
      if (auto p = f.find("props"); p != f.end()) pairs = FieldsOf(p->second->Child("complex-value"));
      // The pairs are written in the category's property order, not the row's, so the same choice
      // gives the same properties text however the client orders its fields.
      for (const FakeSeedProp& p : category.props) {
        if (!p.sale) continue;
        std::string vid = Text(pairs, "p-" + p.pid);
        // A row may leave out some sale properties; it is refused below only when it names none.
        if (vid.empty()) continue;
        if (category.ValueName(p.pid, vid).empty()) Refuse(std::string(U8(u8"SKU属性值不存在:")) + p.pid + ":" + vid);
        sku.properties += (sku.properties.empty() ? "" : ";") + p.pid + ":" + vid;
      }
      sku.price = Price(Text(f, "skuPrice"));
      if (sku.properties.empty()) Refuse(U8(u8"SKU缺少销售属性"));
      if (sku.price.empty()) Refuse(U8(u8"SKU价格必须大于0"));
      // atoi turns a missing or non-numeric stock into 0, so a row without stock is accepted as
      // sold out.
      sku.quantity = atoi(Text(f, "skuStock").c_str());
      sku.outerId = Text(f, "skuOuterId");
      sku.barcode = Text(f, "skuBarcode");
      sku.propertiesName = category.NameProps(sku.properties);
      auto id = ids.find(sku.properties);
      // A new id is "41", the item id's last six digits as a number, and the row index: item
      // 123456789012, third row, gives "417890122". n also counts rows that keep their old id.
      sku.skuId = id != ids.end() ? id->second : "41" + std::to_string(old.numIid % 1000000) + std::to_string(n);
      ++n;
      skus.push_back(sku);
    }
    return skus;
  }
  std::string Joined() const {
    std::string out;
    // Walks the category's list because props is sorted by pid text. With the category order 2, 1
    // and the values 2: {7, 8} and 1: {5}, the result is "2:7;2:8;1:5". A pid the category lacks
    // is left out.
    for (const FakeSeedProp& p : category.props) {
      auto it = props.find(p.pid);
      if (it == props.end()) continue;
      for (const std::string& vid : it->second) out += (out.empty() ? "" : ";") + p.pid + ":" + vid;
    }
    return out;
  }
};

std::string DemoSkuXml(const FakeWalkSku& s, long long numIid) {
  return "<sku>" + TextElement("sku_id", s.skuId) + TextElement("num_iid", std::to_string(numIid)) +
         TextElement("properties", s.properties) + TextElement("properties_name", s.propertiesName) +
         TextElement("price", s.price) + TextElement("quantity", std::to_string(s.quantity)) +
         TextElement("outer_id", s.outerId) + TextElement("barcode", s.barcode) + TextElement("created", s.created) +
         TextElement("modified", s.modified) + "</sku>";
}

// Keeps the rule that an item with SKUs has their total stock and their lowest price: 3 pieces at
// 20.00 and 4 at 15.00 give num 7 and price 15.00. An item without SKUs keeps its own num and
// price. Call it after each change to SKU stock, price or count.
void Recount(FakeWalkItem& item) {
  if (item.skus.empty()) return;
  int total = 0;
  const FakeWalkSku* lowest = &item.skus.front();
  for (const FakeWalkSku& s : item.skus) {
    total += s.quantity;
    if (Cents(s.price) < Cents(lowest->price)) lowest = &s;
  }
  item.num = total;
  item.price = lowest->price;
}

bool HasNonAscii(const std::string& text) {
  // The cast matters where char is signed: bytes of 0x80 and above would be negative there and the
  // comparison would fail.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

FakeDemoItems::FakeDemoItems(FakeGateway& gateway, FakeItemWalks& walks, const FakeDemoCatalogue& catalogue)
    : gateway_(gateway), walks_(walks), catalogue_(catalogue) {
  // Registers a method answered wholly by this class. The lambda keeps this, so the object must
  // live as long as the gateway can call it. Several names may share one handler, which then reads
  // the "method" parameter to tell them apart.
  auto own = [this](const char* method, MethodReply (FakeDemoItems::*handler)(const GatewayRequest&)) {
    gateway_.SetMethod(method, [this, handler](FakeGateway&, const GatewayRequest& r) { return (this->*handler)(r); },
                       DemoRule::Needed);
  };
  own("alibaba.item.edit.schema.get", &FakeDemoItems::EditSchema);
  own("alibaba.item.edit.submit", &FakeDemoItems::Edit);
  own("alibaba.item.edit.fastupdate", &FakeDemoItems::Edit);
  own("alibaba.item.publish.distribute.submit", &FakeDemoItems::Publish);
  own("alibaba.item.publish.submit", &FakeDemoItems::Publish);
  own("taobao.item.update", &FakeDemoItems::Update);
  own("taobao.item.quantity.update", &FakeDemoItems::Quantity);
  own("taobao.skus.quantity.update", &FakeDemoItems::Quantity);
  for (const char* method : {"taobao.item.skus.get", "taobao.item.sku.update", "taobao.item.sku.add", "taobao.item.sku.delete"})
    own(method, &FakeDemoItems::Skus);
  own("taobao.picture.pictures.get", &FakeDemoItems::SpacePictures);
  own("taobao.picture.get", &FakeDemoItems::SpacePictures);
  own("taobao.picture.pictures.count", &FakeDemoItems::SpacePictures);
  auto operated = [this](const GatewayRequest& r, MethodReply inner) { return Operated(r, inner); };
  for (const char* method : {"alibaba.item.operate.upshelf", "alibaba.item.operate.downshelf", "alibaba.item.operate.delete"})
    Wrap(method, DemoRule::Needed, operated);
  auto picture = [this](const GatewayRequest& r, MethodReply inner) { return ItemPicture(r, inner); };
  for (const char* method : {"taobao.item.img.upload", "taobao.item.propimg.upload"}) Wrap(method, DemoRule::Needed, picture);
  Wrap("taobao.picture.upload", DemoRule::Needed,
       [this](const GatewayRequest& r, MethodReply inner) { return SpaceUpload(r, inner); });
}

void FakeDemoItems::Wrap(const std::string& method, DemoRule rule,
                         std::function<MethodReply(const GatewayRequest&, MethodReply)> after) {
  // The earlier handler is fetched before SetMethod puts the new one in its place, and is kept
  // inside the new lambda. If there was none, "after" receives an error reply, which the three
  // users here do not take for a success.
  FakeGateway::MethodHandler inner = gateway_.Handler(method, &rule);
  gateway_.SetMethod(method, [inner, after](FakeGateway& g, const GatewayRequest& r) {
    return after(r, inner ? inner(g, r) : MethodReply{FakeGateway::ErrorXml("22", "Invalid method")});
  }, rule);
}

void FakeDemoItems::Serve(const std::string& url, const std::string& bytes) {
  // Only a url under the gateway's own base address can be served; the base is cut off and the
  // rest becomes the resource path. Other urls and empty uploads are ignored.
  std::string base = gateway_.BaseUrl();
  if (url.compare(0, base.size(), base) == 0 && !bytes.empty())
    gateway_.SetResource(url.substr(base.size()), 200, "image/jpeg", bytes);
}

void FakeDemoItems::AddShopFields(FakeWalkItem& item, const std::string& baseUrl) {
  static const std::map<std::string, std::string> kShop = {
      {"stuff_status", "new"},  {"freight_payer", "buyer"}, {"postage_id", "9001"},  {"has_invoice", "false"},
      {"has_warranty", "true"}, {"has_discount", "false"},  {"auto_repost", "true"}, {"valid_thru", "7"},
      {"sell_promise", "true"}, {"newprepay", "1"}};
  // Replaces the whole map, so this has to run before anything else is put into item.more, such as
  // the postage_id that Apply may set.
  item.more = kShop;
  // Derived from the id so that an item shows the same number on each run: id 100 gives 100 % 37 =
  // 26.
  item.more["sold_quantity"] = std::to_string(item.numIid % 37);
  item.more["detail_url"] = baseUrl + "/item.htm?id=" + std::to_string(item.numIid);
}

// Returns the refusal text, or an empty string on success. The changes are made to a copy and out
// is assigned at the very end, so a refused call leaves it untouched. When out lies in the shared
// list, the caller must hold walks_.mutex.
std::string FakeDemoItems::Apply(const std::string& itemParam, const std::string& schema, FakeWalkItem& out) const {
  std::unique_ptr<XmlNode> param = ParseMiniXml(itemParam);
  std::unique_ptr<XmlNode> rules = ParseMiniXml(schema);
  if (!param || param->name != "itemParam" || !rules) return U8(u8"宝贝信息不是有效的XML");
  const FakeSeedCategory* category = catalogue_.Leaf(out.cid);
  if (!category) return U8(u8"类目不存在或不是叶子类目");
  std::map<std::string, std::string> known;
  // A sent field is accepted only if the schema has a top-level field with the same id and the
  // same type; one that fails this refuses the whole call.
  for (const auto& f : rules->children) known[f->Attr("id")] = f->Attr("type");
  std::map<std::string, const XmlNode*> sent;
  for (const auto& f : param->children) {
    std::string id = f->Attr("id");
    auto k = known.find(id);
    if (f->name != "field" || k == known.end() || k->second != f->Attr("type"))
      return std::string(U8(u8"发布规则中没有字段")) + (id.empty() ? f->name : id);
    sent[id] = f.get();
  }
  FakeWalkItem item = out;
  PropertyEdit edit{*category, {}, {}};
  // Starts from the item's present values, so a property group that is not sent keeps what the
  // item has.
  for (const auto& [pid, vid] : Pairs(item.props)) edit.props[pid].push_back(vid);
  // A field that is absent leaves the target alone, while one sent with an empty value clears it.
  // For the title that leads to a refusal further down.
  auto text = [&](const char* id, std::string& target) {
    if (auto it = sent.find(id); it != sent.end()) target = ValueOf(*it->second);
  };
  text("title", item.title);
  text("outerId", item.outerId);
  text("desc", item.desc);
  if (auto it = sent.find("price"); it != sent.end()) {
    item.price = Price(ValueOf(*it->second));
    if (item.price.empty()) edit.Refuse(U8(u8"一口价必须大于0"));
  }
  if (auto it = sent.find("quantity"); it != sent.end()) item.num = atoi(ValueOf(*it->second).c_str());
  if (auto it = sent.find("images"); it != sent.end()) {
    std::map<std::string, const XmlNode*> slots = FieldsOf(it->second->Child("complex-value"));
    std::vector<FakeWalkPicture> pictures;
    // Empty slots are skipped. The id keeps the slot number while the position counts the pictures
    // taken: with images_0 and images_2 filled, the ids are "0" and "2" and the positions 0 and 1.
    for (int i = 0; i < 5; ++i)
      if (std::string url = Text(slots, "images_" + std::to_string(i)); !url.empty())
        pictures.push_back({std::to_string(i), url, "", int(pictures.size())});
    // If all slots are empty the old pictures stay; otherwise the new list replaces them and its
    // first picture becomes the main one.
    if (!pictures.empty()) {
      item.itemImgs = pictures;
      item.picUrl = pictures.front().url;
    }
  }
  if (auto it = sent.find("shopcat"); it != sent.end()) {
    // Sending the field replaces the whole list, so a field without values takes the item out of
    // all its shop categories.
    item.sellerCids.clear();
    for (const std::string& cid : ValuesOf(*it->second)) item.sellerCids += (item.sellerCids.empty() ? "" : ",") + cid;
  }
  if (auto it = sent.find("tbExtractWay"); it != sent.end())
    if (std::string postage = Text(FieldsOf(it->second->Child("complex-value")), "template"); !postage.empty())
      item.more["postage_id"] = postage;
  if (auto it = sent.find("startTime"); it != sent.end()) {
    std::string when = ValueOf(*it->second);
    // "0" puts the item on sale at once; another value leaves it in stock, and an empty one does
    // not touch the status.
    if (!when.empty()) item.approveStatus = when == "0" ? "onsale" : "instock";
  }
  if (auto it = sent.find("catProp"); it != sent.end()) edit.TakeGroup(*it->second, false);
  if (auto it = sent.find("saleProp"); it != sent.end()) edit.TakeGroup(*it->second, true);
  if (auto it = sent.find("sku"); it != sent.end()) {
    // The rows replace the whole SKU list. out still holds the item as it was before this call,
    // which is where TakeSkus finds the old ids.
    item.skus = edit.TakeSkus(*it->second, out);
    if (!item.skus.empty()) {
      // The listed sale values are those of the SKUs.
      for (const FakeSeedProp& p : category->props)
        if (p.sale) edit.props.erase(p.pid);
      // Prop is dereferenced directly because TakeSkus writes only pids of this category. The SKUs
      // "1:5;2:7" and "1:5;2:8" list the values 1: {5} and 2: {7, 8}, whatever the "saleProp"
      // group said.
      for (const FakeWalkSku& s : item.skus)
        for (const auto& [pid, vid] : Pairs(s.properties)) edit.Take(*category->Prop(pid), vid);
    }
  }
  // The check runs on the merged values, so an edit without "catProp" passes on what the item
  // already has, while a new item must send them.
  for (const FakeSeedProp& p : category->props)
    if (p.required && !p.sale && !edit.props.count(p.pid)) edit.Refuse(p.name + U8(u8"为必填属性"));
  if (item.title.empty()) edit.Refuse(U8(u8"宝贝标题不能为空"));
  if (item.picUrl.empty()) edit.Refuse(U8(u8"宝贝主图不能为空"));
  if (!edit.refusal.empty()) return edit.refusal;
  item.props = edit.Joined();
  item.propsName = category->NameProps(item.props);
  // Has to follow the SKU step: for an item with SKUs it overrides the "price" and "quantity"
  // fields taken above.
  Recount(item);
  item.modified = gateway_.PlatformNowText();
  for (FakeWalkSku& s : item.skus) s.modified = item.modified;
  out = item;
  return std::string();
}

MethodReply FakeDemoItems::EditSchema(const GatewayRequest& r) {
  std::string schema;
  {
    std::lock_guard<std::mutex> lock(walks_.mutex);
    const FakeWalkItem* item = walks_.Find(atoll(r.Param("item_id").c_str()));
    if (!item) return NoSuchItem();
    // The schema text is built under the lock because item points into the shared list; the reply
    // is put together after the lock is released.
    schema = catalogue_.EditSchema(*item);
  }
  return {ReplyOf(r.Param("method"), TextElement("result", ItemEsc(schema)))};
}

MethodReply FakeDemoItems::Edit(const GatewayRequest& r) {
  // Held for the whole call: Apply writes through item, while Publish may add to the list and
  // Operated may erase from it.
  std::lock_guard<std::mutex> lock(walks_.mutex);
  FakeWalkItem* item = walks_.Find(atoll(r.Param("item_id").c_str()));
  if (!item) return NoSuchItem();
  std::string refusal = Apply(r.Param("schema"), catalogue_.EditSchema(*item), *item);
  if (!refusal.empty()) return Refused("isv.invalid-parameter:schema", refusal);
  return {ReplyOf(r.Param("method"), TextElement("item_id", std::to_string(item->numIid)))};
}

MethodReply FakeDemoItems::Publish(const GatewayRequest& r) {
  const FakeSeedCategory* category = catalogue_.Leaf(r.Param("cat_id"));
  if (!category) return Refused("isv.invalid-parameter:cat_id", U8(u8"类目不存在或不是叶子类目"));
  FakeWalkItem item;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The id is taken before the schema is checked, so a refused publish uses one up and leaves a
    // gap.
    item.numIid = nextItemId_++;
  }
  item.cid = category->cid;
  // Apply leaves a field that is not sent as it is, so these must be empty for its checks and the
  // result to reflect only what the client sent.
  item.title.clear();
  item.price.clear();
  item.props.clear();
  item.propsName.clear();
  item.desc.clear();
  // Before Apply, because it overwrites item.more and would lose the postage template chosen in
  // the schema.
  AddShopFields(item, gateway_.BaseUrl());
  std::string refusal = Apply(r.Param("schema"), catalogue_.PublishSchema(*category), item);
  if (!refusal.empty()) return Refused("isv.invalid-parameter:schema", refusal);
  item.listTime = item.modified;
  // The negative offset asks for a time seven days (604800 seconds) later, in line with the
  // "valid_thru" of 7 in AddShopFields.
  item.delistTime = TimeBefore(item.listTime, -7 * 86400);
  if (item.approveStatus == "instock") item.banner = "never_on_shelf";
  item.nick = catalogue_.Seed().nick;
  {
    // The item joins the list only when complete, so other handlers cannot see it half filled.
    // mutex_ was released earlier, so the two locks are not held together.
    std::lock_guard<std::mutex> lock(walks_.mutex);
    walks_.items.push_back(item);
  }
  return {ReplyOf(r.Param("method"), TextElement("item_id", std::to_string(item.numIid)) +
                                         TextElement("market", r.Param("market")))};
}

MethodReply FakeDemoItems::Update(const GatewayRequest& r) {
  std::lock_guard<std::mutex> lock(walks_.mutex);
  FakeWalkItem* item = walks_.Find(atoll(r.Param("num_iid").c_str()));
  if (!item) return NoSuchItem();
  // An empty parameter counts as not sent, so this method cannot clear a text.
  if (!r.Param("title").empty()) item->title = r.Param("title");
  if (!r.Param("desc").empty()) item->desc = r.Param("desc");
  if (!r.Param("outer_id").empty()) item->outerId = r.Param("outer_id");
  // With SKUs, num and price are derived by Recount, so the parameters are ignored for such an
  // item.
  if (!r.Param("num").empty() && item->skus.empty()) item->num = atoi(r.Param("num").c_str());
  if (!r.Param("price").empty() && item->skus.empty()) {
    std::string price = Price(r.Param("price"));
    if (price.empty()) return Refused("isv.invalid-parameter:price", U8(u8"一口价必须大于0"));
    item->price = price;
  }
  item->modified = gateway_.PlatformNowText();
  return {ReplyOf(r.Param("method"), "<item>" + TextElement("num_iid", std::to_string(item->numIid)) +
                                         TextElement("modified", item->modified) + "</item>")};
}

MethodReply FakeDemoItems::Quantity(const GatewayRequest& r) {
  std::lock_guard<std::mutex> lock(walks_.mutex);
  FakeWalkItem* item = walks_.Find(atoll(r.Param("num_iid").c_str()));
  if (!item) return NoSuchItem();
  bool add = r.Param("type") == "2";
  // Type "2" adds the quantity, which may be negative; otherwise it replaces the stock. The result
  // stops at 0: stock 5 with -8 added gives 0, not -3.
  auto set = [add](int& target, int quantity) { target = std::max(0, add ? target + quantity : quantity); };
  auto sku = [&](const std::string& key, bool byOuterId) -> FakeWalkSku* {
    for (FakeWalkSku& s : item->skus)
      if ((byOuterId ? s.outerId : s.skuId) == key) return &s;
    return nullptr;
  };
  if (r.Param("method") == "taobao.item.quantity.update") {
    // sku_id takes precedence over outer_id, and the lookup below must compare the matching field.
    std::string key = r.Param("sku_id").empty() ? r.Param("outer_id") : r.Param("sku_id");
    int quantity = atoi(r.Param("quantity").c_str());
    if (key.empty() || item->skus.empty()) {
      set(item->num, quantity);
    } else if (FakeWalkSku* s = sku(key, r.Param("sku_id").empty())) {
      set(s->quantity, quantity);
    } else {
      return Refused("isv.invalid-parameter:sku_id", U8(u8"SKU不存在"));
    }
  } else {
    // The list by SKU id takes precedence over the one by outer id. Both have the form
    // "key:quantity;...", which is why Pairs can read them.
    bool byOuterId = r.Param("skuid_quantities").empty();
    std::string list = byOuterId ? r.Param("outerid_quantities") : r.Param("skuid_quantities");
    for (const auto& [key, quantity] : Pairs(list)) {
      FakeWalkSku* s = sku(key, byOuterId);
      if (!s) return Refused("isv.invalid-parameter:skuid_quantities", U8(u8"SKU不存在"));
      set(s->quantity, atoi(quantity.c_str()));
    }
  }
  Recount(*item);
  item->modified = gateway_.PlatformNowText();
  std::string skus;
  for (const FakeWalkSku& s : item->skus) skus += DemoSkuXml(s, item->numIid);
  return {ReplyOf(r.Param("method"), "<item>" + TextElement("num_iid", std::to_string(item->numIid)) +
                                         TextElement("num", std::to_string(item->num)) +
                                         TextElement("modified", item->modified) +
                                         (skus.empty() ? "" : "<skus list=\"true\">" + skus + "</skus>") + "</item>")};
}

MethodReply FakeDemoItems::Skus(const GatewayRequest& r) {
  std::string method = r.Param("method");
  std::lock_guard<std::mutex> lock(walks_.mutex);
  if (method == "taobao.item.skus.get") {
    std::string skus;
    std::stringstream ids(r.Param("num_iids"));
    std::string id;
    // Ids that are not found are passed over without an error, so the reply may cover fewer items
    // than were asked for.
    while (std::getline(ids, id, ','))
      if (const FakeWalkItem* item = walks_.Find(atoll(id.c_str())))
        for (const FakeWalkSku& s : item->skus) skus += DemoSkuXml(s, item->numIid);
    return {ReplyOf(method, "<skus list=\"true\">" + skus + "</skus>")};
  }
  FakeWalkItem* item = walks_.Find(atoll(r.Param("num_iid").c_str()));
  if (!item) return NoSuchItem();
  const FakeSeedCategory* category = catalogue_.Leaf(item->cid);
  std::string properties = r.Param("properties");
  // The text must match exactly, including the order of the pairs; "1:5;2:7" does not find
  // "2:7;1:5".
  auto found = std::find_if(item->skus.begin(), item->skus.end(),
                            [&](const FakeWalkSku& s) { return s.properties == properties; });
  if (method == "taobao.item.sku.add") {
    if (found != item->skus.end()) return Refused("isv.invalid-parameter:properties", U8(u8"该SKU已存在"));
    FakeWalkSku sku;
    sku.properties = properties;
    sku.propertiesName = category ? category->NameProps(properties) : std::string();
    if (sku.propertiesName.empty()) return Refused("isv.invalid-parameter:properties", U8(u8"SKU属性值不存在"));
    // The prefix "42" keeps these ids apart from the "41" ids of TakeSkus. The last part is the
    // SKU count before the new one is added.
    sku.skuId = "42" + std::to_string(item->numIid % 1000000) + std::to_string(item->skus.size());
    item->skus.push_back(sku);
    // push_back may move the vector's elements, so found is set anew. The new SKU then goes on to
    // the common code below, which fills in its stock, price and outer id.
    found = item->skus.end() - 1;
  } else if (found == item->skus.end()) {
    return Refused("isv.invalid-parameter:properties", U8(u8"SKU不存在"));
  }
  if (method == "taobao.item.sku.delete") {
    // Copied first because erase invalidates found, and the reply still has to describe the
    // deleted SKU.
    FakeWalkSku gone = *found;
    item->skus.erase(found);
    Recount(*item);
    return {ReplyOf(method, DemoSkuXml(gone, item->numIid))};
  }
  if (!r.Param("quantity").empty()) found->quantity = atoi(r.Param("quantity").c_str());
  if (!r.Param("price").empty()) {
    std::string price = Price(r.Param("price"));
    if (price.empty()) return Refused("isv.invalid-parameter:price", U8(u8"SKU价格必须大于0"));
    found->price = price;
  }
  if (!r.Param("outer_id").empty()) found->outerId = r.Param("outer_id");
  found->modified = item->modified = gateway_.PlatformNowText();
  FakeWalkSku changed = *found;
  Recount(*item);
  return {ReplyOf(method, DemoSkuXml(changed, item->numIid))};
}

MethodReply FakeDemoItems::Operated(const GatewayRequest& r, MethodReply inner) {
  std::string method = r.Param("method");
  std::lock_guard<std::mutex> lock(walks_.mutex);
  // Compares the ids as text, so the parameter must be written exactly as the number is. An
  // iterator is needed here because a delete erases through it.
  auto it = std::find_if(walks_.items.begin(), walks_.items.end(),
                         [&](const FakeWalkItem& w) { return std::to_string(w.numIid) == r.Param("item_id"); });
  if (it == walks_.items.end()) return NoSuchItem();
  // The list follows the earlier handler's answer: without its success result the reply is passed
  // on and the item stays unchanged.
  if (inner.xml.find("<result>success</result>") == std::string::npos) return inner;
  std::string now = gateway_.PlatformNowText();
  if (method == "alibaba.item.operate.delete") {
    walks_.items.erase(it);
  } else if (method == "alibaba.item.operate.upshelf") {
    it->approveStatus = "onsale";
    it->banner.clear();
    it->listTime = now;
    it->delistTime = TimeBefore(now, -7 * 86400);
  } else {
    it->approveStatus = "instock";
    it->banner = "off_shelf";
    it->delistTime = now;
  }
  // After a delete the iterator is invalid and must not be used.
  if (method != "alibaba.item.operate.delete") it->modified = now;
  return inner;
}

MethodReply FakeDemoItems::ItemPicture(const GatewayRequest& r, MethodReply inner) {
  std::string url = TextBetween(inner.xml, "<url>", "</url>"), id = TextBetween(inner.xml, "<id>", "</id>");
  auto file = r.files.find("image");
  // An error reply has no url, so a refused upload goes back unchanged here.
  if (url.empty() || file == r.files.end()) return inner;
  Serve(url, file->second);
  std::lock_guard<std::mutex> lock(walks_.mutex);
  FakeWalkItem* item = walks_.Find(atoll(r.Param("num_iid").c_str()));
  if (!item) return inner;
  std::vector<FakeWalkPicture>& list = r.Param("method") == "taobao.item.propimg.upload" ? item->propImgs : item->itemImgs;
  int position = atoi(r.Param("position").c_str());
  bool major = r.Param("is_major") == "true";
  // The main picture takes position 0 whatever the request says, so it replaces the plain picture
  // already there.
  if (major) position = 0;
  // A picture is replaced when the id is the same, or when neither has properties and the
  // positions agree: a second plain upload to position 2 leaves one picture there. A picture with
  // properties is replaced only by its id.
  auto same = std::find_if(list.begin(), list.end(), [&](const FakeWalkPicture& p) {
    return p.id == id || (p.properties.empty() && r.Param("properties").empty() && p.position == position);
  });
  FakeWalkPicture picture{id, url, r.Param("properties"), position};
  if (same != list.end())
    *same = picture;
  else
    list.push_back(picture);
  if (major) item->picUrl = url;
  item->modified = gateway_.PlatformNowText();
  return inner;
}

MethodReply FakeDemoItems::SpaceUpload(const GatewayRequest& r, MethodReply inner) {
  SpacePicture p;
  p.id = TextBetween(inner.xml, "<picture_id>", "</picture_id>");
  p.url = TextBetween(inner.xml, "<picture_path>", "</picture_path>");
  auto file = r.files.find("img");
  if (p.id.empty() || p.url.empty() || file == r.files.end()) return inner;
  Serve(p.url, file->second);
  p.categoryId = r.Param("picture_category_id");
  p.title = r.Param("image_input_title").empty() ? r.Param("title") : r.Param("image_input_title");
  // Only the size is kept in the picture space; the bytes themselves went to the gateway through
  // Serve.
  p.bytes = file->second.size();
  p.created = gateway_.PlatformNowText();
  std::lock_guard<std::mutex> lock(mutex_);
  space_.push_back(p);
  return inner;
}

MethodReply FakeDemoItems::SpacePictures(const GatewayRequest& r) {
  std::string method = r.Param("method"), category = r.Param("picture_category_id");
  // A missing, non-numeric or negative page number becomes 1. The page size is 40 when not sent
  // and at least 1 otherwise, so a page is never empty by its size alone.
  int pageNo = std::max(1, atoi(r.Param("page_no").c_str()));
  int pageSize = r.Param("page_size").empty() ? 40 : std::max(1, atoi(r.Param("page_size").c_str()));
  // Matches are copied out so that the lock is not held while the XML is built.
  std::vector<SpacePicture> picked;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SpacePicture& p : space_)
      if ((category.empty() || p.categoryId == category) &&
          (r.Param("picture_id").empty() || p.id == r.Param("picture_id")))
        picked.push_back(p);
  }
  if (method == "taobao.picture.pictures.count")
    return {ReplyOf(method, TextElement("totals", std::to_string(picked.size())))};
  std::string list;
  // Page 2 of size 40 covers the indexes 40 to 79. A page past the end gives an empty list while
  // totalResults still tells the full count. The casts come before the multiplication so that
  // large parameters do not overflow int.
  for (size_t i = size_t(pageNo - 1) * size_t(pageSize); i < picked.size() && i < size_t(pageNo) * size_t(pageSize); ++i) {
    const SpacePicture& p = picked[i];
    list += "<picture>" + TextElement("client_type", "client:computer") + TextElement("created", p.created) +
            TextElement("deleted", "unDeleted") + TextElement("modified", p.created) +
            TextElement("picture_category_id", p.categoryId) + TextElement("picture_id", p.id) +
            TextElement("picture_path", p.url) + TextElement("pixel", "240x240") + TextElement("referenced", "false") +
            TextElement("sizes", std::to_string(p.bytes)) + TextElement("status", "pass") +
            TextElement("title", p.title) + "</picture>";
  }
  return {ReplyOf(method, "<pictures list=\"true\">" + list + "</pictures>" +
                              TextElement("totalResults", std::to_string(picked.size())))};
}

MethodReply FakeDemoItems::InChinese(MethodReply reply) {
  if (reply.xml.find("<error_response>") == std::string::npos) return reply;
  std::string subCode = TextBetween(reply.xml, "<sub_code>", "</sub_code>");
  std::string subMsg = TextBetween(reply.xml, "<sub_msg>", "</sub_msg>");
  // Replies without a sub code, and those whose message already has non-ASCII text, such as the
  // Chinese refusals of this file, pass through unchanged.
  if (subCode.empty() || HasNonAscii(subMsg)) return reply;
  // The keys are prefixes because a sub code may carry a detail after a colon, as in
  // "isv.item-not-exist:invalid-numIid-or-iid". A code that matches none keeps its message.
  static const std::pair<const char*, const char*> kTexts[] = {
      {"isv.item-not-exist", U8(u8"商品不存在或已被删除")},
      {"isv.item-is-delete", U8(u8"宝贝已删除")},
      {"isv.secret-not-exist", U8(u8"秘钥不存在")},
      {"isv.refresh-token-invalid", U8(u8"refresh_token无效或已过期，请重新授权")},
      {"isv.pictureServiceClient-service-error:PICTURE_OVER_AVAILSPACE", U8(u8"图片空间容量不足")},
      {"isp.top-remote-connection-timeout", U8(u8"系统超时")},
      {"isp.system-service-error", U8(u8"系统繁忙，请稍后再试")},
      {"isv.invalid-parameter", U8(u8"参数错误")},
  };
  std::string text;
  for (const auto& [prefix, chinese] : kTexts)
    if (subCode.rfind(prefix, 0) == 0) {
      text = chinese;
      break;
    }
  if (text.empty()) return reply;
  // For a bad parameter the detail names the parameter, so it is kept:
  // "isv.invalid-parameter:cat_id" ends in ":cat_id" after the Chinese text.
  size_t colon = subCode.find(':');
  if (subCode.rfind("isv.invalid-parameter", 0) == 0 && colon != std::string::npos)
    text += ":" + subCode.substr(colon + 1);
  std::string element = "<sub_msg>" + ItemEsc(text) + "</sub_msg>";
  size_t at = reply.xml.find("<sub_msg>");
  // An existing message is replaced together with its tags, the 10 being the length of
  // "</sub_msg>". If there is none, the element goes right after "</sub_code>", which is 11
  // characters long.
  if (at != std::string::npos)
    reply.xml.replace(at, reply.xml.find("</sub_msg>", at) + 10 - at, element);
  else
    reply.xml.insert(reply.xml.find("</sub_code>") + 11, element);
  return reply;
}

}  // namespace fakes
