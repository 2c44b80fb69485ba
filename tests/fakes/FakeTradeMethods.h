// The marketplace's sold trades and buyer ratings for the service's tests: pages of trades
// with only the asked fields, the buyer fields encrypted with the seller's secret as the
// marketplace sends them, end times fixed or counted back from the fake's clock, and the two
// rating methods, which keep what they were asked and refuse chosen trades. Also a minimal
// "taobao.product.get".
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fakes {

struct FakeOrder {
  std::string oid, numIid, title;  // UTF-8
};

struct FakeTrade {
  std::string tid, title, status = "TRADE_FINISHED", endTime = "2026-12-01 10:00:00";
  // 0 or more: end_time is that many seconds before the fake's clock (endTime is not used).
  long long endSecondsAgo = -1;
  std::string buyerNick, receiverName, receiverMobile, receiverPhone;  // plain UTF-8
  std::string receiverCity;
  bool hasOrders = true;
  std::vector<FakeOrder> orders;
  // Who has rated the trade: the buyer has unless a test says otherwise; the seller has once
  // a rating of the seller's was accepted.
  bool buyerRated = true, sellerRated = false;
};

// One rating call as the fake understood it (UTF-8).
struct FakeRating {
  std::string method, tid, oid, role, result, content, anony;
};

// One "taobao.trades.sold.get" call: what it asked for.
struct FakeSoldQuery {
  std::string status, rateStatus, fields;
  int pageNo = 0, pageSize = 0;
};

class FakeTradeMethods {
 public:
  // Registers "taobao.trades.sold.get", "taobao.traderate.add", "taobao.traderate.list.add"
  // and "taobao.product.get". Buyer fields are encrypted with the key of the version (set
  // the same secret on the gateway, SetSecret).
  FakeTradeMethods(FakeGateway& gateway, std::string key, int version);

  // The trades in reply order. A page holds page_size of them (40 when not sent) from
  // (page_no - 1) * page_size on, counted among the trades in the asked rate state
  // ("rate_status": RATE_UNBUYER, RATE_UNSELLER, RATE_BUYER_UNSELLER, RATE_UNBUYER_SELLER,
  // RATE_BUYER_SELLER; none or another value: all), as the platform pages them.
  void SetTrades(std::vector<FakeTrade> trades);
  // The "total_results" of the page; -1 (default): the number of trades; -2: none sent.
  void SetTotal(int total);
  // Every field of the trades whatever "fields" asked for (a reply carrying more).
  void SetAllFields(bool all);
  // Rating replies without "trade_rate".
  void SetRatingsWithoutResult(bool without);
  // Ratings of the trade are refused with the platform's error reply.
  void RefuseRating(const std::string& tid);
  // The fake's clock in seconds since 1970, from which relative end times count; until set
  // (or after a negative value) the gateway's clock.
  void SetClock(long long seconds);

  std::vector<FakeRating> Ratings() const;
  std::vector<FakeSoldQuery> SoldQueries() const;
  void ClearCalls();

 private:
  std::string TradeXml(const FakeTrade& t, const std::string& fields, long long now) const;
  long long Now() const;

  FakeGateway& gateway_;
  mutable std::mutex mutex_;
  std::string key_;
  int version_;
  std::vector<FakeTrade> trades_;
  int total_ = -1;
  bool ratingsWithoutResult_ = false;
  bool allFields_ = false;
  long long clock_ = -1;
  std::set<std::string> refusedTids_;
  std::vector<FakeRating> ratings_;
  std::vector<FakeSoldQuery> soldQueries_;
};

}  // namespace fakes
