#include "tests/fakes/FakeTmallProductMethods.h"

#include "tests/fakes/FakeReplyXml.h"

namespace fakes {

namespace {

// A schema as the marketplace sends it: entity-encoded inside the element's text, so the
// reader decodes it once more after the XML parser did.
std::string SchemaElement(const std::string& name, const std::string& schema) {
  return TextElement(name, FakeGateway::XmlEscape(schema));
}

}  // namespace

const char* const FakeTmallProductMethods::kMatchSchema =
    "<itemRule><field id=\"prop_20000\" name=\"brand\" type=\"singleCheck\"><options>"
    "<option displayName=\"A &amp; B\" value=\"3223\"/></options></field>"
    "<field id=\"prop_1632501\" name=\"model\" type=\"input\"/></itemRule>";
const char* const FakeTmallProductMethods::kAddSchema =
    "<itemRule><field id=\"prop_1632501\" name=\"model\" type=\"input\"/>"
    "<field id=\"product_images\" name=\"images\" type=\"complex\"/></itemRule>";

FakeTmallProductMethods::FakeTmallProductMethods(FakeGateway& gateway) {
  gateway.SetMethod("tmall.product.match.schema.get", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool none = withoutProducts_.count(r.Param("category_id")) > 0;
    return MethodReply{ReplyOf(r.Param("method"), SchemaElement("match_result", none ? "" : kMatchSchema))};
  }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("tmall.product.add.schema.get", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool none = withoutProducts_.count(r.Param("category_id")) > 0 ||
                withoutAddSchema_.count(r.Param("category_id")) > 0;
    return MethodReply{ReplyOf(r.Param("method"), SchemaElement("add_product_rule", none ? "" : kAddSchema))};
  }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("tmall.product.schema.match", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    return MethodReply{ReplyOf(r.Param("method"), TextElement("match_result", matchResult_))};
  }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("tmall.product.schema.get", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string schema = "<itemRule><field id=\"product_id\" name=\"id\" type=\"input\"><value>" +
                         FakeGateway::XmlEscape(r.Param("product_id")) + "</value></field>";
    auto it = canPublish_.find(r.Param("product_id"));
    if (it != canPublish_.end())
      schema += "<field id=\"can_publish_item\" name=\"publish\" type=\"input\"><value>" +
                FakeGateway::XmlEscape(it->second) + "</value></field>";
    return MethodReply{ReplyOf(r.Param("method"), SchemaElement("get_product_result", schema + "</itemRule>"))};
  }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("tmall.product.schema.add", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (addedProductId_ == "-") return MethodReply{ReplyOf(r.Param("method"), "")};
    std::string result = "<itemRule><field id=\"product_id\" name=\"id\" type=\"input\"><value>" +
                         FakeGateway::XmlEscape(addedProductId_) + "</value></field></itemRule>";
    return MethodReply{ReplyOf(r.Param("method"), SchemaElement("add_product_result", result))};
  }, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("tmall.product.update.schema.get", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), SchemaElement("update_product_schema", kAddSchema))};
  });
  gateway.SetMethod("tmall.product.schema.update", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), TextElement("update_product_result", r.Param("product_id")))};
  });
}

void FakeTmallProductMethods::AddCategoryWithoutProducts(const std::string& categoryId) {
  std::lock_guard<std::mutex> lock(mutex_);
  withoutProducts_.insert(categoryId);
}

void FakeTmallProductMethods::AddCategoryWithoutAddSchema(const std::string& categoryId) {
  std::lock_guard<std::mutex> lock(mutex_);
  withoutAddSchema_.insert(categoryId);
}

void FakeTmallProductMethods::SetMatchResult(const std::string& result) {
  std::lock_guard<std::mutex> lock(mutex_);
  matchResult_ = result;
}

void FakeTmallProductMethods::SetCanPublish(const std::string& productId, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  canPublish_[productId] = value;
}

void FakeTmallProductMethods::SetAddedProductId(const std::string& productId) {
  std::lock_guard<std::mutex> lock(mutex_);
  addedProductId_ = productId;
}

}  // namespace fakes
