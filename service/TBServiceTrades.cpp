// Sold trades and buyer ratings for the automatic rating service: one page of sold trades as
// records, and the two rating calls. All run in the caller's thread with the transport's
// synchronous retries. Also the trade and product readers nothing issues yet.
//
// Buyer names, nicks and phones arrive encrypted; they are decrypted into the records only
// and never written to the log.
#include "service/TBService.h"

#include "service/TopCallRoad.h"
#include "service/ServiceHost.h"
#include "transport/TopResponse.h"

#include <cstdlib>
#include <cstring>

namespace {

// The "orders." names ask for parts of a trade's order lines. FetchTradeOrdersPage reads the tid,
// the item number and the title from the reply; the other listed values are not copied.
const char kTradeOrdersFields[] =
    "tid,status,seller_rate,buyer_rate,end_time,orders.title,orders.num_iid,orders.buyer_rate";
const char kTradesSoldTidFields[] = "tid,modified,status";
// Keep this list in step with GetProductSync: each name here is either in its field table or is
// one of the two picture lists read after it.
const char kProductFields[] =
    "product_id,outer_id,tsc,cid,cat_name,props,props_str,name,binds,binds_str,sale_props,"
    "sale_props_str,price,desc,pic_url,product_imgs,product_prop_imgs,created,modified";

// Kinds of the protected buyer fields; kPlain fields are copied as they come.
enum { kPlain = -1, kKindName = 0, kKindNick = 1, kKindPhone = 2 };

// One row ties a name to a record member. The name serves twice, as the field looked up in the
// query and as the element read from the reply.
struct CTradeField {
  const char* name;
  CString CTradeInfo::*member;
  int kind;
};

// A row added here is copied for every query that lists its name. The element num is read apart
// from the table because its member is a number, and orders because only its children are counted.
const CTradeField kTradeFields[] = {
    {"seller_nick", &CTradeInfo::seller_nick, kPlain},
    {"buyer_nick", &CTradeInfo::buyer_nick, kKindNick},
    {"title", &CTradeInfo::title, kPlain},
    {"type", &CTradeInfo::type, kPlain},
    {"created", &CTradeInfo::created, kPlain},
    {"iid", &CTradeInfo::iid, kPlain},
    {"price", &CTradeInfo::price, kPlain},
    {"pic_path", &CTradeInfo::pic_path, kPlain},
    {"tid", &CTradeInfo::tid, kPlain},
    {"sid", &CTradeInfo::sid, kPlain},
    {"shipping_type", &CTradeInfo::shipping_type, kPlain},
    {"payment", &CTradeInfo::payment, kPlain},
    {"discount_fee", &CTradeInfo::discount_fee, kPlain},
    {"adjust_fee", &CTradeInfo::adjust_fee, kPlain},
    {"status", &CTradeInfo::status, kPlain},
    {"seller_rate", &CTradeInfo::seller_rate, kPlain},
    {"buyer_rate", &CTradeInfo::buyer_rate, kPlain},
    {"pay_time", &CTradeInfo::pay_time, kPlain},
    {"end_time", &CTradeInfo::end_time, kPlain},
    {"modified", &CTradeInfo::modified, kPlain},
    {"buyer_obtain_point_fee", &CTradeInfo::buyer_obtain_point_fee, kPlain},
    {"point_fee", &CTradeInfo::point_fee, kPlain},
    {"real_point_fee", &CTradeInfo::real_point_fee, kPlain},
    {"total_fee", &CTradeInfo::total_fee, kPlain},
    {"post_fee", &CTradeInfo::post_fee, kPlain},
    {"receiver_name", &CTradeInfo::receiver_name, kKindName},
    {"receiver_state", &CTradeInfo::receiver_state, kPlain},
    {"receiver_city", &CTradeInfo::receiver_city, kPlain},
    {"receiver_district", &CTradeInfo::receiver_district, kPlain},
    {"receiver_address", &CTradeInfo::receiver_address, kPlain},
    {"receiver_zip", &CTradeInfo::receiver_zip, kPlain},
    {"receiver_mobile", &CTradeInfo::receiver_mobile, kKindPhone},
    {"receiver_phone", &CTradeInfo::receiver_phone, kKindPhone},
    {"consign_time", &CTradeInfo::consign_time, kPlain},
    {"commission_fee", &CTradeInfo::commission_fee, kPlain},
    {"received_payment", &CTradeInfo::received_payment, kPlain},
    {"cod_fee", &CTradeInfo::cod_fee, kPlain},
    {"cod_status", &CTradeInfo::cod_status, kPlain},
};

// A field is wanted when the query lists it whole: ",name," occurs in ",fields,".
bool Wanted(const CString& marked, const char* name) {
  // The commas on both sides stop partial hits: in ",tid,orders.title," the name "tid" is found,
  // but "title" is not, because a dot stands before it. A space after a comma in the query's list
  // would hide the name that follows.
  return marked.Find(CString(",") + name + ",") >= 0;
}

// Builds one record on the heap and hands it to the caller, who has to delete it. Members whose
// names the query did not list keep their default values.
CTradeInfo* TradeFrom(const CXMLElement& trade, const CString& marked) {
  auto* t = new CTradeInfo;
  IServiceHost& host = GetServiceHost();
  for (const CTradeField& f : kTradeFields) {
    if (!Wanted(marked, f.name)) continue;
    const char* text = RecordField(trade, f.name);
    // The kind goes to the host as it stands, so the numbers of the enum are part of that call.
    // kPlain is caught before it and does not reach the host.
    t->*f.member = f.kind == kPlain ? CString(text) : host.DecryptBuyerData(text, f.kind);
  }
  if (Wanted(marked, "num")) t->num = int32_t(atoi(RecordField(trade, "num")));
  CXMLElement orders = RecordChild(trade, "orders");
  // The count does not depend on the query's field list. A trade without an orders element counts
  // as one order, while an element with three children gives 3.
  t->orders_count = orders.IsValid() ? int32_t(orders.GetChildCount()) : 1;
  return t;
}

// A synchronous request whose reply tree lives as long as the holder.
struct CSyncTop {
  DWORD code = 0;
  CString errorText;
  CXMLElement root;

