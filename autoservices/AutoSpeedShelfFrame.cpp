#include "autoservices/AutoSpeedShelfFrame.h"

#include <algorithm>
#include <cstdint>

#include "autoservices/AutoServiceCycles.h"
#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoServicesHost.h"
#include "autoservices/AutoSpeedShelfDlg.h"
#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "service/TBService.h"
#include "store/LocalDB.h"

IMPLEMENT_DYNCREATE(CAutoSpeedShelfFrame, CAutoServiceFrame)

namespace {

// The worker's jobs that list the owed items outside the cycles (which are
// AUTOSERVICE_WORK_JOB): after a stop or a start refused, and at the program's start.
constexpr ULONG_PTR kListOwedJob = AUTOSERVICE_WORK_JOB + 1;
constexpr ULONG_PTR kListOwedAtStartJob = AUTOSERVICE_WORK_JOB + 2;
// Posted by the start's listing when items stay off sale; the box is shown on the frame's
// thread, which reads the owed items itself.
constexpr UINT kStillOwedBoxMsg = WM_APP + 0x1131;
// The box names this many items at most; the log names them all.
constexpr size_t kBoxNamesAtMost = 10;

// An item no longer in the set is looked up among the online items.
constexpr int kOnSaleState = 8192;

// The item states of the warehouse banners (16 to 4080): an item chosen from there is off sale
// where the seller keeps it, and the service owes it no listing.
bool OnSaleAtHome(int itemState) { return itemState < 16 || itemState > 4080; }

const CAutoSpeedShelfFrame::Goods* Find(const std::vector<CAutoSpeedShelfFrame::Goods>& goods, CGoodsNumIID number) {
  auto it = std::find_if(goods.begin(), goods.end(), [&](const CAutoSpeedShelfFrame::Goods& g) {
    return g.numIid.GetValue() == number.GetValue();
  });
  return it == goods.end() ? nullptr : &*it;
}

bool Listed(CTBService& service, CGoodsNumIID number, CNotifyContext* context) {
  return service.ListItem(number.ToString(), context, 1) == 1;
}

CString TitleOf(const std::vector<CAutoSpeedShelfFrame::Goods>& goods, CGoodsNumIID number) {
  if (const CAutoSpeedShelfFrame::Goods* g = Find(goods, number)) return g->title;
  CLocalDB* db = AutoServiceDB();
  return db ? db->GetItemTitle(number, kOnSaleState) : CString();
}

}  // namespace

CAutoSpeedShelfFrame::CAutoSpeedShelfFrame() : m_hClosing(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CAutoSpeedShelfFrame::~CAutoSpeedShelfFrame() {
  // The worker uses the closing event: it stops before the event goes.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  Stop();
  if (m_hClosing) CloseHandle(m_hClosing);
}

bool CAutoSpeedShelfFrame::Pass::Stopped(bool wait) const { return EventSetWithin(stop, wait ? waitMs : 0); }

void CAutoSpeedShelfFrame::LoadConfig() {
  if (!m_bOwedLoaded) m_bOwedLoaded = m_owed.Load();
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
    g.itemState = rows.GetIntFieldByName("item_state", 0);
    g.title = Base64DecodeString(rows.GetStringFieldByName("title", ""));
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
    // What the service owes is listed all the same: emptying the set strands nothing.
    PostOwedListing(kListOwedJob);
    return 0;
  }
  AutoServiceExec("update autoservice set status=1 where servicetype=4;");
  ResetEvent(GetStopEvent());
  return 1;
}

void CAutoSpeedShelfFrame::OnServiceHalted() {
  SetEvent(GetStopEvent());
  AutoServiceExec("update autoservice set status=2 where servicetype=4;");
  // Behind the cycle in hand, which ends at its next item (and may owe one more by then).
  PostOwedListing(kListOwedJob);
}

void CAutoSpeedShelfFrame::PostOwedListing(ULONG_PTR job) {
  if (m_hThread) CWorkThread::PostWork(job, 0, nullptr);
}

// The program's start: what an earlier run took off sale and did not list again (a stop
// cut short by quitting, a failure) is listed now, whether the service starts or not.
void CAutoSpeedShelfFrame::OnFrameCreated() {
  m_bOwedLoaded = m_owed.Load();
  if (m_owed.Empty()) return;
  LoadGoodsList();  // the titles the log names
  PostOwedListing(kListOwedAtStartJob);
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

void CAutoSpeedShelfFrame::OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) {
  if (code == kListOwedJob || code == kListOwedAtStartJob)
    ListOwed(code == kListOwedAtStartJob);
  else
    CAutoServiceFrame::OnWork(code, number, pointer);
}

