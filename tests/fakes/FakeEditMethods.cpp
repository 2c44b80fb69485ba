/*
 * Answers edit-schema and edit calls for items held in a map. EditSchema writes an item's current
 * values as XML, and Apply regenerates that same schema to decide which fields an itemParam may
 * carry, so a field added to the schema is accepted at once but stored only when Apply handles it
 * too. Submit logs the edit, serves an aimed reply if one matches, edits a copy of the item and
 * stores it on success. One mutex covers the items, queued schemas, aimed replies and log;
 * EditSchema and Apply take no lock, so the handlers hold it around them.
 */
#include "tests/fakes/FakeEditMethods.h"

#include "tests/fakes/FakeMiniXml.h"
#include "tests/fakes/FakeReplyXml.h"

#include <functional>

namespace fakes {

namespace {

const char kSchemaGet[] = "alibaba.item.edit.schema.get";
const char kEditSubmit[] = "alibaba.item.edit.submit";
const char kFastUpdate[] = "alibaba.item.edit.fastupdate";
const char kItemUpdate[] = "taobao.item.update";
// Cut off inside a start tag, so it is not well-formed XML.
const char kBrokenSchema[] = "<itemRule><field id=";

std::string EditEsc(const std::string& text) { return FakeGateway::XmlEscape(text); }

// The id doubles as the display name. `inner` goes in as raw markup, so callers must escape any
// text in it first, as EditValue does.
std::string Field(const std::string& id, const std::string& type, const std::string& inner = "") {
  return "<field id=\"" + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
}

// An empty text still gives a value element, so the field reads as present but blank; callers that
// want no value leave the call out.
std::string EditValue(const std::string& text) { return "<value>" + EditEsc(text) + "</value>"; }

std::string InputOf(const std::string& id, const std::string& value) { return Field(id, "input", EditValue(value)); }

// The ids each form knows, with the type the itemParam must give them; the ones the fake
// keeps come first in the schema with their values.
struct Form {
  // `image` is a prefix: the slot number is appended, so "images_" gives images_0 to images_4. The
  // other members are complete ids.
  const char *title, *outerId, *images, *image, *desc, *shopCats, *skuPrice, *skuQuantity, *skuOuterId;
  // Apply accepts these fields but stores nothing for them, and the schema lists them without a
  // value.
  std::vector<std::pair<const char*, const char*>> others;
};

const Form& FormOf(bool tmall) {
  static const Form kTaobao{"title",
                            "outerId",
                            "images",
                            "images_",
                            "desc",
                            "shopcat",
                            "skuPrice",
                            "skuStock",
                            "skuOuterId",
                            {{"stuffStatus", "singleCheck"},
                             {"item_type", "singleCheck"},
                             {"catProp", "complex"},
                             {"saleProp", "complex"},
                             {"customize", "complex"},
                             {"globalStock", "complex"},
                             {"departurePlace", "singleCheck"},
                             {"barcode", "input"},
                             {"wirelessDesc", "input"},
                             {"subStock", "singleCheck"},
                             {"tbExtractWay", "complex"},
                             {"invoice", "singleCheck"},
                             {"warranty", "singleCheck"},
                             {"sellPromise", "singleCheck"},
                             {"sevenDaySupport", "singleCheck"},
                             {"sevenDayOptional", "singleCheck"},
                             {"startTime", "singleCheck"},
                             {"locationType", "singleCheck"},
                             {"location", "complex"},
                             {"auctionPoint", "input"}}};
  static const Form kTmall{"title",
                           "outer_id",
                           "item_images",
                           "item_image_",
                           "description",
                           "seller_cids",
                           "sku_price",
                           "sku_quantity",
                           "sku_outerId",
                           {{"sub_stock", "singleCheck"},
                            {"has_invoice", "singleCheck"},
                            {"has_warranty", "singleCheck"},
                            {"sell_promise", "singleCheck"}}};
  return tmall ? kTmall : kTaobao;
}

// The result points into the parsed tree and is valid only while that tree lives.
const XmlNode* FirstChild(const XmlNode& n, const char* name) { return n.Child(name); }

// A field without a value element and one with an empty value both give "", so sending a title
// field with no value blanks the stored title.
std::string ValueText(const XmlNode& field) {
  const XmlNode* v = FirstChild(field, "value");
  return v ? v->text : std::string();
}

// The input values of a complex value's fields, nested ones included, by field id.
void Flatten(const XmlNode& complexValue, std::map<std::string, std::string>& out) {
  for (const auto& f : complexValue.children) {
    if (f->name != "field") continue;
    // Nested fields land in the same flat map: a "props" field holding p-1627207 adds the key
    // p-1627207 and no key "props". When an id occurs twice the later value wins.
    if (const XmlNode* inner = FirstChild(*f, "complex-value"))
      Flatten(*inner, out);
    else
      out[f->Attr("id")] = ValueText(*f);
  }
}

std::string ThreeToFourField(const FakeOnlineItem& item) {
  // Without this field in the schema, Apply refuses an itemParam that sends threeToFourImages for
  // such an item.
  if (item.tmall || item.threeToFour.empty()) return std::string();
  std::string fields, values;
  // Five slots are always declared, but only those with a picture get a value: two pictures give
  // five fields and two values.
  for (int i = 0; i < 5; ++i) {
    std::string id = "threeToFourImages_" + std::to_string(i);
    fields += Field(id, "input");
    if (i < int(item.threeToFour.size())) values += InputOf(id, item.threeToFour[size_t(i)]);
  }
  return Field("threeToFourImages", "complex", "<fields>" + fields + "</fields><complex-value>" + values + "</complex-value>");
}

}  // namespace

FakeEditMethods::FakeEditMethods(FakeGateway& gateway) {
  gateway.SetMethod(
      kSchemaGet, [this](FakeGateway&, const GatewayRequest& r) { return Schema(r); },
      FakeGateway::SessionRule::Needed);
  // Both methods share one handler, which reads the method name from the request to name its
  // reply.
  for (const char* method : {kEditSubmit, kFastUpdate})
    gateway.SetMethod(
        method, [this](FakeGateway&, const GatewayRequest& r) { return Submit(r); }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod(
      kItemUpdate, [this](FakeGateway&, const GatewayRequest& r) { return UpdateTitle(r); },
      FakeGateway::SessionRule::Needed);
  gateway.SetPage("/json/echo", [](FakeGateway&, const GatewayRequest& r) {
    std::string headers;
    for (const auto& [name, value] : r.headers)
      headers += (headers.empty() ? "" : ",") + std::string("\"") + name + "\":\"" + value + "\"";
    std::string body;
    // Quotes and backslashes get a backslash in front, so a body of {"a":1} comes back inside the
    // JSON string as {\"a\":1}.
    for (char c : r.rawBody) body += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    HttpReply reply;
    reply.contentType = "application/json";
    reply.body = "{\"method\":\"" + r.httpMethod + "\",\"body\":\"" + body + "\",\"headers\":{" + headers + "}}";
    return reply;
  });
}

void FakeEditMethods::SetItem(const FakeOnlineItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the stored item as a whole; fields left at their defaults overwrite earlier values.
  items_[item.numIid] = item;
}

FakeOnlineItem FakeEditMethods::Item(const std::string& numIid) const {
  // The item is returned by value, so the caller can read it after the lock is gone while later
  // edits go on.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(numIid);
  return it == items_.end() ? FakeOnlineItem{} : it->second;
}

// Serves both as the reply of the schema method and as the list Apply checks against, so changing
// an id or type here also changes which edits are accepted.
std::string FakeEditMethods::EditSchema(const FakeOnlineItem& item) {
  const Form& form = FormOf(item.tmall);
  std::string imageFields, imageValues;
  for (int i = 0; i < 5; ++i) {
    std::string id = form.image + std::to_string(i);
    imageFields += Field(id, "input");
    // Pictures past the fifth stay stored but do not show in the schema.
    if (i < int(item.pictures.size())) imageValues += InputOf(id, item.pictures[size_t(i)]);
  }
  std::string cats;
  for (const std::string& cat : item.shopCats) cats += EditValue(cat);
  std::string skuValues;
  // Each SKU becomes one complex-values element. Its fields are written flat and in id order,
  // since the nesting was dropped when they were stored.
  for (const auto& sku : item.skus) {
    std::string fields;
    for (const auto& [id, value] : sku) fields += InputOf(id, value);
    skuValues += "<complex-values>" + fields + "</complex-values>";
  }
  std::string fields =
      InputOf(form.title, item.title) + InputOf("price", item.price) + InputOf("quantity", item.quantity) +
      InputOf(form.outerId, item.outerId) +
      Field(form.images, "complex",
            "<fields>" + imageFields + "</fields><complex-value>" + imageValues + "</complex-value>") +
      InputOf(form.desc, item.desc) +
      Field(form.shopCats, "multiCheck", cats.empty() ? "" : "<values>" + cats + "</values>") +
      Field("sku", "multiComplex",
            "<fields>" + Field(item.tmall ? "sku_id" : "skuId", "input") + Field(form.skuPrice, "input") +
                Field(form.skuQuantity, "input") +
                Field(form.skuOuterId, "input") +
                Field("props", "complex", "<fields>" + Field("p-1627207", "singleCheck") + "</fields>") + "</fields>" +
                skuValues) +
      Field("imageVideoType", "singleCheck", item.videoType.empty() ? "" : EditValue(item.videoType)) +
      InputOf("imageVideo", item.video) +
      Field("deliveryTimeType", "singleCheck", item.deliveryTimeType.empty() ? "" : EditValue(item.deliveryTimeType)) +
      Field("tbDeliveryTime", "singleCheck", item.deliveryTime.empty() ? "" : EditValue(item.deliveryTime));
  // Declared with their type only, which is what Apply needs to let them through.
  for (const auto& [id, type] : form.others) fields += Field(id, type);
  fields += ThreeToFourField(item);
  return item.tmall ? "<itemSchema>" + fields + "</itemSchema>" : "<itemRule>" + fields + "</itemRule>";
}

void FakeEditMethods::PushEmptySchema(int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each entry stands for one schema request. Empty and broken ones share the queue, so they come
  // out in the order they were pushed.
  for (int i = 0; i < times; ++i) brokenSchemas_.push_back("");
}

void FakeEditMethods::PushBrokenSchema(int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < times; ++i) brokenSchemas_.push_back(kBrokenSchema);
}

void FakeEditMethods::RefuseWhen(const std::string& text, const GatewayFault& fault, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // `times` must be at least 1, because Submit counts it down and drops the entry on reaching 0.
  aimed_.push_back({text, fault, false, times});
}

void FakeEditMethods::OmitItemIdWhen(const std::string& text, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The fault here is a placeholder; the flag makes Submit skip it and go on with the edit.
  aimed_.push_back({text, GatewayFault{}, true, times});
}

std::vector<FakeEditMethods::Edit> FakeEditMethods::Edits() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return edits_;
}

