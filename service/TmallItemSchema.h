#pragma once
// Request builders of the Tmall standard-product schemas. The schema fillers of the same
// class come with the item-schema work.

#include "platform/base/String.h"

class CTmallItemSchema {
 public:
  CString MakeProductMatchSchemaGetRequest(const char* categoryId) const;
  CString MakeProductSchemaMatchRequest(const char* categoryId, const char* propvalues) const;
  CString MakeProductSchemaGetRequest(const char* productId) const;
  CString MakeProductAddSchemaGetRequest(const char* categoryId, const char* brandId) const;
  CString MakeProductSchemaAddRequest(const char* categoryId, const char* brandId,
                                      const char* xmlData) const;
  CString MakeProductUpdateSchemaGetRequest(const char* productId) const;
  CString MakeProductSchemaUpdateRequest(const char* productId, const char* xmlData) const;
};
