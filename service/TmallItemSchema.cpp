/*
 * Builds the requests around Tmall product schemas and offers the fillers for them. The get
 * requests fetch the schema for matching, adding or updating, the fillers turn a schema and an
 * item into text, and the match, add and update requests carry the seller's data back. No builder
 * here tests its arguments, so a null id does not lead to an early empty string as it does in
 * other services.
 */
#include "service/TmallItemSchema.h"

#include "schema/TmallItemSchema.h"
#include "service/TopQuery.h"

CString CTmallItemSchema::MakeProductMatchSchemaGetRequest(const char* categoryId) const {
  return CTopQuery("tmall.product.match.schema.get", 1).Text("category_id", categoryId).Build();
}

CString CTmallItemSchema::MakeProductSchemaMatchRequest(const char* categoryId,
                                                        const char* propvalues) const {
  return CTopQuery("tmall.product.schema.match", 1)
      .Text("category_id", categoryId)
      .Text("propvalues", propvalues)
      .Build();
}

CString CTmallItemSchema::MakeProductSchemaGetRequest(const char* productId) const {
  return CTopQuery("tmall.product.schema.get", 1).Text("product_id", productId).Build();
}

CString CTmallItemSchema::MakeProductAddSchemaGetRequest(const char* categoryId,
                                                         const char* brandId) const {
  return CTopQuery("tmall.product.add.schema.get", 1)
      .Text("category_id", categoryId)
      .Text("brand_id", brandId)
      .Build();
}

// xmlData is the text that FillProductSchema makes from the add schema, so that schema has to be
// fetched and filled before this call.
CString CTmallItemSchema::MakeProductSchemaAddRequest(const char* categoryId, const char* brandId,
                                                      const char* xmlData) const {
  return CTopQuery("tmall.product.schema.add", 1)
      .Text("category_id", categoryId)
      .Text("brand_id", brandId)
      .Text("xml_data", xmlData)
      .Build();
}

CString CTmallItemSchema::MakeProductUpdateSchemaGetRequest(const char* productId) const {
  return CTopQuery("tmall.product.update.schema.get", 1).Text("product_id", productId).Build();
}

// The product id alone names the target; category and brand are not sent, unlike in the add
// request.
CString CTmallItemSchema::MakeProductSchemaUpdateRequest(const char* productId,
                                                         const char* xmlData) const {
  return CTopQuery("tmall.product.schema.update", 1)
      .Text("product_id", productId)
      .Text("xml_data", xmlData)
      .Build();
}

// The work is done by a free function of schema/TmallItemSchema.h, so a change to the filling
// rules belongs there.
CString CTmallItemSchema::FillMatchSchema(const char* schema, const CGoodsInfo* goods) const {
  return FillTmallMatchSchema(schema, goods);
}

// Both arguments are passed on unchecked, as in FillMatchSchema.
CString CTmallItemSchema::FillProductSchema(const char* schema, const CGoodsInfo* goods) const {
  return FillTmallProductSchema(schema, goods);
}
