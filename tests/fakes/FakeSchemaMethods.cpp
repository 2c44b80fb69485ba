#include "tests/fakes/FakeSchemaMethods.h"

#include "tests/fakes/FakeReplyXml.h"

namespace fakes {

namespace {

const char kSchemaXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
// "颜色" in UTF-8.
const char kColourName[] = "\xe9\xa2\x9c\xe8\x89\xb2";

std::string Options(std::initializer_list<std::pair<const char*, const char*>> options) {
  std::string x = "<options>";
  for (const auto& [name, value] : options)
    x += std::string("<option displayName=\"") + name + "\" value=\"" + value + "\"/>";
  return x + "</options>";
}

std::string Rule(const char* name, const char* value) {
  return std::string("<rule name=\"") + name + "\" value=\"" + value + "\"/>";
}

std::string SchemaField(const std::string& id, const std::string& name, const char* type, const std::string& inner = "") {
  return "<field id=\"" + id + "\" name=\"" + name + "\" type=\"" + type + "\">" + inner + "</field>";
}

}  // namespace

std::string FakeSchemaMethods::TaobaoSample() {
  std::string required = "<rules>" + Rule("requiredRule", "true") + "</rules>";
  std::string cat =
      SchemaField("p-20000", "brand", "singleCheck",
            "<rules>" + Rule("requiredRule", "true") +
                Rule("devTipRule", "alibaba.item.publish.props.get: the brand's series") + "</rules>" +
                Options({{"ACME", "3271"}, {"Other", "-1"}})) +
      SchemaField("p-13021751", "model", "input", "<rules>" + Rule("maxLengthRule", "30") + "</rules>") +
      SchemaField("p-122216347", "season", "multiCheck",
            "<rules>" + Rule("devTipRule", "see alibaba.item.publish.props.distribute.get") + "</rules>" +
                Options({{"spring", "740132938"}})) +
      SchemaField("p-20021", "material", "complex",
            "<fields>" +
                SchemaField("p-20021-30001", "share", "input",
                      "<rules>" + Rule("valueAttributeRule", "inputValue") + "</rules>") +
                "</fields>");
  std::string sizeValue =
      SchemaField("p-20509-sizeValue", "sizes", "complex",
            "<fields>" + SchemaField("size-common", "common", "multiCheck", Options({{"S", "28314"}, {"M", "28315"}})) +
                SchemaField("size-china", "china", "multiCheck", Options({{"160/80A", "3727387"}})) + "</fields>");
  std::string sale =
      SchemaField("p-1627207", kColourName, "multiCheck", required + Options({{"black", "28341"}, {"white", "28332"}})) +
      SchemaField("p-20509", "size", "complex",
            required + "<fields>" + SchemaField("p-20509-sizeGroup", "group", "singleCheck", Options({{"common", "common"}})) +
                sizeValue + "</fields>") +
      SchemaField("p-20518", "bottoms", "complex",
            required + "<fields>" + SchemaField("p-20518-1627100", "waist", "multiCheck", Options({{"26", "26"}})) +
                "</fields>");
  std::string sku = SchemaField("skuPrice", "price", "input") +
                    SchemaField("props", "props", "complex",
                          "<fields>" + SchemaField("p-1627207", kColourName, "singleCheck") +
                              SchemaField("p-123", "edition", "singleCheck") + "</fields>");
  return "<itemRule>" + SchemaField("catProp", "cat", "complex", "<fields>" + cat + "</fields>") +
         SchemaField("saleProp", "sale", "complex",
               "<fields>" + sale +
                   "</fields><properties><property key=\"isWithoutPair\" value=\"true\"/>"
                   "<property key=\"other\" value=\"x\"/></properties>") +
         SchemaField("sku", "sku", "multiComplex", "<fields>" + sku + "</fields>") + "</itemRule>";
}

std::string FakeSchemaMethods::TmallSample() {
  return "<itemSchema>" + SchemaField("title", "title", "input") +
         SchemaField("prop_20000", "brand", "singleCheck",
               "<rules>" + Rule("requiredRule", "true") + Rule("readOnlyRule", "true") + "</rules>" +
                   Options({{"ACME", "88888"}})) +
         SchemaField("prop_1627207", kColourName, "multiCheck",
               Options({{"camel", "3232481"}, {"navy", "28340"}, {"red", "28326"}}) +
                   "<properties><property key=\"parentProp\" value=\"saleProp\"/></properties>") +
         SchemaField("prop_13021751", "model", "input",
               "<rules>" + Rule("devTipRule", "alibaba.item.publish.props.get") + "</rules>") +
         SchemaField("prop_122216347", "season", "complex",
               "<fields>" + SchemaField("prop_122216347_a", "year", "input") + "</fields>") +
         "</itemSchema>";
}

FakeSchemaMethods::FakeSchemaMethods(FakeGateway& gateway) {
  gateway.SetMethod("alibaba.item.publish.schema.distribute.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return Schema(r); });
  gateway.SetMethod("alibaba.item.publish.props.distribute.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return Props(r); });
  gateway.SetMethod("alibaba.gpu.schema.catbrand.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return CatBrand(r); });
  gateway.SetMethod("alibaba.item.edit.schema.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return EditSchema(r); });
}

void FakeSchemaMethods::SetCatBrandSchema(const std::string& leafCatId, const std::string& providerId,
                                          const std::string& schema) {
  std::lock_guard<std::mutex> lock(mutex_);
  catBrands_[leafCatId + "/" + providerId] = schema;
}

void FakeSchemaMethods::SetEditSchema(const std::string& itemId, const std::string& schema) {
  std::lock_guard<std::mutex> lock(mutex_);
  editSchemas_[itemId] = schema;
}

MethodReply FakeSchemaMethods::CatBrand(const GatewayRequest& r) {
  std::string leaf = r.Param("leaf_cat_id"), provider = r.Param("provider_id");
  if (leaf.empty() || provider.empty()) return {FakeGateway::ErrorXml("40", "Missing required arguments:leaf_cat_id")};
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = catBrands_.find(leaf + "/" + provider);
  std::string model = it == catBrands_.end() ? "" : TextElement("model", FakeGateway::XmlEscape(it->second));
  return {ReplyOf(r.Param("method"), "<result>" + model + "</result>")};
}

MethodReply FakeSchemaMethods::EditSchema(const GatewayRequest& r) {
  std::string item = r.Param("item_id");
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = editSchemas_.find(item);
  if (it == editSchemas_.end())
    return {FakeGateway::ErrorXml("15", "Remote service error", "isv.item-not-exist", "item not found")};
  return {ReplyOf(r.Param("method"), TextElement("result", FakeGateway::XmlEscape(it->second)))};
}

void FakeSchemaMethods::SetSchema(const std::string& market, const std::string& catId, const std::string& schema) {
  std::lock_guard<std::mutex> lock(mutex_);
  schemas_[market + "/" + catId] = schema;
}

void FakeSchemaMethods::SetProps(const std::string& catId, const std::string& propId, const std::string& schema) {
  std::lock_guard<std::mutex> lock(mutex_);
  props_[catId + "/" + propId] = schema;
}

void FakeSchemaMethods::PushBroken(Broken kind, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < times; ++i) broken_.push_back(kind);
}

// The document travels entity-escaped as the text of "result".
MethodReply FakeSchemaMethods::Answer(const std::string& root, const std::string& schema) {
  std::string result = FakeGateway::XmlEscape(schema);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!broken_.empty()) {
      result = broken_.front() == Broken::EmptyResult ? "" : "&lt;itemRule&gt;&lt;field id=";
      broken_.pop_front();
    }
  }
  return {kSchemaXmlHead + ("<" + root + "><result>") + FakeGateway::XmlEscape(result) + "</result></" + root + ">"};
}

MethodReply FakeSchemaMethods::Schema(const GatewayRequest& r) {
  std::string market = r.Param("market"), cat = r.Param("cat_id");
  if (cat.empty() || market.empty()) return {FakeGateway::ErrorXml("40", "Missing required arguments:cat_id")};
  std::string schema;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = schemas_.find(market + "/" + cat);
    if (it != schemas_.end()) schema = it->second;
  }
  if (schema.empty()) schema = market == "tmall" ? TmallSample() : TaobaoSample();
  return Answer("alibaba_item_publish_schema_distribute_get_response", schema);
}

MethodReply FakeSchemaMethods::Props(const GatewayRequest& r) {
  std::string cat = r.Param("cat_id"), prop = r.Param("prop_id");
  if (cat.empty() || prop.empty() || r.Param("schema").empty())
    return {FakeGateway::ErrorXml("40", "Missing required arguments:schema")};
  std::string schema;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = props_.find(cat + "/" + prop);
    if (it != props_.end()) schema = it->second;
  }
  if (schema.empty()) schema = "<itemRule>" + SchemaField("catProp", "cat", "complex", "<fields></fields>") + "</itemRule>";
  return Answer("alibaba_item_publish_props_distribute_get_response", schema);
}

}  // namespace fakes
