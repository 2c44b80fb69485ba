#include "tests/fakes/FakeTradeMethods.h"

#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeSecrets.h"

#include <set>
#include <sstream>

namespace fakes {

namespace {

std::set<std::string> Fields(const std::string& text) {
  std::set<std::string> out;
  std::stringstream in(text);
  std::string f;
  while (std::getline(in, f, ',')) out.insert(f);
  return out;
}

}  // namespace

FakeTradeMethods::FakeTradeMethods(FakeGateway& gateway, std::string key, int version)
    : key_(std::move(key)), version_(version) {
  gateway.SetMethod("taobao.trades.sold.get", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string trades;
    for (const FakeTrade& t : trades_) trades += TradeXml(t, r.Param("fields"));
    std::string inner;
    if (total_ != -2) inner += TextElement("total_results", std::to_string(total_ == -1 ? int(trades_.size()) : total_));
    if (!trades_.empty()) inner = "<trades list=\"true\">" + trades + "</trades>" + inner;
    return MethodReply{ReplyOf(r.Param("method"), inner)};
  }, FakeGateway::SessionRule::Needed);
  auto rate = [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ratingsWithoutResult_) return MethodReply{ReplyOf(r.Param("method"), "")};
    return MethodReply{ReplyOf(r.Param("method"), "<trade_rate>" + TextElement("created", "2026-12-14 10:00:00") +
                                                      TextElement("tid", r.Param("tid")) + "</trade_rate>")};
  };
  gateway.SetMethod("taobao.traderate.add", rate, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("taobao.traderate.list.add", rate, FakeGateway::SessionRule::Needed);
  gateway.SetMethod("taobao.product.get", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(
        r.Param("method"),
        "<product>" + TextElement("cid", "50010850") + TextElement("name", "P") +
            "<product_imgs list=\"true\"><product_img>" + TextElement("id", "1") + TextElement("position", "0") +
            TextElement("url", "https://img.fake.example/p/1.jpg") + "</product_img></product_imgs>" +
            TextElement("product_id", r.Param("product_id")) + "</product>")};
  });
}

void FakeTradeMethods::SetTrades(std::vector<FakeTrade> trades) {
  std::lock_guard<std::mutex> lock(mutex_);
  trades_ = std::move(trades);
}

void FakeTradeMethods::SetTotal(int total) {
  std::lock_guard<std::mutex> lock(mutex_);
  total_ = total;
}

void FakeTradeMethods::SetAllFields(bool all) {
  std::lock_guard<std::mutex> lock(mutex_);
  allFields_ = all;
}

void FakeTradeMethods::SetRatingsWithoutResult(bool without) {
  std::lock_guard<std::mutex> lock(mutex_);
  ratingsWithoutResult_ = without;
}

// The trade with the asked fields only, children in alphabetical order; orders carry their
// own titles (a field name the trade has too).
std::string FakeTradeMethods::TradeXml(const FakeTrade& t, const std::string& fieldsText) const {
  std::set<std::string> f = Fields(fieldsText);
  auto has = [&](const char* name) { return allFields_ || f.count(name) > 0; };
  std::string x = "<trade>";
  auto add = [&](const char* name, const std::string& value, char marker = 0) {
    if (!has(name) || value.empty()) return;
    x += TextElement(name, marker ? EncryptBuyerField(value, key_, version_, marker) : value);
  };
  add("buyer_nick", t.buyerNick, '~');
  add("end_time", t.endTime);
  bool orderFields = false;
  for (const std::string& name : f) orderFields |= name.rfind("orders.", 0) == 0;
  if ((has("orders") || orderFields) && t.hasOrders) {
    x += "<orders list=\"true\">";
    for (const FakeOrder& o : t.orders)
      x += "<order>" + TextElement("num_iid", o.numIid) + TextElement("oid", o.oid) + TextElement("title", o.title) +
           "</order>";
    x += "</orders>";
  }
  add("receiver_city", t.receiverCity);
  add("receiver_mobile", t.receiverMobile, '$');
  add("receiver_name", t.receiverName, '~');
  add("receiver_phone", t.receiverPhone, '$');
  add("status", t.status);
  add("tid", t.tid);
  add("title", t.title);
  return x + "</trade>";
}

}  // namespace fakes
