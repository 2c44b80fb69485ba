#include "autoservices/IntelligentGoodsListTimeServiceFrame.h"

#include <cstdlib>

#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoServicesHost.h"
#include "autoservices/IntelligentGoodsListTimeManageDlg.h"
#include "autoservices/ServiceClock.h"
#include "foundation/NotifyContext.h"
#include "service/TBService.h"

namespace {

// Waiting tasks later than this at a start of the service are invalid.
constexpr int64_t kListTimeLateLimitSeconds = 60;

void SetListTimePane(const char* text) {
  if (IAutoServicesHost* host = GetAutoServicesHost()) host->SetPaneText(ID_PANE_LISTTIME_SERVICE, text);
}

// The context of a cycle's item operations: no windows and its flag cleared, so the
// operations leave the local records alone; no cancel event, so no operation under way is
// cut short (a delist cut off after it was sent would leave its item off sale unknown to
// the cycle); one reference held by the cycle.
CNotifyContext* NewListTimeContext() {
  auto* context = new CNotifyContext;
  context->m_bEnabled = 0;
  AddRefContext(context);
  return context;
}

int64_t ListTimeField(const CppSQLite3Table& t, int field) { return strtoll(t.GetStringField(field, "0"), nullptr, 10); }

}  // namespace

IMPLEMENT_DYNCREATE(CIntelligentGoodsListTimeServiceFrame, CAutoServiceFrame)

int CIntelligentGoodsListTimeServiceFrame::OnStartService() {
  AutoServiceExec("update autoservice set status=1 where servicetype=2;");
  CString sql;
  sql.Format("update intelligentgoodslisttime set status=2 where status=0 and listtime<%lld;",
             static_cast<long long>(ServiceNow() - kListTimeLateLimitSeconds));
  AutoServiceExec(sql);
  SetListTimePane("自动调整上架时间运行中...");
  return 1;
}

void CIntelligentGoodsListTimeServiceFrame::OnServiceHalted() {
  SetListTimePane("自动调整上架时间关闭");
  AutoServiceExec("update autoservice set status=2 where servicetype=2;");
}

void CIntelligentGoodsListTimeServiceFrame::OnServiceTimer() {
  const long long now = ServiceNow();
  CString sql;
  sql.Format("select num_iid,id,listtime from intelligentgoodslisttime where status=0 and listtime<=%lld;", now);
  CppSQLite3Table due = AutoServiceTable(sql);
  if (due.NumRows() > 0) {
    CServiceWorkItem& work = GetWorkTemplate();
    work.m_items.RemoveAll();
    work.m_pHandler = this;
    for (int row = 0; row < due.NumRows(); ++row) {
      due.SetRow(row);
      const char* number = due.GetStringField(0, "");
      if (!*number) continue;  // its task is still marked done below
      CGoodsNumIID item;
      item.SetFromString(number);
      work.m_items.Add(item);
    }
    PostWork(work);
    sql.Format("update intelligentgoodslisttime set status=1 where status=0 and listtime<=%lld;", now);
    AutoServiceExec(sql);
  }
  CppSQLite3Table next = AutoServiceTable(
      "select listtime,id,num_iid from intelligentgoodslisttime where status=0 order by listtime asc LIMIT 1;");
  if (next.NumRows() == 0) {
    HaltService(TRUE);
    return;
  }
  next.SetRow(0);
  const long long when = ListTimeField(next, 0);
  // In 64 bits: a task weeks away is more milliseconds than 32 bits hold; the frame holds the
  // timer at its longest and a later tick works out the rest.
  ULONGLONG delay = 1000;
  long long shown = now + 1;
  if (now < when) {
    delay = static_cast<ULONGLONG>(when - now) * 1000;
    shown = when;
  }
  SetServiceTimer(delay);
  CString text;
  text.Format("下个任务时间:%s", FormatServiceTime(shown).GetString());
  SetStatusText(text);
}

void CIntelligentGoodsListTimeServiceFrame::ShowConfigDialog() {
  CIntelligentGoodsListTimeManageDlg dlg(this);
  dlg.DoModal();
}

void CIntelligentGoodsListTimeServiceFrame::DoWork(CServiceWorkItem* item) {
  if (!item || item->m_items.GetSize() == 0) return;
  IAutoServicesHost* host = GetAutoServicesHost();
  CTBService* service = host ? host->Service() : nullptr;
  CNotifyContext* context = NewListTimeContext();
  for (INT_PTR i = 0; i < item->m_items.GetSize(); ++i) {
    // Once the program ends no further item is delisted; the pair under way completes.
    if (WaitForSingleObject(GetStopEvent(), 0) == WAIT_OBJECT_0) break;
    const CString number = item->m_items[i].ToString();
    CString line;
    int r = service ? service->DelistItem(number, context, 1) : 0;
    if (r == 1) {
      line.Format("下架宝贝编号%s成功", number.GetString());
      AppendLog(line);
      r = service ? service->ListItem(number, context, 1) : 0;
      line.Format(r == 1 ? "上架宝贝编号%s成功" : "上架宝贝编号%s失败", number.GetString());
    } else {
      line.Format("下架宝贝编号%s失败", number.GetString());
    }
    AppendLog(line);
  }
  NotifyAndReleaseContext(context, 0);
}
