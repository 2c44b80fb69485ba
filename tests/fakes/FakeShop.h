// The seller's shop behind the fake gateway: items with the fields the item-list and
// item-detail replies carry, and the XML of those replies.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakeItem {
  int64_t numIid = 0;
  std::string title;             // UTF-8
  std::string price = "99.00";
  int num = 10;
  std::string approveStatus = "onsale";  // "onsale" or "instock"
  int64_t cid = 50010850;
  std::string sellerCids;
  std::string picUrl;
  std::string modified = "2026-01-01 10:00:00";
  std::string listTime = "2026-01-01 10:00:00";
  std::string delistTime = "2026-01-08 10:00:00";
  std::string outerId;
  std::string desc;              // HTML, UTF-8
  std::string props;
  bool hasShowcase = false;
};

class FakeShop {
 public:
  void SetNick(const std::string& nick);
  std::string Nick() const;
  void AddItem(const FakeItem& item);
  void Clear();
  std::vector<FakeItem> Items() const;
  // A demo shop of n items, numbered from 600000000001, half of them on sale.
  void MakeDemo(int n);

  // Replies of the item-list and item-detail methods; params are the request's fields.
  std::string ItemsListXml(const std::string& method, const std::map<std::string, std::string>& params) const;
  std::string SellerListXml(const std::map<std::string, std::string>& params) const;
  // Empty when the item is unknown.
  std::string ItemSellerXml(const std::map<std::string, std::string>& params) const;

  static std::string ItemXml(const FakeItem& item, bool withDesc);

 private:
  mutable std::mutex mutex_;
  std::string nick_ = "demo_seller";
  std::vector<FakeItem> items_;
};

}  // namespace fakes
