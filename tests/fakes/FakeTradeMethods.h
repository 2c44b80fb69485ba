// The marketplace's sold trades and buyer ratings for the service's tests: a page of trades
// with only the asked fields, the buyer fields encrypted with the seller's secret as the
// marketplace sends them, and the two rating methods. Also a minimal "taobao.product.get".
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakeOrder {
  std::string oid, numIid, title;  // UTF-8
};

struct FakeTrade {
  std::string tid, title, status = "TRADE_FINISHED", endTime = "2026-12-01 10:00:00";
  std::string buyerNick, receiverName, receiverMobile, receiverPhone;  // plain UTF-8
  std::string receiverCity;
  bool hasOrders = true;
  std::vector<FakeOrder> orders;
};

class FakeTradeMethods {
 public:
  // Registers "taobao.trades.sold.get", "taobao.traderate.add", "taobao.traderate.list.add"
  // and "taobao.product.get". Buyer fields are encrypted with the key of the version (set
  // the same secret on the gateway, SetSecret).
  FakeTradeMethods(FakeGateway& gateway, std::string key, int version);

  void SetTrades(std::vector<FakeTrade> trades);
  // The "total_results" of the page; -1 (default): the number of trades; -2: none sent.
  void SetTotal(int total);
  // Every field of the trades whatever "fields" asked for (a reply carrying more).
  void SetAllFields(bool all);
  // Rating replies without "trade_rate".
  void SetRatingsWithoutResult(bool without);

 private:
  std::string TradeXml(const FakeTrade& t, const std::string& fields) const;

  mutable std::mutex mutex_;
  std::string key_;
  int version_;
  std::vector<FakeTrade> trades_;
  int total_ = -1;
  bool ratingsWithoutResult_ = false;
  bool allFields_ = false;
};

}  // namespace fakes