void CAutoSpeedShelfFrame::RunCycle() {
  CNotifyContext* context = NewServiceCycleContext(*this);
  std::shared_ptr<const GoodsList> goods = CurrentGoods();
  if (goods && !goods->empty()) {
    IAutoServicesHost* host = GetAutoServicesHost();
    CTBService* service = host ? host->Service() : nullptr;
    const bool alternating = m_nShelfType.load() != 0;
    const int state = m_nCycleState.load();
    const long long singleWait = static_cast<long long>(m_nSleepTimeOfSingle.load()) * 1000;
    bool stopped;
    if (service) {
      stopped = !WorkThrough(Pass{*service, *goods, context, GetStopEvent(), singleWait}, alternating, state);
    } else {
      // Without the marketplace nothing is sent; the waits and the stop stay as they were.
      stopped = false;
      for (size_t i = 0; i < goods->size() && !stopped; ++i) stopped = ServiceStopSet(*this, singleWait);
    }
    if (alternating) m_nCycleState = state == 1 ? 2 : 1;
    if (stopped) AppendLog("任务退出");
  }
  NotifyAndReleaseContext(context, WM_AUTOSERVICE_CYCLE_DONE);
}

bool CAutoSpeedShelfFrame::WorkThrough(const Pass& pass, bool alternating, int state) {
  // What an earlier cycle, or run, could not list again comes first.
  const std::vector<CGoodsNumIID> owed = m_owed.Numbers();
  if (!ListAll(pass, owed)) return false;
  if (alternating && state == 1) {
    std::vector<CGoodsNumIID> rest;
    for (const Goods& g : pass.goods)
      if (!ContainsNumber(owed, g.numIid)) rest.push_back(g.numIid);
    return ListAll(pass, rest);
  }
  if (alternating) return DelistAll(pass);
  for (const Goods& g : pass.goods) {
    if (pass.Stopped(true)) return false;
    const CString number = g.numIid.ToString();
    if (pass.service.ListItem(number, pass.context, 1) == 1) pass.service.DelistItem(number, pass.context, 1);
  }
  return true;
}

// Each item is owed its listing from just before it is delisted (a delisting whose reply is
// lost may have been carried out). The whole set is stored as owed first, so a crash in the
// middle forgets none; nothing is delisted when that cannot be stored.
bool CAutoSpeedShelfFrame::DelistAll(const Pass& pass) {
  // An item the listing before found deleted is no longer worked on.
  std::vector<const Goods*> delisting;
  std::vector<CGoodsNumIID> owing;
  for (const Goods& g : pass.goods) {
    if (IsForgotten(g.numIid)) continue;
    delisting.push_back(&g);
    if (OnSaleAtHome(g.itemState)) owing.push_back(g.numIid);
  }
  if (!owing.empty() && !m_owed.Store(owing)) {
    AppendLog("无法保存待上架的宝贝，本轮不下架");
    return true;
  }
  bool finished = true;
  for (const Goods* g : delisting) {
    if (pass.Stopped(true)) {
      finished = false;
      break;
    }
    if (OnSaleAtHome(g->itemState)) m_owed.Add(g->numIid);
    if (pass.service.DelistItem(g->numIid.ToString(), pass.context, 1) != 1) ForgetIfDeleted(pass, g->numIid);
  }
  m_owed.Store();
  return finished;
}

bool CAutoSpeedShelfFrame::ListAll(const Pass& pass, const std::vector<CGoodsNumIID>& numbers) {
  std::vector<CGoodsNumIID> failed, still;
  bool finished = ListEach(pass, numbers, &failed) && ListEach(pass, failed, &still);
  // A listing cut short by the stop is no failure: the item stays owed and the stop lists it.
  if (finished && !still.empty() && !pass.Stopped(false)) {
    for (const CGoodsNumIID& n : still) {
      m_owed.Add(n);
      LogListingFailed(pass.goods, n);
    }
  }
  if (!numbers.empty()) m_owed.Store();
  return finished && !pass.Stopped(false);
}

bool CAutoSpeedShelfFrame::ListEach(const Pass& pass, const std::vector<CGoodsNumIID>& numbers,
                                    std::vector<CGoodsNumIID>* failed) {
  for (const CGoodsNumIID& n : numbers) {
    if (pass.Stopped(true)) return false;
    if (Listed(pass.service, n, pass.context))
      m_owed.Settle(n);
    else if (!ForgetIfDeleted(pass, n) && BelongsOnSale(pass.goods, n))
      failed->push_back(n);
  }
  return true;
}

bool CAutoSpeedShelfFrame::IsForgotten(CGoodsNumIID number) const {
  std::lock_guard<std::mutex> lock(m_goodsMutex);
  return ContainsNumber(m_forgotten, number);
}

