#include "tests/fakes/FakeSkuMethods.h"

#include "tests/fakes/FakeReplyXml.h"

namespace fakes {

namespace {

std::string SkuXml(const GatewayRequest& r) {
  return "<sku>" + TextElement("modified", "2026-12-14 10:00:00") + TextElement("num_iid", r.Param("num_iid")) +
         TextElement("properties", r.Param("properties")) + TextElement("quantity", r.Param("quantity")) +
         TextElement("sku_id", "3100001") + "</sku>";
}

}  // namespace

FakeSkuMethods::FakeSkuMethods(FakeGateway& gateway) {
  gateway.SetMethod("taobao.item.sku.update", [this](FakeGateway&, const GatewayRequest& r) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      updates_.push_back(r.params);
    }
    return MethodReply{ReplyOf(r.Param("method"), SkuXml(r))};
  }, FakeGateway::SessionRule::Needed);
  auto sku = [](FakeGateway&, const GatewayRequest& r) { return MethodReply{ReplyOf(r.Param("method"), SkuXml(r))}; };
  gateway.SetMethod("taobao.item.sku.delete", sku);
  gateway.SetMethod("taobao.item.sku.add", sku);
  gateway.SetMethod("taobao.item.skus.get", [](FakeGateway&, const GatewayRequest& r) {
    std::string skus;
    for (int i = 0; i < 2; ++i)
      skus += "<sku>" + TextElement("outer_id", "OUT" + std::to_string(i)) + TextElement("price", "10.00") +
              TextElement("properties", "1627207:2834" + std::to_string(i)) + TextElement("quantity", std::to_string(5 + i)) +
              TextElement("sku_id", std::to_string(3100001 + i)) + "</sku>";
    return MethodReply{ReplyOf(r.Param("method"), "<skus list=\"true\">" + skus + "</skus>")};
  });
  auto item = [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), "<item>" + TextElement("modified", "2026-12-14 10:00:00") +
                                                      TextElement("num_iid", r.Param("num_iid")) + "</item>")};
  };
  gateway.SetMethod("taobao.item.quantity.update", item);
  gateway.SetMethod("taobao.skus.quantity.update", item);
}

std::vector<std::map<std::string, std::string>> FakeSkuMethods::Updates() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return updates_;
}

void FakeSkuMethods::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  updates_.clear();
}

}  // namespace fakes
