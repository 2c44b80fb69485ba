/*
 * Builds the requests that write and read trade ratings. The two add calls share one helper, so
 * they accept the same record and send the same parameters; only the method name tells them apart.
 * The read call takes separate arguments and checks them itself.
 */
#include "service/TBTradeRate.h"

#include "service/TopQuery.h"

namespace {

CString RateRequest(const char* method, const CTradeRateRequest* r) {
  // oid, content and anony may be null; the trade id, role and result may not.
  if (!r || !r->tid || !r->role || !r->result) return CString();
  return CTopQuery(method, 1)
      .Text("tid", r->tid)
      .Text("oid", r->oid)
      .Text("role", r->role)
      .Text("result", r->result)
      .Text("content", r->content)
      .Text("anony", r->anony)
      .Build();
}

}  // namespace

CString CTBTradeRate::MakeTradeRateListAddRequest(const CTradeRateRequest* rate) const {
  return RateRequest("taobao.traderate.list.add", rate);
}

CString CTBTradeRate::MakeTradeRatesGetRequest(const char* fields, const char* role,
                                               const char* rateType, const char* result,
                                               int32_t pageSize, int32_t pageNo) const {
  // A null result is accepted here as a missing filter, although the add calls insist on one.
  if (!fields || !role || !rateType) return CString();
  return CTopQuery("taobao.traderates.get", 1)
      .Text("fields", fields)
      .Text("role", role)
      .Text("rate_type", rateType)
      .Text("result", result)
      .Positive("page_size", pageSize)
      .Positive("page_no", pageNo)
      .Build();
}

CString CTBTradeRate::MakeTradeRateAddRequest(const CTradeRateRequest* rate) const {
  return RateRequest("taobao.traderate.add", rate);
}
