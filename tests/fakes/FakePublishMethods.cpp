#include "tests/fakes/FakePublishMethods.h"

#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeMiniXml.h"
#include "tests/fakes/FakeReplyXml.h"

#include <cctype>
#include <memory>
#include <set>

namespace fakes {

namespace {

const char kDistributeSubmit[] = "alibaba.item.publish.distribute.submit";

using Node = XmlNode;

std::string Attr(const Node& n, const char* key) { return n.Attr(key); }

bool IsRequired(const Node& field) {
  for (const auto& c : field.children)
    if (c->name == "rules")
      for (const auto& rule : c->children)
        if (Attr(*rule, "name") == "requiredRule" && Attr(*rule, "value") == "true") return true;
  return false;
}

std::string PublishField(const std::string& id, const std::string& type, bool required = false,
                  const std::string& inner = "") {
  std::string rules = required ? "<rules><rule name=\"requiredRule\" value=\"true\"/></rules>" : "";
  return "<field id=\"" + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + rules + inner + "</field>";
}

// The text value of a top-level field of an itemParam, empty when it has none.
std::string FieldValue(const std::string& itemParam, const std::string& id) {
  std::unique_ptr<Node> param = ParseMiniXml(itemParam);
  if (!param) return std::string();
  for (const auto& f : param->children) {
    if (f->name != "field" || Attr(*f, "id") != id) continue;
    for (const auto& c : f->children)
      if (c->name == "value") return c->text;
  }
  return std::string();
}

}  // namespace

std::string FakeJpeg(int width, int height, int index) {
  const double grey[3] = {200, 200, 200};
  const double colour[3] = {double(40 * (index % 6)), 90, double(255 - 30 * (index % 8))};
  return JpegWithBox(width, height, grey, colour, width / 4, height / 4, width / 2, height / 2);
}

FakePublishMethods::FakePublishMethods(FakeGateway& gateway) : gateway_(gateway) {
  gateway.SetMethod(kDistributeSubmit, [this](FakeGateway&, const GatewayRequest& r) { return HandleSubmit(r); },
                    FakeGateway::SessionRule::Needed);
}

FakePublishMethods::~FakePublishMethods() {
  std::lock_guard<std::mutex> lock(mutex_);
  closing_ = true;
  gate_.notify_all();
}

void FakePublishMethods::SetCategorySchema(const std::string& catId, const std::string& schema) {
  std::lock_guard<std::mutex> lock(mutex_);
  schemas_[catId] = schema;
}

std::string FakePublishMethods::OrdinaryShopSchema() {
  std::string images;
  for (int i = 0; i < 5; ++i) images += PublishField("images_" + std::to_string(i), "input");
  std::string fields =
      PublishField("stuffStatus", "singleCheck") + PublishField("item_type", "singleCheck") + PublishField("title", "input", true) +
      PublishField("catProp", "complex", false, "<fields>" + PublishField("p-20000", "singleCheck") + "</fields>") +
      PublishField("saleProp", "complex", false, "<fields>" + PublishField("p-1627207", "multiCheck") + "</fields>") +
      PublishField("sku", "multiComplex") + PublishField("customize", "complex") + PublishField("globalStock", "complex") +
      PublishField("departurePlace", "singleCheck") + PublishField("price", "input", true) + PublishField("quantity", "input") +
      PublishField("outerId", "input") + PublishField("barcode", "input") + PublishField("images", "complex", true, "<fields>" + images + "</fields>") +
      PublishField("desc", "input") + PublishField("wirelessDesc", "input") + PublishField("shopcat", "multiCheck") +
      PublishField("subStock", "singleCheck") + PublishField("tbExtractWay", "complex") + PublishField("invoice", "singleCheck") +
      PublishField("warranty", "singleCheck") + PublishField("sellPromise", "singleCheck") +
      PublishField("sevenDaySupport", "singleCheck") + PublishField("sevenDayOptional", "singleCheck") +
      PublishField("startTime", "singleCheck") + PublishField("deliveryTimeType", "singleCheck") + PublishField("tbDeliveryTime", "singleCheck") +
      PublishField("locationType", "singleCheck") + PublishField("location", "complex") + PublishField("auctionPoint", "input");
  return "<itemRule>" + fields + "</itemRule>";
}

void FakePublishMethods::RefuseWhen(const std::string& text, const GatewayFault& fault, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  aimed_.push_back({text, fault, times});
}

GatewayFault FakePublishMethods::Code15(const std::string& subCode) {
  return GatewayFault::Error("15", "Remote service error", "isp.system-service-error:" + subCode, "refused");
}

void FakePublishMethods::Hold(bool hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  hold_ = hold;
  gate_.notify_all();
}

int FakePublishMethods::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<FakePublishMethods::Submit> FakePublishMethods::Accepted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

std::string FakePublishMethods::CdnFolder(const std::string& owner) const {
  return gateway_.BaseUrl() + "/img.mercdn.net/imgextra/i1/" + owner + "/";
}

std::string FakePublishMethods::CdnMarker() const {
  const std::string base = gateway_.BaseUrl();
  const size_t scheme = base.find("://");
  return (scheme == std::string::npos ? base : base.substr(scheme + 3)) + "/img.mercdn.net/";
}

std::string FakePublishMethods::AddCdnPicture(const std::string& owner, const std::string& name,
                                              const std::string& bytes) {
  std::string path = "/img.mercdn.net/imgextra/i1/" + owner + "/" + name;
  gateway_.SetResource(path, 200, "image/jpeg", bytes);
  return gateway_.BaseUrl() + path;
}

std::string FakePublishMethods::AddMissingCdnPicture(const std::string& owner, const std::string& name) {
  std::string path = "/img.mercdn.net/imgextra/i1/" + owner + "/" + name;
  gateway_.SetResource(path, 404, "text/html", "<html><body>404 Not Found</body></html>");
  return gateway_.BaseUrl() + path;
}

// Empty when the itemParam passes, else the id of the first field that does not.
std::string FakePublishMethods::CheckItemParam(const std::string& catId, const std::string& itemParam) const {
  std::string schemaText;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = schemas_.find(catId);
    schemaText = it != schemas_.end() ? it->second : OrdinaryShopSchema();
  }
  std::unique_ptr<Node> schema = ParseMiniXml(schemaText);
  std::unique_ptr<Node> param = ParseMiniXml(itemParam);
  if (!schema || !param || param->name != "itemParam") return "itemParam";
  std::map<std::string, const Node*> known;
  for (const auto& f : schema->children)
    if (f->name == "field") known[Attr(*f, "id")] = f.get();
  std::set<std::string> sent;
  for (const auto& f : param->children) {
    std::string id = Attr(*f, "id");
    auto it = known.find(id);
    if (f->name != "field" || it == known.end() || Attr(*it->second, "type") != Attr(*f, "type")) return id;
    sent.insert(id);
  }
  for (const auto& [id, field] : known)
    if (IsRequired(*field) && !sent.count(id)) return id;
  return std::string();
}

