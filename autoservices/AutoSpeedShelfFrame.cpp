#include "autoservices/AutoSpeedShelfFrame.h"

#include "autoservices/AutoServiceCycles.h"
#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoServicesHost.h"
#include "autoservices/AutoSpeedShelfDlg.h"
#include "foundation/NotifyContext.h"
#include "service/TBService.h"

IMPLEMENT_DYNCREATE(CAutoSpeedShelfFrame, CAutoServiceFrame)

void CAutoSpeedShelfFrame::LoadConfig() {
  CppSQLite3Table config = AutoServiceTable("select * from autoshelfconfig;");
  if (config.NumRows() == 0) {
    m_nShelfType = 0;
    m_nApiType = 2;
    m_nSleepTimeOfSingle = 0;
    m_nSleepTime = 0;
    m_nCycleState = 2;
    return;
  }
  config.SetRow(0);
  m_nShelfType = config.GetIntFieldByName("shelftype", 0);
  m_nApiType = config.GetIntFieldByName("apitype", 0);
  m_nSleepTimeOfSingle = config.GetIntFieldByName("sleeptimeofsingle", 0);
  m_nSleepTime = config.GetIntFieldByName("sleeptime", 0);
  const int itemState = config.GetIntFieldByName("itemstate", 0);
  const int stored = config.GetIntFieldByName("curshelfstate", 0);
  // Items on sale are delisted first.
  m_nCycleState = stored != 0 ? stored : (itemState == 1 || itemState == 3) ? 2 : 1;
}

int CAutoSpeedShelfFrame::LoadGoodsList() {
  auto goods = std::make_shared<GoodsList>();
  CppSQLite3Table rows = AutoServiceTable("select * from autoshelfgoods order by id;");
  for (int row = 0; row < rows.NumRows(); ++row) {
    rows.SetRow(row);
    Goods g;
    g.numIid.SetFromString(rows.GetStringFieldByName("num_iid", ""));
    g.num = rows.GetIntFieldByName("num", 0);
    goods->push_back(g);
  }
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  m_goods = goods;
  return static_cast<int>(goods->size());
}

std::shared_ptr<const CAutoSpeedShelfFrame::GoodsList> CAutoSpeedShelfFrame::CurrentGoods() const {
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  return m_goods;
}

std::vector<CAutoSpeedShelfFrame::Goods> CAutoSpeedShelfFrame::GetGoods() const {
  std::shared_ptr<const GoodsList> goods = CurrentGoods();
  return goods ? *goods : GoodsList();
}

ULONGLONG CAutoSpeedShelfFrame::NextCycleDelay() const {
  const int wait = m_nSleepTime.load();
  return wait > 0 ? static_cast<ULONGLONG>(wait) * 1000 : 1000;
}

int CAutoSpeedShelfFrame::OnStartService() {
  LoadConfig();
  if (LoadGoodsList() == 0) {
    AppendLog("等待急速上下架的宝贝列表为空，请先配置后再启动服务!");
    return 0;
  }
  AutoServiceExec("update autoservice set status=1 where servicetype=4;");
  ResetEvent(GetStopEvent());
  return 1;
}

void CAutoSpeedShelfFrame::OnServiceHalted() {
  SetEvent(GetStopEvent());
  AutoServiceExec("update autoservice set status=2 where servicetype=4;");
}

// The timer waits for the cycle: it is armed again when the cycle's context is released.
void CAutoSpeedShelfFrame::OnServiceTimer() {
  if (UINT_PTR timer = GetServiceTimerId()) KillTimer(timer);
  CString sql;
  sql.Format("update autoshelfconfig set curshelfstate=%d where id=1;", m_nCycleState.load());
  AutoServiceExec(sql);
  CServiceWorkItem& work = GetWorkTemplate();
  work.m_items.RemoveAll();
  work.m_pHandler = this;
  PostWork(work);
}

void CAutoSpeedShelfFrame::ShowConfigDialog() {
  CAutoSpeedShelfDlg dlg(this);
  dlg.DoModal();
}

void CAutoSpeedShelfFrame::DoWork(CServiceWorkItem*) { RunCycle(); }

void CAutoSpeedShelfFrame::RunCycle() {
  CNotifyContext* context = NewServiceCycleContext(*this);
  std::shared_ptr<const GoodsList> goods = CurrentGoods();
  if (goods && !goods->empty()) {
    IAutoServicesHost* host = GetAutoServicesHost();
    CTBService* service = host ? host->Service() : nullptr;
    const bool alternating = m_nShelfType.load() != 0;
    const int state = m_nCycleState.load();
    bool stopped = false;
    for (const Goods& g : *goods) {
      if (ServiceStopSet(*this, static_cast<long long>(m_nSleepTimeOfSingle.load()) * 1000)) {
        stopped = true;
        break;
      }
      if (!service) continue;
      const CString number = g.numIid.ToString();
      if (!alternating) {
        if (service->ListItem(number, context, 1) == 1) service->DelistItem(number, context, 1);
      } else if (state == 1) {
        service->ListItem(number, context, 1);
      } else {
        service->DelistItem(number, context, 1);
      }
    }
    if (alternating) m_nCycleState = state == 1 ? 2 : 1;
    if (stopped) AppendLog("任务退出");
  }
  NotifyAndReleaseContext(context, WM_AUTOSERVICE_CYCLE_DONE);
}

BOOL CAutoSpeedShelfFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_AUTOSERVICE_CYCLE_DONE) return CAutoServiceFrame::OnWndMsg(message, wParam, lParam, pResult);
  OnServiceCycleDone(*this, NextCycleDelay());
  if (pResult) *pResult = 0;
  return TRUE;
}
