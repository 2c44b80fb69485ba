#pragma once
// Request builders of the Tmall standard-product schemas and the schema fillers, which the
// item schema builds (schema/TmallItemSchema.h).

#include "platform/base/String.h"

class CGoodsInfo;

class CTmallItemSchema {
 public:
  virtual ~CTmallItemSchema() = default;

  CString MakeProductMatchSchemaGetRequest(const char* categoryId) const;
  CString MakeProductSchemaMatchRequest(const char* categoryId, const char* propvalues) const;
  CString MakeProductSchemaGetRequest(const char* productId) const;
  CString MakeProductAddSchemaGetRequest(const char* categoryId, const char* brandId) const;
  CString MakeProductSchemaAddRequest(const char* categoryId, const char* brandId,
                                      const char* xmlData) const;
  CString MakeProductUpdateSchemaGetRequest(const char* productId) const;
  CString MakeProductSchemaUpdateRequest(const char* productId, const char* xmlData) const;

  // The schema fillers (virtual, so the product paths can use doubles): the "itemParam"
  // text of a product-match schema filled from the item, "" when the schema does not parse;
  // the xml_data of a product-add schema filled from the item.
  virtual CString FillMatchSchema(const char* schema, const CGoodsInfo* goods) const;
  virtual CString FillProductSchema(const char* schema, const CGoodsInfo* goods) const;
};
