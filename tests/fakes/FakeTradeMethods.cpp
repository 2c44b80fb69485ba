#include "tests/fakes/FakeTradeMethods.h"

#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeSecrets.h"

#include <cstdlib>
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

int IntParam(const GatewayRequest& r, const char* name, int fallback) {
  std::string text = r.Param(name);
  return text.empty() ? fallback : atoi(text.c_str());
}

// Whether the trade is in the rate state a query asks for.
bool InRateState(const FakeTrade& t, const std::string& rateStatus) {
  if (rateStatus == "RATE_UNBUYER") return !t.buyerRated;
  if (rateStatus == "RATE_UNSELLER") return !t.sellerRated;
  if (rateStatus == "RATE_BUYER_UNSELLER") return t.buyerRated && !t.sellerRated;
  if (rateStatus == "RATE_UNBUYER_SELLER") return !t.buyerRated && t.sellerRated;
  if (rateStatus == "RATE_BUYER_SELLER") return t.buyerRated && t.sellerRated;
  return true;
}

}  // namespace

FakeTradeMethods::FakeTradeMethods(FakeGateway& gateway, std::string key, int version)
    : gateway_(gateway), key_(std::move(key)), version_(version) {
  gateway.SetMethod("taobao.trades.sold.get", [this](FakeGateway&, const GatewayRequest& r) {
    const long long now = Now();
    std::lock_guard<std::mutex> lock(mutex_);
    FakeSoldQuery query;
    query.status = r.Param("status");
    query.rateStatus = r.Param("rate_status");
    query.fields = r.Param("fields");
    query.pageNo = IntParam(r, "page_no", 1);
    query.pageSize = IntParam(r, "page_size", 40);
    soldQueries_.push_back(query);
    const size_t size = query.pageSize > 0 ? size_t(query.pageSize) : 40;
    const size_t first = query.pageNo > 1 ? size_t(query.pageNo - 1) * size : 0;
    std::vector<const FakeTrade*> asked;
    for (const FakeTrade& t : trades_)
      if (InRateState(t, query.rateStatus)) asked.push_back(&t);
    std::string trades;
    for (size_t i = first; i < asked.size() && i < first + size; ++i) trades += TradeXml(*asked[i], query.fields, now);
    std::string inner;
    if (total_ != -2) inner += TextElement("total_results", std::to_string(total_ == -1 ? int(asked.size()) : total_));
    if (!trades.empty()) inner = "<trades list=\"true\">" + trades + "</trades>" + inner;
    return MethodReply{ReplyOf(r.Param("method"), inner)};
  }, FakeGateway::SessionRule::Needed);
  auto rate = [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    ratings_.push_back({r.Param("method"), r.Param("tid"), r.Param("oid"), r.Param("role"), r.Param("result"),
                        r.Param("content"), r.Param("anony")});
    if (refusedTids_.count(r.Param("tid")))
      return MethodReply{FakeGateway::ErrorXml("15", "Remote service error", "isv.trade-rate-refused",
                                               "\xe8\xaf\xa5\xe8\xae\xa2\xe5\x8d\x95\xe4\xb8\x8d\xe8\x83\xbd"
                                               "\xe8\xaf\x84\xe4\xbb\xb7")};  // 该订单不能评价
    // Accepted: a seller's rating takes the trade out of the lists of trades the seller has
    // not rated (also when the reply then comes without its rating).
    if (r.Param("role") == "seller")
      for (FakeTrade& t : trades_)
        if (t.tid == r.Param("tid")) t.sellerRated = true;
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

void FakeTradeMethods::RefuseRating(const std::string& tid) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusedTids_.insert(tid);
}

void FakeTradeMethods::SetClock(long long seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = seconds;
}

long long FakeTradeMethods::Now() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (clock_ >= 0) return clock_;
  }
  long long now = 0;
  return ParsePlatformTime(gateway_.PlatformNowText(), now) ? now : 0;
}

std::vector<FakeRating> FakeTradeMethods::Ratings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ratings_;
}

std::vector<FakeSoldQuery> FakeTradeMethods::SoldQueries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return soldQueries_;
}

void FakeTradeMethods::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  ratings_.clear();
  soldQueries_.clear();
}

// The trade with the asked fields only, children in alphabetical order; orders carry their
// own titles (a field name the trade has too).
std::string FakeTradeMethods::TradeXml(const FakeTrade& t, const std::string& fieldsText, long long now) const {
  std::set<std::string> f = Fields(fieldsText);
  auto has = [&](const char* name) { return allFields_ || f.count(name) > 0; };
  std::string x = "<trade>";
  auto add = [&](const char* name, const std::string& value, char marker = 0) {
    if (!has(name) || value.empty()) return;
    x += TextElement(name, marker ? EncryptBuyerField(value, key_, version_, marker) : value);
  };
  add("buyer_nick", t.buyerNick, '~');
  add("end_time", t.endSecondsAgo >= 0 ? PlatformTimeText(now - t.endSecondsAgo) : t.endTime);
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
