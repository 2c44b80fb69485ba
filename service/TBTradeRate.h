/*
 * Declares builders that keep no state: the two add methods take the same record, while the query
 * takes its filters and paging as separate arguments.
 */
#pragma once
// Request builders of buyer ratings.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

#include <cstdint>

class CTBTradeRate {
 public:
  CString MakeTradeRateListAddRequest(const CTradeRateRequest* rate) const;
  CString MakeTradeRatesGetRequest(const char* fields, const char* role, const char* rateType,
                                   const char* result, int32_t pageSize, int32_t pageNo) const;
  CString MakeTradeRateAddRequest(const CTradeRateRequest* rate) const;
};