// Asked again, a deleted item would fail every cycle for ever.
bool CAutoSpeedShelfFrame::ForgetIfDeleted(const Pass& pass, CGoodsNumIID number) {
  if (!CTBService::SaysItemDeleted(pass.service.GetLastErrorText())) return false;
  {
    std::lock_guard<std::mutex> lock(m_goodsMutex);
    if (ContainsNumber(m_forgotten, number)) return true;
    m_forgotten.push_back(number);
    if (m_goods) {
      auto kept = std::make_shared<GoodsList>();
      for (const Goods& g : *m_goods)
        if (g.numIid.GetValue() != number.GetValue()) kept->push_back(g);
      m_goods = kept;
    }
  }
  m_owed.Settle(number);
  AutoServiceExecWithText("delete from autoshelfgoods where num_iid=?;", number.ToString());
  CString line;
  line.Format("宝贝编号%s %s 已在淘宝删除，不再上架，已移出急速上下架的宝贝列表", number.ToString().GetString(),
              TitleOf(pass.goods, number).GetString());
  AppendLog(line);
  return true;
}

bool CAutoSpeedShelfFrame::BelongsOnSale(const GoodsList& goods, CGoodsNumIID number) const {
  if (m_owed.Contains(number)) return true;
  const Goods* g = Find(goods, number);
  return g && OnSaleAtHome(g->itemState);
}

void CAutoSpeedShelfFrame::LogListingFailed(const GoodsList& goods, CGoodsNumIID number) {
  CString line;
  line.Format("宝贝编号%s %s 上架失败，下一轮或停止服务时再上架", number.ToString().GetString(),
              TitleOf(goods, number).GetString());
  AppendLog(line);
}

CString CAutoSpeedShelfFrame::OwedNames(const GoodsList& goods, size_t most, const char* separator) const {
  const std::vector<CGoodsNumIID> owed = m_owed.Numbers();
  CString names;
  for (size_t i = 0; i < owed.size() && i < most; ++i) {
    CString name;
    name.Format("%s宝贝编号%s %s", i ? separator : "", owed[i].ToString().GetString(),
                TitleOf(goods, owed[i]).GetString());
    names += name;
  }
  if (owed.size() > most) {
    CString more;
    more.Format("%s等共%d件宝贝", separator, static_cast<int>(owed.size()));
    names += more;
  }
  return names;
}

void CAutoSpeedShelfFrame::ListOwed(bool atStart) {
  IAutoServicesHost* host = GetAutoServicesHost();
  CTBService* service = host ? host->Service() : nullptr;
  if (!service || m_owed.Empty()) return;
  std::shared_ptr<const GoodsList> goods = CurrentGoods();
  const GoodsList none;
  const GoodsList& set = goods ? *goods : none;
  // The stop event may be set: the listings end only with the window.
  CNotifyContext* context = NewServiceCycleContext(*this);
  context->m_hCancelEvent = m_hClosing;
  const bool finished = ListAll(Pass{*service, set, context, m_hClosing, 0}, m_owed.Numbers());
  NotifyAndReleaseContext(context, 0);
  if (!finished || m_owed.Empty()) return;
  AppendLog("以下宝贝仍未上架，下次启动服务或程序时再上架：" + OwedNames(set, SIZE_MAX, "；"));
  if (atStart) PostMessage(kStillOwedBoxMsg);
}

void CAutoSpeedShelfFrame::ShowStillOwedBox() {
  if (m_owed.Empty()) return;  // listed meanwhile
  std::shared_ptr<const GoodsList> goods = CurrentGoods();
  const CString text = "急速上下架服务下架的以下宝贝未能重新上架，仍在仓库中：\r\n" +
                       OwedNames(goods ? *goods : GoodsList(), kBoxNamesAtMost, "\r\n") +
                       "\r\n下次启动服务或程序时再上架，详见服务日志。";
  MessageBox(text, "操作提示", MB_OK | MB_ICONWARNING);
}

BOOL CAutoSpeedShelfFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Before the base stops the worker, which may be listing after a stop.
  if (message == WM_DESTROY) SetEvent(m_hClosing);
  if (message == WM_CREATE) {
    BOOL handled = CAutoServiceFrame::OnWndMsg(message, wParam, lParam, pResult);
    if (!pResult || *pResult != -1) OnFrameCreated();
    return handled;
  }
  if (message == kStillOwedBoxMsg) {
    ShowStillOwedBox();
  } else if (message == WM_AUTOSERVICE_CYCLE_DONE) {
    OnServiceCycleDone(*this, NextCycleDelay());
  } else {
    return CAutoServiceFrame::OnWndMsg(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = 0;
  return TRUE;
}