  // An empty body is not posted: the code becomes TOP_E_FAILED and the root stays null. Callers
  // therefore check the code before they touch the root.
  CSyncTop(CTBService& service, int gateway, const CString& body, HANDLE cancel) {
    tag_XMLElement* tree = nullptr;
    code = body.IsEmpty() ? DWORD(TOP_E_FAILED)
                          : service.PostSyncRetry(gateway, body, body.GetLength(), cancel, &tree,
                                                  errorText);
    root = tree;
    // With the flag set, the root frees the tree when the holder goes. Elements taken from it must
    // not outlive the holder, so texts are copied into records first.
    root.SetDestroyFlag(1);
  }
};

// A missing root or a missing element gives 0, the same as a reply that really reports no results.
int TotalResults(const CXMLElement& root) {
  const char* text = root.IsValid() ? root.GetEnumValue("total_results", 15) : nullptr;
  return text ? atoi(text) : 0;
}

}  // namespace

// Adds the page's records to whatever the array already holds, and the caller owns them. On a
// failed request neither the array nor total is changed.
DWORD CTBService::FetchTradesSoldPage(const CTradesQuery& query, CArray<CTradeInfo*>& trades,
                                      int& total, HANDLE cancel) {
  CString marked = CString(",") + (query.fields ? query.fields : "") + ",";
  CSyncTop r(*this, kGatewayTop, MakeTradesSoldGetRequest(&query), cancel);
  if (r.code != TOP_OK) return r.code;
  total = TotalResults(r.root);
  // With no results the list is not walked and no order query is reported.
  if (total == 0) return 0;
  CString tids;
  int count = 0;
  CXMLElement list = r.root.GetEnum("trades", 1, 15);
  for (CXMLElement trade = list.GetFirstChild(); trade.IsValid(); trade = trade.GetNextSib()) {
    CTradeInfo* t = TradeFrom(trade, marked);
    // The old value of the count is tested, so the first tid gets no comma: trades 11, 12 and 13
    // give "11,12,13". The ids come from the records, so the query has to list tid.
    if (count++) tids += ",";
    tids += t->tid;
    trades.Add(t);
  }
  if (!tids.IsEmpty()) GetServiceHost().ReportOrderQuery(GetServiceHost().SellerNick(), tids);
  return 0;
}

