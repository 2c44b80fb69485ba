/*
 * Builds the request text of product search, lookup and creation and of the catalogue-brand schema
 * through CTopQuery. Search and lookup return an empty string when required arguments are null, so
 * callers must check for that before sending; the other two build without such a test.
 */
#include "service/TBProduct.h"

#include "service/TopQuery.h"

CString CTBProduct::MakeProductsSearchRequest(const char* fields, const char* q, const char* cid,
                                              const char* props, int32_t pageSize,
                                              int32_t pageNo) const {
  // At least one of q, cid and props must be non-null: cid "50" alone is enough. The test is for
  // null only, so an empty string counts as given.
  if (!fields || (!q && !cid && !props)) return CString();
  return CTopQuery("taobao.products.search", 0)
      .Text("fields", fields)
      .Text("q", q)
      .Text("cid", cid)
      .Text("props", props)
      .Positive("page_size", pageSize)
      .Positive("page_no", pageNo)
      .Build();
}

CString CTBProduct::MakeProductGetRequest(const char* fields, const char* productId,
                                          const char* cid, const char* props) const {
  if (!fields) return CString();
  CTopQuery query("taobao.product.get", 0);
  query.Text("fields", fields);
  // A product id wins: with "123" and cid "50" both given, cid and props are left out.
  if (!IsEmptyText(productId))
    query.Text("product_id", productId);
  else
    query.Text("cid", cid).Text("props", props);
  return query.Build();
}

// The platform's key for the property aliases is spelled "propderty_alias".
CString CTBProduct::MakeProductAddRequest(const CProductInfo& p) const {
  return CTopQuery("taobao.product.add", 0)
      .Text("cid", p.cid)
      .Text("outer_id", p.outer_id)
      .Text("props", p.props)
      .Text("binds", p.binds)
      .Text("sale_props", p.sale_props)
      .Text("customer_props", p.customer_props)
      .Text("price", p.price)
      .Text("name", p.name)
      .Text("desc", p.desc)
      .Text("propderty_alias", p.property_alias)
      .Build();
}

CString CTBProduct::MakeCatBrandSchemaGetRequest(const char* leafCatId, int tmall) const {
  return CTopQuery("alibaba.gpu.schema.catbrand.get", 1)
      .Text("leaf_cat_id", leafCatId)
      .Text("provider_id", tmall ? "0" : "8")
      .Build();
}
