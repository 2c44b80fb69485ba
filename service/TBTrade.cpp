/*
 * Builds the bodies of the trade and order queries. The public methods supply the marketplace
 * method name, and three file-local helpers hold the parameter lists: one for trade lists
 * described by a record, one for a single trade, one for the trades or orders of an item. The
 * first two helpers refuse incomplete input themselves, while the item helper relies on its
 * callers for that. A refusal is an empty string.
 */
#include "service/TBTrade.h"

#include "service/TopQuery.h"

namespace {

// Only the method name and the key for q->nick differ between the two lists, so a filter added
// here reaches both.
CString TradesListRequest(const char* method, const char* nickKey, const CTradesQuery* q) {
  if (!q || !q->fields) return CString();
  return CTopQuery(method, 1)
      .Paged(*q)
      .Text("status", q->status)
      .Text("start_created", q->start_created)
      .Text("end_created", q->end_created)
      .Text(nickKey, q->nick)
      .Text("type", q->type)
      .Text("rate_status", q->rate_status)
      .Build();
}

// Both single-trade calls need the id and the field list, so the refusal sits here once.
CString TradeRequest(const char* method, const char* tid, const char* fields) {
  if (!tid || !fields) return CString();
  return CTopQuery(method, 1).Text("tid", tid).Text("fields", fields).Build();
}

// Checks no argument itself, because its two callers require different ones. Page values of 0 or
// below are left out: pageSize 40 with pageNo 0 sends page_size=40 and no page_no.
CString ItemTradesRequest(const char* method, int withSession, const char* iid,
                          const char* fields, const char* sellerNick, int32_t pageSize,
                          int32_t pageNo) {
  return CTopQuery(method, withSession)
      .Text("iid", iid)
      .Text("fields", fields)
      .Text("seller_nick", sellerNick)
      .Positive("page_size", pageSize)
      .Positive("page_no", pageNo)
      .Build();
}

}  // namespace

CString CTBTrade::MakeTradesBoughtGetRequest(const CTradesQuery* query) const {
  return TradesListRequest("taobao.trades.bought.get", "seller_nick", query);
}

CString CTBTrade::MakeTradesSoldGetRequest(const CTradesQuery* query) const {
  return TradesListRequest("taobao.trades.sold.get", "buyer_nick", query);
}

CString CTBTrade::MakeTradeFullinfoGetRequest(const char* tid, const char* fields) const {
  return TradeRequest("taobao.trade.fullinfo.get", tid, fields);
}

CString CTBTrade::MakeTradeGetRequest(const char* tid, const char* fields) const {
  return TradeRequest("taobao.trade.get", tid, fields);
}

CString CTBTrade::MakeTradesGetRequest(const char* iid, const char* fields,
                                       const char* sellerNick, int32_t pageSize,
                                       int32_t pageNo) const {
  // This call is made without the session (the 0 below), and the seller's nick is required along
  // with the item and the fields.
  if (!iid || !fields || !sellerNick) return CString();
  return ItemTradesRequest("taobao.trades.get", 0, iid, fields, sellerNick, pageSize, pageNo);
}

CString CTBTrade::MakeOrdersGetRequest(const char* fields, const char* iid,
                                       const char* sellerNick, int32_t pageSize,
                                       int32_t pageNo) const {
  // Here the session is used, and sellerNick may be null.
  if (!fields || !iid) return CString();
  return ItemTradesRequest("taobao.orders.get", 1, iid, fields, sellerNick, pageSize, pageNo);
}