MethodReply FakeEditMethods::Schema(const GatewayRequest& r) {
  std::string method = r.Param("method");
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(r.Param("item_id"));
  // An unknown item is refused before the queue is looked at, so such a request uses up no queued
  // schema.
  if (it == items_.end())
    return {FakeGateway::ErrorXml("15", "Remote service error", "isv.item-not-exist", "item not found")};
  std::string schema = EditSchema(it->second);
  if (!brokenSchemas_.empty()) {
    schema = brokenSchemas_.front();
    brokenSchemas_.erase(brokenSchemas_.begin());
  }
  // The schema is itself XML, so it is escaped to travel as the text of the result element; the
  // reader has to parse it a second time.
  return {ReplyOf(method, TextElement("result", EditEsc(schema)))};
}

std::string FakeEditMethods::Apply(FakeOnlineItem& item, const std::string& itemParam) const {
  std::unique_ptr<XmlNode> param = ParseMiniXml(itemParam);
  // Text that does not parse and a wrong root element are reported alike, under the name of the
  // expected root.
  if (!param || param->name != "itemParam") return "itemParam";
  std::unique_ptr<XmlNode> schema = ParseMiniXml(EditSchema(item));
  std::map<std::string, std::string> known;
  for (const auto& f : schema->children) known[f->Attr("id")] = f->Attr("type");
  const Form& form = FormOf(item.tmall);
  // The whole itemParam is checked before any value is written. Only top-level fields are
  // compared; ids inside complex values are not. A price sent with type "complex" returns "price",
  // and an element without an id returns its tag name.
  for (const auto& f : param->children) {
    std::string id = f->Attr("id");
    auto it = known.find(id);
    if (f->name != "field" || it == known.end() || it->second != f->Attr("type")) return id.empty() ? f->name : id;
  }
  // Maps each plain field to the member it fills. The ids that differ between the two forms come
  // from the item's own form.
  std::map<std::string, std::string*> texts = {{form.title, &item.title},
                                               {"price", &item.price},
                                               {"quantity", &item.quantity},
                                               {form.outerId, &item.outerId},
                                               {form.desc, &item.desc},
                                               {"imageVideoType", &item.videoType},
                                               {"imageVideo", &item.video},
                                               {"deliveryTimeType", &item.deliveryTimeType},
                                               {"tbDeliveryTime", &item.deliveryTime}};
  // Fields missing from the itemParam keep their stored value; those present replace it.
  for (const auto& f : param->children) {
    std::string id = f->Attr("id");
    if (auto t = texts.find(id); t != texts.end()) {
      *t->second = ValueText(*f);
    } else if (id == form.images) {
      // Cleared first, so a field without a value removes all pictures. Blank entries are skipped
      // and later ones move up: a, blank, b is stored as a, b.
      item.pictures.clear();
      if (const XmlNode* value = FirstChild(*f, "complex-value"))
        for (const auto& p : value->children)
          if (std::string url = ValueText(*p); !url.empty()) item.pictures.push_back(url);
    } else if (id == "threeToFourImages") {
      // Unlike the main pictures, blank entries are kept here, so each picture holds its slot.
      item.threeToFour.clear();
      if (const XmlNode* value = FirstChild(*f, "complex-value"))
        for (const auto& p : value->children) item.threeToFour.push_back(ValueText(*p));
    } else if (id == form.shopCats) {
      item.shopCats.clear();
      if (const XmlNode* values = FirstChild(*f, "values"))
        for (const auto& v : values->children) item.shopCats.push_back(v->text);
    } else if (id == "sku") {
      // The sent SKUs replace the whole list; one that is left out is gone afterwards.
      item.skus.clear();
      for (const auto& v : f->children) {
        // The sku field may also hold other children, such as its field declarations, which are no
        // SKUs.
        if (v->name != "complex-values") continue;
        item.skus.emplace_back();
        Flatten(*v, item.skus.back());
      }
    }
  }
  return std::string();
}