namespace {

DWORD PostRating(CTBService& service, const CString& body, HANDLE cancel) {
  CSyncTop r(service, kGatewaySku, body, cancel);
  if (r.code != TOP_OK) return r.code;
  // A reply with a good code still counts as failed unless it holds a trade_rate element.
  return r.root.GetEnum("trade_rate", 1, 15) ? 0 : DWORD(TOP_E_FAILED);
}

}  // namespace

DWORD CTBService::AddTradeRate(const CTradeRateRequest& rate, HANDLE cancel) {
  return PostRating(*this, MakeTradeRateAddRequest(&rate), cancel);
}

// Differs from AddTradeRate only in the request text; the gateway and the test for success are
// shared.
DWORD CTBService::AddTradeRateList(const CTradeRateRequest& rate, HANDLE cancel) {
  return PostRating(*this, MakeTradeRateListAddRequest(&rate), cancel);
}

// ---- readers nothing issues --------------------------------------------------------------------

DWORD CTBService::FetchTradeOrdersPage(CTradesQuery& query, CArray<CTradeOrderInfo*>& orders,
                                       int& total, HANDLE cancel) {
  // Overwrites the caller's field list, and the query keeps this one after the call.
  query.fields = kTradeOrdersFields;
  CSyncTop r(*this, kGatewayTop, MakeTradesSoldGetRequest(&query), cancel);
  if (r.code != TOP_OK) return r.code;
  total = TotalResults(r.root);
  CXMLElement list = r.root.GetEnum("trades", 1, 15);
  for (CXMLElement trade = list.GetFirstChild(); trade.IsValid(); trade = trade.GetNextSib()) {
    CString tid = RecordField(trade, "tid");
    CXMLElement lines = RecordChild(trade, "orders");
    // Each order line becomes its own record, so a trade with two lines adds two records with the
    // same tid. The number of records can therefore exceed the number of trades on the page.
    for (CXMLElement order = lines.GetFirstChild(); order.IsValid(); order = order.GetNextSib()) {
      auto* o = new CTradeOrderInfo;
      o->tid = tid;
      o->num_iid = RecordField(order, "num_iid");
      o->title = RecordField(order, "title");
      orders.Add(o);
    }
  }
  return 0;
}

namespace {

// One page of the tid walk; the tids of the earlier pages travel on.
struct CTradesSoldPageParam : CTopCallbackParam {
  CString status;
  int32_t pageNo = 1;
  int32_t pageSize = 0;
  CStringArray tids;
};

// Declared ahead because the sender names this callback and the callback calls the sender for the
// next page.
int32_t OnTradesSoldPage(DWORD code, tag_XMLElement* root, void* user, const char* errorText);

int32_t SendTradesSoldPage(CTBService& service, CTradesSoldPageParam* p, CNotifyContext* notify) {
  CTradesQuery q;
  q.fields = kTradesSoldTidFields;
  // q.status points into this local copy, not into p. The builder captures q by reference, so the
  // request text has to be built before this function returns.
  CString status = p->status;
  // An empty status is passed as null, the same as when the caller gave none.
  q.status = status.IsEmpty() ? nullptr : status.GetString();
  q.page_no = p->pageNo;
  q.page_size = p->pageSize;
  return service.SendTopRequest({.notify = notify},
                                [&] { return service.MakeTradesSoldGetRequest(&q); }, p,
                                OnTradesSoldPage);
}

// Collects the page's tids and, from inside the reply, requests the next page. A failed or empty
// reply ends the walk at that page.
int32_t OnTradesSoldPage(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTradesSoldPageParam>(
      code, root, user, errorText, kTaskRowRoute,
      [](CTradesSoldPageParam& p, const CTopReply& reply) {
        if (!reply.Succeeded() || !reply.root) return;
        int total = TotalResults(reply.root);
        // The total is announced once, with page 1; a walk started at a later page does not
        // announce it.
        if (p.pageNo == 1) CNotifyContext::SendNotify(p.m_notify, WM_TASK_TOTAL, total);
        CXMLElement list = reply.root.GetEnum("trades", 1, 15);
        for (CXMLElement t = list.GetFirstChild(); t.IsValid(); t = t.GetNextSib())
          if (t.CompareName("trade") == 0) p.tids.Add(RecordField(t, "tid"));
        // With 100 trades and pages of 40, pages 1 and 2 give 40 and 80 and go on, and page 3
        // gives 120 and stops. The product is taken in 64 bits so that it cannot overflow, and a
        // page size of 0 would otherwise never reach the total.
        if (int64_t(p.pageNo) * p.pageSize < total && p.pageSize > 0 && p.m_service) {
          // Each request has its own block, so the status, page size and tids gathered so far are
          // copied over rather than shared.
          auto* next = new CTradesSoldPageParam;
          next->status = p.status;
          next->pageNo = p.pageNo + 1;
          next->pageSize = p.pageSize;
          for (INT_PTR i = 0; i < p.tids.GetSize(); ++i) next->tids.Add(p.tids[i]);
          SendTradesSoldPage(*p.m_service, next, p.m_notify);
        }
      });
}

}  // namespace

