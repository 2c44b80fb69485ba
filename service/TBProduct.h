#pragma once
// Request builders of standard products and the catalogue-brand schema.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

#include <cstdint>

class CTBProduct {
 public:
  CString MakeProductsSearchRequest(const char* fields, const char* q, const char* cid,
                                    const char* props, int32_t pageSize, int32_t pageNo) const;
  // "product_id" when one is given, otherwise "cid" and "props".
  CString MakeProductGetRequest(const char* fields, const char* productId, const char* cid,
                                const char* props) const;
  CString MakeProductAddRequest(const CProductInfo& product) const;
  // "provider_id" "0" for a Tmall shop, "8" for an ordinary one.
  CString MakeCatBrandSchemaGetRequest(const char* leafCatId, int tmall) const;
};
