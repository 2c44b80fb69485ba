#pragma once
// Request builders of trades and orders.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

#include <cstdint>

class CTBTrade {
 public:
  // The record's nick goes as "seller_nick".
  CString MakeTradesBoughtGetRequest(const CTradesQuery* query) const;
  // The record's nick goes as "buyer_nick".
  CString MakeTradesSoldGetRequest(const CTradesQuery* query) const;
  CString MakeTradeFullinfoGetRequest(const char* tid, const char* fields) const;
  CString MakeTradeGetRequest(const char* tid, const char* fields) const;
  CString MakeTradesGetRequest(const char* iid, const char* fields, const char* sellerNick,
                               int32_t pageSize, int32_t pageNo) const;
  CString MakeOrdersGetRequest(const char* fields, const char* iid, const char* sellerNick,
                               int32_t pageSize, int32_t pageNo) const;
};
