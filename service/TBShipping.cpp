/*
 * Turns a shipping query record into one signed list request, with the field list and paging added
 * ahead of the filters.
 */
#include "service/TBShipping.h"

#include "service/TopQuery.h"

CString CTBShipping::MakeShippingsSendGetRequest(const CShippingsQuery* q) const {
  // Paged takes the record by reference, so a null one must leave here; the empty string means
  // that no request was built.
  if (!q || !q->fields) return CString();
  return CTopQuery("taobao.shippings.send.get", 1)
      .Paged(*q)
      .Text("buyer_nick", q->buyer_nick)
      .Text("seller_confirm", q->seller_confirm)
      .Text("receiver_name", q->receiver_name)
      .Text("start_created", q->start_created)
      .Text("end_created", q->end_created)
      .Text("item_title", q->item_title)
      .Text("freight_payer", q->freight_payer)
      .Text("type", q->type)
      .Text("status", q->status)
      .Build();
}
