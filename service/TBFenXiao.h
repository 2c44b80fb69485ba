#pragma once
// Request builder of the distribution products.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

class CTBFenXiao {
 public:
  CString MakeFenxiaoProductsGetRequest(const CFenxiaoProductsQuery* query) const;
};