MethodReply FakePublishMethods::HandleSubmit(const GatewayRequest& r) {
  std::string itemParam = r.Param("schema");
  GatewayFault fault;
  bool aimed = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ++received_;
    gate_.wait(lock, [this] { return !hold_ || closing_; });
    for (auto it = aimed_.begin(); it != aimed_.end(); ++it) {
      if (itemParam.find(it->text) == std::string::npos) continue;
      fault = it->fault;
      aimed = true;
      if (--it->times == 0) aimed_.erase(it);
      break;
    }
  }
  std::string root = FakeGateway::ResponseRoot(kDistributeSubmit);
  if (aimed) {
    switch (fault.kind) {
      case GatewayFault::Kind::NotXml:
        return MethodReply{"<html><body>502 Bad Gateway"};
      case GatewayFault::Kind::Truncated:
        return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><" + root + "><item_id>60000"};
      default:
        return MethodReply{FakeGateway::ErrorXml(fault.code, fault.msg, fault.subCode, fault.subMsg)};
    }
  }
  std::string bad = CheckItemParam(r.Param("cat_id"), itemParam);
  if (!bad.empty())
    return MethodReply{FakeGateway::ErrorXml("15", "Remote service error", "isv.invalid-parameter:" + bad,
                                             "field " + bad + " refused")};
  Submit submit;
  submit.params = r.params;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    submit.itemId = std::to_string(nextItemId_++);
    accepted_.push_back(submit);
  }
  // The new item is on sale in the seller's shop from now on, in the category it was sent to.
  FakeItem item;
  item.numIid = atoll(submit.itemId.c_str());
  if (!r.Param("cat_id").empty()) item.cid = atoll(r.Param("cat_id").c_str());
  item.title = FieldValue(itemParam, "title");
  item.outerId = FieldValue(itemParam, "outerId");
  item.price = FieldValue(itemParam, "price");
  item.created = item.listTime = item.modified = gateway_.PlatformNowText();
  gateway_.Shop().AddItem(item);
  return MethodReply{ReplyOf(kDistributeSubmit, TextElement("item_id", submit.itemId) + TextElement("market", r.Param("market")))};
}

}  // namespace fakes
