/*
 * Builds the one request for distribution products from a query record, returning an empty text
 * when the record or its fields text is null.
 */
#include "service/TBFenXiao.h"

#include "service/TopQuery.h"

CString CTBFenXiao::MakeFenxiaoProductsGetRequest(const CFenxiaoProductsQuery* q) const {
  if (!q || !q->fields) return CString();
  // Paged receives the whole record; the lines after it add the filters particular to this call.
  return CTopQuery("taobao.fenxiao.products.get", 1)
      .Paged(*q)
      .Text("outer_id", q->outer_id)
      .Text("productcat_id", q->productcat_id)
      .Text("pids", q->pids)
      .Text("start_modified", q->start_modified)
      .Text("end_modified", q->end_modified)
      .Text("sku_number", q->sku_number)
      .Text("is_authz", q->is_authz)
      .Text("item_ids", q->item_ids)
      .Build();
}