// Sends only the starting page; the pages after it are requested one by one from the replies.
int32_t CTBService::GetTradesSold(const char* status, int32_t pageNo, int32_t pageSize,
                                  CNotifyContext* notify) {
  auto* p = new CTradesSoldPageParam;
  p->status = status ? status : "";
  p->pageNo = pageNo;
  p->pageSize = pageSize;
  return SendTradesSoldPage(*this, p, notify);
}

namespace {

// Appends to the list without clearing it. Without withProps the props text of each picture stays
// at its default.
void ReadProductPictures(const CXMLElement& list, bool withProps,
                         std::vector<CProductPicture>& out) {
  for (CXMLElement e = list.GetFirstChild(); e.IsValid(); e = e.GetNextSib()) {
    CProductPicture picture;
    picture.id = RecordField(e, "id");
    picture.url = RecordField(e, "url");
    picture.position = RecordField(e, "position");
    if (withProps) picture.props = RecordField(e, "props");
    out.push_back(picture);
  }
}

}  // namespace

DWORD CTBService::GetProductSync(const char* productId, const char* cid, const char* props,
                                 HANDLE cancel, CProductRecord& product) {
  CSyncTop r(*this, kGatewayTop, MakeProductGetRequest(kProductFields, productId, cid, props),
             cancel);
  if (r.code != TOP_OK) return r.code;
  CXMLElement e = r.root.GetEnum("product", 1, 15);
  // A reply without a product element is a failure, and the caller's record is left untouched.
  if (!e.IsValid()) return TOP_E_FAILED;
  struct {
    const char* name;
    CString CProductRecord::*member;
  } const fields[] = {
      {"product_id", &CProductRecord::product_id}, {"outer_id", &CProductRecord::outer_id},
      {"tsc", &CProductRecord::tsc},               {"cid", &CProductRecord::cid},
      {"cat_name", &CProductRecord::cat_name},     {"props", &CProductRecord::props},
      {"props_str", &CProductRecord::props_str},   {"name", &CProductRecord::name},
      {"binds", &CProductRecord::binds},           {"binds_str", &CProductRecord::binds_str},
      {"sale_props", &CProductRecord::sale_props}, {"sale_props_str", &CProductRecord::sale_props_str},
      {"price", &CProductRecord::price},           {"desc", &CProductRecord::desc},
      {"pic_url", &CProductRecord::pic_url},       {"created", &CProductRecord::created},
      {"modified", &CProductRecord::modified},
  };
  // Only elements present in the reply overwrite the record; for an absent one the caller's
  // earlier value stays.
  for (const auto& f : fields)
    if (RecordChild(e, f.name)) product.*f.member = RecordField(e, f.name);
  ReadProductPictures(RecordChild(e, "product_imgs"), false, product.product_imgs);
  ReadProductPictures(RecordChild(e, "product_prop_imgs"), true, product.product_prop_imgs);
  return 0;
}
