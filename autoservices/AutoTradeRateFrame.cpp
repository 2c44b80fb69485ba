#include "autoservices/AutoTradeRateFrame.h"

#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoServicesHost.h"
#include "autoservices/AutoTradeRateDlg.h"
#include "autoservices/ServiceClock.h"
#include "foundation/CodePage.h"
#include "foundation/TimeText.h"
#include "service/RequestRecords.h"
#include "service/ReplyRecords.h"
#include "service/TBService.h"
#include "transport/TopResponse.h"

namespace {

const char kRateTradeFields[] = "sid,tid,buyer_nick,title,status,seller_rate,buyer_rate,end_time,orders.oid";
constexpr int kRatePageSize = 40;

void SetRatePane(const char* text) {
  if (IAutoServicesHost* host = GetAutoServicesHost()) host->SetPaneText(ID_PANE_RATE_SERVICE, text);
}

// The trades' rate state the check asks for: 0 finished and not rated by the seller, 1 and 2
// rated by the buyer too; any other type asks for none.
const char* RateStatusOf(int rateType) {
  switch (rateType) {
    case 0: return "RATE_UNSELLER";
    case 1:
    case 2: return "RATE_BUYER_UNSELLER";
    default: return nullptr;
  }
}

// A rating whose reply broke or never came (cut, an error page, none, no rating in it) may
// have been carried out: it is logged as unknown, and the next check's list settles it, as a
// trade the seller rated leaves that list. Any other failure is the platform's refusal.
const char* RatingOutcome(DWORD result) {
  if (result == 0) return "评价成功";
  if (result == TOP_E_FAILED || result == TOP_E_NOT_XML || result == TOP_E_UNEXPECTED_ROOT) return "评价结果未知";
  return "评价失败";
}

}  // namespace

IMPLEMENT_DYNCREATE(CAutoTradeRateFrame, CAutoServiceFrame)

int CAutoTradeRateFrame::OnStartService() {
  CppSQLite3Table settings = AutoServiceTable("select period,ratetype,scoretext from autotradescore where id=1;");
  if (settings.NumRows() == 0) {
    AppendLog("没有找到配置信息");
    return 0;
  }
  settings.SetRow(0);
  m_nPeriod = settings.GetIntField(0, 0);
  m_nRateType = settings.GetIntField(1, 0);
  {
    std::lock_guard<std::mutex> lock(m_commentMutex);
    m_strComment = settings.GetStringField(2, "");
  }
  AutoServiceExec("update autoservice set status=1 where servicetype=1;");
  SetRatePane("自动评价运行中...");
  return 1;
}

void CAutoTradeRateFrame::OnServiceHalted() {
  SetRatePane("自动评价关闭");
  AutoServiceExec("update autoservice set status=2 where servicetype=1;");
}

CString CAutoTradeRateFrame::GetComment() const {
  std::lock_guard<std::mutex> lock(m_commentMutex);
  return m_strComment;
}

// A period of 0 (or less) would re-arm the timer at once and post a check at every tick.
int CAutoTradeRateFrame::GetWaitMinutes() const { return m_nPeriod.load() > 0 ? m_nPeriod.load() : 1; }

void CAutoTradeRateFrame::OnServiceTimer() {
  CServiceWorkItem& work = GetWorkTemplate();
  work.m_items.RemoveAll();
  work.m_pHandler = this;
  PostWork(work);
  const int minutes = GetWaitMinutes();
  SetServiceTimer(static_cast<ULONGLONG>(minutes) * 60000);
  CString text;
  text.Format("下个任务时间:%s", FormatServiceTime(ServiceNow() + static_cast<long long>(minutes) * 60).GetString());
  SetStatusText(text);
}

void CAutoTradeRateFrame::ShowConfigDialog() {
  CAutoTradeRateDlg dlg(this);
  dlg.DoModal();
}

void CAutoTradeRateFrame::DoWork(CServiceWorkItem* item) {
  if (!item) return;
  CTradesQuery query;
  query.fields = kRateTradeFields;
  query.status = "TRADE_FINISHED";
  query.rate_status = RateStatusOf(m_nRateType.load());
  query.page_size = kRatePageSize;
  query.page_no = 1;
  RateCheck check;
  while (RateFinishedTrades(query, check)) continue;
}

bool CAutoTradeRateFrame::RateFinishedTrades(CTradesQuery& query, RateCheck& check) {
  const long long now = ServiceNow();
  IAutoServicesHost* host = GetAutoServicesHost();
  CTBService* service = host ? host->Service() : nullptr;
  CArray<CTradeInfo*> trades;
  int total = 0;
  if (!service || service->FetchTradesSoldPage(query, trades, total, GetStopEvent()) != 0) {
    for (INT_PTR i = 0; i < trades.GetSize(); ++i) delete trades[i];
    AppendLog("读取订单列表失败");
    return false;
  }
  if (trades.GetSize() == 0) {
    AppendLog("检测到没有评价需要回复");
    return false;
  }
  const CString comment = GetComment();
  CTradeRateRequest rate;
  rate.role = "seller";
  rate.content = comment.GetString();
  rate.result = "good";
  rate.anony = "false";
  if (check.firstTotal < 0) check.firstTotal = total;
  bool rated = false;
  for (INT_PTR i = 0; i < trades.GetSize(); ++i) {
    CTradeInfo* trade = trades[i];
    const long long ended = ParseTimeString64(trade->end_time);
    if (check.handled.insert(trade->tid.GetString()).second && ended + kRateWindowSeconds >= now) {
      rate.tid = trade->tid.GetString();
      DWORD result = trade->orders_count < 2 ? service->AddTradeRate(rate, GetStopEvent())
                                             : service->AddTradeRateList(rate, GetStopEvent());
      CString line;
      line.Format("订单:%s 商品:%s 买家:%s 交易成功时间:%s %s", trade->tid.GetString(), trade->title.GetString(),
                  MaskSecondHalf(trade->buyer_nick).GetString(), trade->end_time.GetString(), RatingOutcome(result));
      AppendLog(line);
      rated = true;
    }
    delete trade;
  }
  if (static_cast<int>(check.handled.size()) >= check.firstTotal) return false;
  if (rated) return true;
  if (static_cast<long long>(query.page_no) * query.page_size >= total) return false;
  ++query.page_no;
  return true;
}
