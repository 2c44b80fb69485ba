/*
 * Runs a repeating cycle over a stored list of item numbers, works out a new list time per item
 * and logs the outcome, a failure as long as ChangeListTime sends nothing. OnStartService loads
 * the list, a timer tick posts one work item, and RunCycle walks the list on the worker. Releasing
 * the cycle's context brings WM_AUTOSERVICE_CYCLE_DONE back to the window, which leads to the next
 * tick. The list is shared under m_goodsMutex; the two intervals are atomics.
 */
#include "autoservices/AutoUpdateListTimeFrame.h"

#include "autoservices/AutoServiceCycles.h"
#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoUpdateListTimeDlg.h"
#include "autoservices/ServiceClock.h"
#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "transport/TopResponse.h"

IMPLEMENT_DYNCREATE(CAutoUpdateListTimeFrame, CAutoServiceFrame)

int CAutoUpdateListTimeFrame::LoadConfig() {
  auto goods = std::make_shared<GoodsList>();
  CppSQLite3Table config = AutoServiceTable("select * from autoupdatelisttime;");
  if (config.NumRows() > 0) {
    config.SetRow(0);
    m_nRunTime = config.GetIntFieldByName("runtime", 0);
    m_nWaitTime = config.GetIntFieldByName("waittime", 0);
    CStringArray pieces;
    SplitString(',', config.GetStringFieldByName("goodsnumiids", ""), pieces);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
      Goods g;
      g.numIid.SetFromString(pieces[i]);
      goods->push_back(g);
    }
  }
  // The new list is built aside and only swapped in under the lock, so a cycle still running keeps
  // the old list alive through its own shared_ptr.
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  m_goods = goods;
  return static_cast<int>(goods->size());
}

std::shared_ptr<CAutoUpdateListTimeFrame::GoodsList> CAutoUpdateListTimeFrame::CurrentGoods() const {
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  return m_goods;
}

// CurrentGoods must release the mutex before it is taken again here, since std::mutex is not
// recursive. The second lock covers the copy, because RunCycle writes listTime into the same
// elements.
std::vector<CAutoUpdateListTimeFrame::Goods> CAutoUpdateListTimeFrame::GetGoods() const {
  std::shared_ptr<GoodsList> goods = CurrentGoods();
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  return goods ? *goods : GoodsList();
}

// The sum is taken in 64 bits so two large int settings cannot overflow. Settings of 600 and 3600
// give 4200 s, so 4200000 ms; a sum of zero or less falls back to 30 s.
ULONGLONG CAutoUpdateListTimeFrame::NextCycleDelay() const {
  const long long seconds = static_cast<long long>(m_nRunTime.load()) + m_nWaitTime.load();
  return seconds > 0 ? static_cast<ULONGLONG>(seconds) * 1000 : 30000;
}

int CAutoUpdateListTimeFrame::OnStartService() {
  if (LoadConfig() == 0) {
    AppendLog("等待修改上架时间宝贝列表为空，请先配置后再启动服务!");
    return 0;
  }
  AutoServiceExec("update autoservice set status=1 where servicetype=5;");
  // The event may still be signalled from the last halt, so it is cleared before a cycle can run.
  ResetEvent(GetStopEvent());
  return 1;
}

void CAutoUpdateListTimeFrame::OnServiceHalted() {
  SetEvent(GetStopEvent());
  AutoServiceExec("update autoservice set status=2 where servicetype=5;");
}

// The timer waits for the cycle: it is armed again when the cycle's context is released.
void CAutoUpdateListTimeFrame::OnServiceTimer() {
  if (UINT_PTR timer = GetServiceTimerId()) KillTimer(timer);
  CServiceWorkItem& work = GetWorkTemplate();
  // The work item carries no numbers: DoWork ignores it and RunCycle takes the list from m_goods.
  work.m_items.RemoveAll();
  work.m_pHandler = this;
  PostWork(work);
}

void CAutoUpdateListTimeFrame::ShowConfigDialog() {
  CAutoUpdateListTimeDlg dlg(this);
  dlg.DoModal();
}

void CAutoUpdateListTimeFrame::DoWork(CServiceWorkItem*) { RunCycle(); }

// The marketplace offers no call that sets an item's list time: nothing is sent, and the
// change is reported as failed rather than as done.
DWORD CAutoUpdateListTimeFrame::ChangeListTime(const char*, const char*, CNotifyContext*) { return TOP_E_FAILED; }

void CAutoUpdateListTimeFrame::RunCycle() {
  CNotifyContext* context = NewServiceCycleContext(*this);
  std::shared_ptr<GoodsList> goods = CurrentGoods();
  const size_t count = goods ? goods->size() : 0;
  for (size_t i = 0; i < count; ++i) {
    if (ServiceStopSet(*this)) break;
    const long long next = ServiceNow() + m_nWaitTime.load();
    CGoodsNumIID number;
    long long previous = 0;
    {
      // The lock covers just this item's fields, not the change or the logging that follow.
      std::lock_guard<std::mutex> lock(m_goodsMutex);
      number = (*goods)[i].numIid;
      previous = (*goods)[i].listTime;
      (*goods)[i].listTime = next;
    }
    const CString numberText = number.ToString();
    // Zero means no earlier time is known, so the log shows an empty text instead of a date.
    const CString before = previous ? FormatServiceTime(previous) : CString();
    const CString after = FormatServiceTime(next);
    CString line;
    line.Format(ChangeListTime(numberText, after, context) == 0
                    ? "修改宝贝编号：%s 原上架时间：%s 新上架时间：%s 成功"
                    : "修改宝贝编号：%s 原上架时间：%s 新上架时间：%s 失败------------",
                numberText.GetString(), before.GetString(), after.GetString());
    AppendLog(line);
  }
  // This must also be reached after a break: without the message no further cycle would be armed.
  NotifyAndReleaseContext(context, WM_AUTOSERVICE_CYCLE_DONE);
}

BOOL CAutoUpdateListTimeFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_AUTOSERVICE_CYCLE_DONE) return CAutoServiceFrame::OnWndMsg(message, wParam, lParam, pResult);
  // The delay is worked out when a cycle ends, so the pause counts from its end, not its start.
  OnServiceCycleDone(*this, NextCycleDelay());
  if (pResult) *pResult = 0;
  return TRUE;
}