MethodReply FakeEditMethods::Submit(const GatewayRequest& r) {
  std::string method = r.Param("method");
  std::string itemParam = r.Param("schema");
  std::lock_guard<std::mutex> lock(mutex_);
  // Logged before any check, so Edits also shows calls for unknown items and refused ones.
  edits_.push_back({method, r.params});
  auto it = items_.find(r.Param("item_id"));
  if (it == items_.end())
    return {FakeGateway::ErrorXml("15", "Remote service error", "isv.item-not-exist", "item not found")};
  bool omitItemId = false;
  for (auto a = aimed_.begin(); a != aimed_.end(); ++a) {
    if (itemParam.find(a->text) == std::string::npos) continue;
    // Copied because the erase below destroys the entry. The loop is left either way after a
    // match, so the iterator is not used again.
    Aimed aimed = *a;
    if (--a->times == 0) aimed_.erase(a);
    // Only the fault's four error texts count here; its kind is not looked at.
    if (!aimed.omitItemId)
      return {FakeGateway::ErrorXml(aimed.fault.code, aimed.fault.msg, aimed.fault.subCode, aimed.fault.subMsg)};
    // The edit is still applied; only the reply lacks the id. One aimed entry serves one edit,
    // hence the break.
    omitItemId = true;
    break;
  }
  // Apply works on a copy, so the stored item changes only after it has reported success.
  FakeOnlineItem edited = it->second;
  std::string bad = Apply(edited, itemParam);
  if (!bad.empty())
    return {FakeGateway::ErrorXml("15", "Remote service error", "isv.invalid-parameter:" + bad,
                                  "field " + bad + " refused")};
  it->second = edited;
  std::string inner =
      omitItemId ? TextElement("modified", "2026-01-02 10:00:00") : TextElement("item_id", edited.numIid);
  return {ReplyOf(method, inner)};
}

MethodReply FakeEditMethods::UpdateTitle(const GatewayRequest& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  edits_.push_back({r.Param("method"), r.params});
  auto it = items_.find(r.Param("num_iid"));
  if (it == items_.end())
    return {FakeGateway::ErrorXml("15", "Remote service error", "isv.item-not-exist", "item not found")};
  // A missing or empty title leaves the item as it is and still answers success.
  if (!r.Param("title").empty()) it->second.title = r.Param("title");
  return {ReplyOf(r.Param("method"), "<item>" + TextElement("num_iid", it->second.numIid) +
                                         TextElement("url", "https://item.fake.example/" + it->second.numIid) +
                                         "</item>")};
}

}  // namespace fakes
