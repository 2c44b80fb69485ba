#include "itemlists/GoodsReportFrame.h"

#include <algorithm>

#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/ReportFields.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/StringTable.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// The eleven views in the order of the reports, their report ids and the commands showing them.
struct GoodsViewDef {
  int view;
  UINT reportId;
  UINT commandId;
};
constexpr GoodsViewDef kViews[CGoodsReportFrame::kViewCount] = {
    {GOODS_VIEW_LOCAL, 32834, 32859}, {GOODS_VIEW_UPLOADED, 32884, 32885}, {GOODS_VIEW_WAREHOUSE, 32835, 32851},
    {128, 32838, 32854},              {256, 32839, 32855},                 {512, 32840, 32856},
    {1024, 32841, 32857},             {2048, 32842, 32858},                {GOODS_VIEW_ONSALE, 32843, 32860},
    {GOODS_VIEW_ONSALE_FILTERED, 32882, 32883}, {GOODS_VIEW_MULTI, 32922, 32922},
};

const UINT kToolBarButtons[] = {ID_GOODSBAR_CHECKALL, ID_GOODSBAR_INVERTALL, ID_GOODSBAR_CHECKSELECTED,
                                ID_GOODSBAR_INVERTSELECTED, 0, ID_GOODSBAR_COPY, ID_GOODSBAR_PASTE, 0,
                                ID_GOODSBAR_REFRESH, 0, ID_GOODSBAR_GROUPBOX, ID_GOODSBAR_FILTER,
                                ID_GOODSBAR_FIELDS, 0, ID_GOODSBAR_THUMBNAILS};
const ToolBarTemplate kReportToolBar = {IDR_GOODS_REPORT_TOOLBAR, 16, 15, kToolBarButtons,
                                        static_cast<int>(sizeof(kToolBarButtons) / sizeof(kToolBarButtons[0]))};
REGISTER_TOOLBAR_TEMPLATE(kReportToolBar);

const StringTableEntry kToolBarStrings[] = {
    {ID_GOODSBAR_CHECKALL, "\n勾选所有宝贝"},
    {ID_GOODSBAR_INVERTALL, "\n切换勾选所有宝贝"},
    {ID_GOODSBAR_CHECKSELECTED, "\n勾选选择的宝贝"},
    {ID_GOODSBAR_INVERTSELECTED, "\n切换勾选选择的宝贝"},
    {ID_GOODSBAR_COPY, "\n复制当前报表勾选宝贝"},
    {ID_GOODSBAR_PASTE, "\n在当前报表中粘贴宝贝"},
    {ID_GOODSBAR_REFRESH, "\n刷新报表显示"},
    {ID_GOODSBAR_GROUPBOX, "分组\n打开报表分类栏,将字段拖入分类栏中实现该字段分类报表"},
    {ID_GOODSBAR_FILTER, "搜索\n打开报表过滤器,输入你的搜索内容"},
    {ID_GOODSBAR_FIELDS, "显示列\n打开报表选择显示字段窗口,双击你要显示的字段,不需要显示的字段直接拖出报表即可"},
    {ID_GOODSBAR_THUMBNAILS, "缩略图\n以宝贝缩略图方式显示"},
};
REGISTER_STRING_TABLE(kToolBarStrings);

// The report command each toolbar button sends to the current report.
UINT ReportCommandOf(UINT nButton) {
  switch (nButton) {
    case ID_GOODSBAR_CHECKALL: return ID_REPORT_CHECKALL;
    case ID_GOODSBAR_INVERTALL: return ID_REPORT_INVERTALL;
    case ID_GOODSBAR_CHECKSELECTED: return ID_REPORT_CHECKSELECTED;
    case ID_GOODSBAR_INVERTSELECTED: return ID_REPORT_INVERTSELECTED;
    case ID_GOODSBAR_COPY: return ID_REPORT_COPYCHECKED;
    case ID_GOODSBAR_PASTE: return ID_REPORT_PASTE;
    case ID_GOODSBAR_REFRESH: return ID_REPORT_REFRESH;
    case ID_GOODSBAR_GROUPBOX: return ID_REPORT_GROUPBOX;
    case ID_GOODSBAR_FILTER: return ID_REPORT_FILTERDLG;
    case ID_GOODSBAR_FIELDS: return ID_REPORT_FIELDCHOOSER;
    default: return 0;
  }
}

// The layout of the report frames is not re-entered, whichever frame asks.
bool g_inReportFrameLayout = false;

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsReportFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsReportFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_XTP_CREATECONTROL, OnCreateControl)
  ON_MESSAGE(WM_GOODSFRAME_REPOPULATE, OnRepopulate)
  ON_WM_TIMER()
  ON_COMMAND_RANGE(ID_GOODSBAR_CHECKALL, ID_GOODSBAR_CHECKALL, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_CHECKALL, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_INVERTALL, ID_GOODSBAR_INVERTALL, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_INVERTALL, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_CHECKSELECTED, ID_GOODSBAR_CHECKSELECTED, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_CHECKSELECTED, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_INVERTSELECTED, ID_GOODSBAR_INVERTSELECTED, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_INVERTSELECTED, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_COPY, ID_GOODSBAR_COPY, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_COPY, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_PASTE, ID_GOODSBAR_PASTE, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_PASTE, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_REFRESH, ID_GOODSBAR_REFRESH, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_REFRESH, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_GROUPBOX, ID_GOODSBAR_GROUPBOX, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_GROUPBOX, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_FILTER, ID_GOODSBAR_FILTER, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_FILTER, OnUpdateForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_FIELDS, ID_GOODSBAR_FIELDS, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_FIELDS, OnUpdateForwardCommand)
  ON_COMMAND(ID_GOODSBAR_THUMBNAILS, OnThumbnails)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_THUMBNAILS, OnUpdateForwardCommand)
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kRepopulateTimer = 1;
}  // namespace

CGoodsReportFrame::CGoodsReportFrame() = default;
CGoodsReportFrame::~CGoodsReportFrame() = default;

int CGoodsReportFrame::ViewAt(int index) { return index >= 0 && index < kViewCount ? kViews[index].view : 0; }

UINT CGoodsReportFrame::ReportIdOf(int view) {
  for (const GoodsViewDef& v : kViews) {
    if (v.view == view) return v.reportId;
  }
  return 0;
}

// ---- creation and layout -----------------------------------------------------------------------

int CGoodsReportFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  m_pToolBar = GetCommandBars()->Add("报表操作工具栏", xtpBarTop);
  if (!m_pToolBar || !m_pToolBar->LoadToolBar(IDR_GOODS_REPORT_TOOLBAR)) return -1;
  RecalcLayout();
  return 0;
}

LRESULT CGoodsReportFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  switch (create->nID) {
    case ID_GOODSBAR_GROUPBOX:
    case ID_GOODSBAR_FILTER:
    case ID_GOODSBAR_FIELDS:
    case ID_GOODSBAR_THUMBNAILS: create->buttonStyle = xtpButtonIconAndCaption; break;
    default: create->buttonStyle = xtpButtonIcon; break;
  }
  return FALSE;
}

BOOL CGoodsReportFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!m_wndTabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 500, 600), this, ID_GOODS_TABS))
    return FALSE;
  m_wndTabs.ShowNavigateButtons(TRUE, TRUE);
  IItemListsHost* host = GetItemListsHost();
  m_wndTabs.SetNotifyWnd(host ? host->ShopFrameWnd() : nullptr);
  LoadRows();
  return TRUE;
}

void CGoodsReportFrame::RecalcLayout(BOOL) {
  if (g_inReportFrameLayout || !m_hWnd) return;
  g_inReportFrameLayout = true;
  CRect client;
  RepositionBars(0, 0xFFFF, ID_GOODS_TABS, reposQuery, &client);
  RepositionBars(0, 0xFFFF, ID_GOODS_TABS);
  if (m_wndTabs.m_hWnd) m_wndTabs.MoveWindow(client, TRUE);
  g_inReportFrameLayout = false;
}

void CGoodsReportFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CXTPFrameWnd::OnShowWindow(bShow, nStatus);
  if (CGoodsReportCtrl* report = GetCurrentReport()) report->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CGoodsReportFrame::OnDestroy() {
  m_dirty.clear();
  m_wndTabs.DeleteAllItems();
  for (CGoodsReportCtrl*& report : m_reports) {
    if (report && report->GetSafeHwnd()) report->DestroyWindow();
    delete report;  // saves its column layout
    report = nullptr;
  }
  CXTPFrameWnd::OnDestroy();
}

void CGoodsReportFrame::LoadRows() {
  CWnd* notify = GetParent();
  IItemListsHost* host = GetItemListsHost();
  int limit = host ? host->RowLimit() : 90000;
  for (int i = 0; i < kViewCount; ++i) {
    auto* report = new CGoodsReportCtrl;
    if (!report->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), &m_wndTabs, kViews[i].reportId)) {
      delete report;
      continue;
    }
    m_reports[i] = report;
  }
  for (int i = 0; i < kViewCount; ++i) {
    if (!m_reports[i]) continue;
    m_reports[i]->SetLocalView(kViews[i].view == GOODS_VIEW_LOCAL || kViews[i].view == GOODS_VIEW_UPLOADED);
    m_reports[i]->SetNotifyWnd(notify);
  }
  for (int i = 0; i < kViewCount; ++i) {
    CGoodsReportCtrl* report = m_reports[i];
    if (!report) continue;
    int view = kViews[i].view;
    int count = 0;
    const int* columns = DefaultReportColumns(view, &count);
    report->InitView(view, columns, count, 1);
    CString query;
    if (view == GOODS_VIEW_LOCAL) {
      query.Format("select * from local_items where item_state<%d limit %d;", 8, limit);
    } else if (view == GOODS_VIEW_UPLOADED) {
      query.Format("select * from local_items where item_state=%d limit %d;", 8, limit);
    } else if (view == GOODS_VIEW_WAREHOUSE) {
      query.Format("select * from items where item_state>=%d and item_state<=%d limit %d;", 16, 512, limit);
    } else if (view == 2048 && host && host->ListUploadErrorsAsViolations()) {
      query.Format("select * from items where edit_state=14 limit %d;", limit);
    } else if (view == GOODS_VIEW_ONSALE || view == GOODS_VIEW_ONSALE_FILTERED) {
      query.Format("select * from items where item_state>=%d limit %d;", GOODS_VIEW_ONSALE, limit);
    } else if (view != GOODS_VIEW_MULTI) {
      query.Format("select * from items where item_state=%d limit %d;", view, limit);
    }
    if (view != GOODS_VIEW_MULTI) report->SetQuery(query);
  }
}

// ---- showing reports -------------------------------------------------------------------------

void CGoodsReportFrame::ShowView(UINT nCommandId, LPCSTR lpszTitle) {
  for (int i = 0; i < kViewCount; ++i) {
    if (kViews[i].commandId == nCommandId) {
      if (m_reports[i]) ShowReport(m_reports[i], lpszTitle);
      return;
    }
  }
}

void CGoodsReportFrame::ShowReport(CGoodsReportCtrl* pReport, LPCSTR lpszTitle) {
  if (!pReport) return;
  CXTPTabManagerItem* tab = m_wndTabs.FindReportTab(pReport);
  if (!tab) {
    tab = m_wndTabs.InsertItem(m_wndTabs.GetItemCount(), lpszTitle, pReport->GetSafeHwnd());
    tab->SetData(reinterpret_cast<DWORD_PTR>(pReport));
    m_wndTabs.SetSelectedItemSilently(tab);
    pReport->Reload(0);
    return;
  }
  m_wndTabs.SetSelectedItemSilently(tab);
  tab->SetCaption(lpszTitle);
  int view = pReport->GetView();
  if (view == GOODS_VIEW_UPLOADED || view == GOODS_VIEW_ONSALE_FILTERED || view == GOODS_VIEW_MULTI) pReport->Reload(0);
}

CGoodsReportCtrl* CGoodsReportFrame::GetCurrentReport() const {
  return CTabControlOfGoodsReportFrame::ReportOf(m_wndTabs.GetSelectedItem());
}

int CGoodsReportFrame::GetCurrentView() const {
  CGoodsReportCtrl* report = GetCurrentReport();
  return report ? report->GetView() : 0;
}

int CGoodsReportFrame::GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view) const {
  CGoodsReportCtrl* report = GetCurrentReport();
  if (!report) return -1;
  view = report->GetView();
  return report->GetCheckedItems(keys);
}

CGoodsReportCtrl* CGoodsReportFrame::GetReportOfView(int view) const {
  for (int i = 0; i < kViewCount; ++i) {
    if (kViews[i].view == view) return m_reports[i];
  }
  return nullptr;
}

CGoodsReportCtrl* CGoodsReportFrame::GetReportCtrl(int itemState) const {
  if (itemState >= 0 && itemState <= 7) return GetReportOfView(GOODS_VIEW_LOCAL);
  if (itemState == 16) return GetReportOfView(GOODS_VIEW_WAREHOUSE);
  switch (itemState) {
    case GOODS_VIEW_UPLOADED:
    case GOODS_VIEW_WAREHOUSE:
    case 128:
    case 256:
    case 512:
    case 1024:
    case 2048:
    case GOODS_VIEW_ONSALE:
    case GOODS_VIEW_ONSALE_FILTERED:
    case GOODS_VIEW_MULTI: return GetReportOfView(itemState);
    default: return nullptr;
  }
}

void CGoodsReportFrame::ClearAllReports() {
  for (int i = 0; i < m_wndTabs.GetItemCount(); ++i) {
    if (CGoodsReportCtrl* report = CTabControlOfGoodsReportFrame::ReportOf(m_wndTabs.GetItem(i))) report->Clear();
  }
}

// ---- row maintenance ---------------------------------------------------------------------------

CGoodsReportCtrl* CGoodsReportFrame::Loaded(int view) const {
  CGoodsReportCtrl* report = GetReportCtrl(view);
  return report && report->IsLoaded() ? report : nullptr;
}

void CGoodsReportFrame::Reload(CGoodsReportCtrl* pReport, int keepChecks) {
  if (pReport && pReport->IsLoaded()) pReport->Reload(keepChecks);
}

DWORD CGoodsReportFrame::RepopulationInterval() const { return std::max(kRepopulateDelay, 4 * m_dwFlushCost); }

void CGoodsReportFrame::RequestRepopulation(CGoodsReportCtrl* pReport) {
  m_dirty.insert(pReport);
  DWORD since = GetTickCount() - m_dwLastFlush;
  DWORD interval = RepopulationInterval();
  if (!m_bFlushArmed) {
    // After a quiet spell at once (at the next pass of the queue), else when the interval ends.
    m_bFlushArmed = TRUE;
    if (since >= interval) PostMessage(WM_GOODSFRAME_REPOPULATE);
    else SetTimer(kRepopulateTimer, interval - since, nullptr);
  } else if (since >= 2 * interval) {
    FlushRepopulation();  // a burst that never lets the queue rest still shows its rows
  }
}

LRESULT CGoodsReportFrame::OnRepopulate(WPARAM, LPARAM) {
  if (m_bFlushArmed) FlushRepopulation();
  return 0;
}

void CGoodsReportFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRepopulateTimer) {
    CXTPFrameWnd::OnTimer(nIDEvent);
    return;
  }
  if (m_bFlushArmed) FlushRepopulation();
}

void CGoodsReportFrame::FlushRepopulation() {
  KillTimer(kRepopulateTimer);
  m_bFlushArmed = FALSE;
  DWORD start = GetTickCount();
  std::set<CGoodsReportCtrl*> dirty;
  dirty.swap(m_dirty);
  for (CGoodsReportCtrl* report : dirty) {
    int top = report->GetTopRowIndex();
    report->Populate();
    if (top > 0) report->SetTopRow(top);
  }
  m_dwLastFlush = GetTickCount();
  m_dwFlushCost = m_dwLastFlush - start;
}

void CGoodsReportFrame::AddRowAndRepopulate(CGoodsReportCtrl* pReport, const CGoodsInfo* goods) {
  if (!pReport) return;
  pReport->AddItemRow(goods);
  RequestRepopulation(pReport);
}

void CGoodsReportFrame::RemoveRowAndRepopulate(CGoodsReportCtrl* pReport, CGoodsNumIID numIid) {
  if (!pReport || !pReport->FindRecord(numIid)) return;
  pReport->RemoveItemRow(numIid);
  RequestRepopulation(pReport);
}

void CGoodsReportFrame::Refresh(CGoodsReportCtrl* pReport, const CGoodsInfo* goods) {
  if (pReport) pReport->UpdateItemRow(goods, 1);
}

void CGoodsReportFrame::OnItemInserted(const CGoodsInfo* goods) {
  if (!goods) return;
  int s = goods->item_state;
  AddRowAndRepopulate(Loaded(s), goods);
  if (IsWarehouseState(s)) AddRowAndRepopulate(Loaded(GOODS_VIEW_WAREHOUSE), goods);
}

void CGoodsReportFrame::OnItemUpdated(const CGoodsInfo* goods, int p) {
  if (!goods) return;
  int s = goods->item_state;
  if (p == 0 || p == s) {
    Refresh(Loaded(s), goods);
    if (IsWarehouseState(s)) Refresh(Loaded(GOODS_VIEW_WAREHOUSE), goods);
    if (s == GOODS_VIEW_ONSALE || s == 4096) Refresh(Loaded(GOODS_VIEW_ONSALE_FILTERED), goods);
    return;
  }
  if (IsWarehouseState(p) && IsWarehouseState(s)) {
    RemoveItemRows(p, goods->num_iid, 0);
    Refresh(Loaded(GOODS_VIEW_WAREHOUSE), goods);
  } else if (IsWarehouseState(p)) {
    RemoveItemRows(p, goods->num_iid, 1);
  } else {
    RemoveItemRows(p, goods->num_iid, 0);
    if (IsWarehouseState(s)) AddRowAndRepopulate(Loaded(GOODS_VIEW_WAREHOUSE), goods);
  }
  AddRowAndRepopulate(Loaded(s), goods);
}

void CGoodsReportFrame::RemoveItemRows(int view, CGoodsNumIID numIid, int withWarehouse) {
  RemoveRowAndRepopulate(Loaded(view), numIid);
  if (view == 4096 || view == GOODS_VIEW_ONSALE) RemoveRowAndRepopulate(Loaded(GOODS_VIEW_ONSALE_FILTERED), numIid);
  if (withWarehouse && IsWarehouseState(view)) RemoveRowAndRepopulate(Loaded(GOODS_VIEW_WAREHOUSE), numIid);
}

void CGoodsReportFrame::MarkError(CGoodsReportCtrl* pReport, CGoodsNumIID numIid, const char* text, int editState) {
  CBatchGoodsReportRecord* row = pReport ? pReport->FindRecord(numIid) : nullptr;
  if (!row) return;
  pReport->BeginUpdate();
  row->GetTextCell(32)->SetValue(text ? text : "");
  if (editState == 15) {
    row->GetTextCell(30)->SetValue("被降权或被屏蔽");
    row->SetTextColor(0x808080);
  } else if (editState == 14) {
    row->GetTextCell(30)->SetValue("上传失败");
    row->SetTextColor(0x5F5F5F);
  }
  pReport->EndUpdate();
  pReport->RedrawControl();
}

void CGoodsReportFrame::OnItemError(CGoodsNumIID numIid, int itemState, const char* text, int editState) {
  MarkError(Loaded(itemState), numIid, text, editState);
  if (IsWarehouseState(itemState)) MarkError(Loaded(GOODS_VIEW_WAREHOUSE), numIid, text, editState);
}

void CGoodsReportFrame::ReloadViews(int view) {
  Reload(Loaded(view), 1);
  switch (view) {
    case 1:
    case 2:
    case 4: Reload(Loaded(GOODS_VIEW_UPLOADED), 0); break;
    case GOODS_VIEW_UPLOADED: Reload(Loaded(GOODS_VIEW_LOCAL), 0); break;
    case 16:
    case GOODS_VIEW_WAREHOUSE:
      for (int v : {128, 256, 512}) Reload(Loaded(v), 0);
      break;
    case 32:
    case 64:
    case 128:
    case 256:
    case 512: Reload(Loaded(GOODS_VIEW_WAREHOUSE), 0); break;
    case 4096:
    case GOODS_VIEW_ONSALE: Reload(Loaded(GOODS_VIEW_ONSALE_FILTERED), 0); break;
    case GOODS_VIEW_ONSALE_FILTERED: Reload(Loaded(GOODS_VIEW_ONSALE), 0); break;
    case GOODS_VIEW_MULTI: Reload(Loaded(GOODS_VIEW_MULTI), 0); break;
    default: break;
  }
}

void CGoodsReportFrame::DeleteCheckedItems() {
  CGoodsReportCtrl* report = GetCurrentReport();
  if (!report) return;
  int view = report->GetView();
  CArray<CGoodsNumIID> keys;
  report->GetCheckedItems(keys);
  if (CLocalDB* db = GetStoreLocalDB()) db->DeleteItems(keys, view);
  report->RemoveCheckedRecords();
  auto removeEach = [&](CGoodsReportCtrl* other) {
    if (!other || other == report) return;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) RemoveRowAndRepopulate(other, keys[i]);
  };
  if (IsWarehouseState(view)) removeEach(Loaded(GOODS_VIEW_WAREHOUSE));
  if (view == GOODS_VIEW_WAREHOUSE) {
    for (int v : {128, 256, 512}) Reload(Loaded(v), 0);
  }
  if (view == GOODS_VIEW_ONSALE_FILTERED) removeEach(Loaded(GOODS_VIEW_ONSALE));
  removeEach(Loaded(GOODS_VIEW_MULTI));
}

// ---- the report toolbar ----------------------------------------------------------------------

void CGoodsReportFrame::OnForwardCommand(UINT nID) {
  UINT command = ReportCommandOf(nID);
  CGoodsReportCtrl* report = GetCurrentReport();
  if (command && report) report->SendMessage(WM_COMMAND, command);
}

void CGoodsReportFrame::OnUpdateForwardCommand(CCmdUI* pCmdUI) {
  CGoodsReportCtrl* report = GetCurrentReport();
  UINT id = pCmdUI->m_nID;
  if (id != ID_GOODSBAR_THUMBNAILS && !ReportCommandOf(id)) return;
  pCmdUI->Enable(report != nullptr && (id != ID_GOODSBAR_PASTE || report->CanPaste()));
  if (!report) return;
  if (id == ID_GOODSBAR_GROUPBOX) pCmdUI->SetCheck(report->IsGroupByVisible());
  if (id == ID_GOODSBAR_FILTER) pCmdUI->SetCheck(report->IsFilterDlgVisible());
  if (id == ID_GOODSBAR_FIELDS) pCmdUI->SetCheck(report->IsFieldChooserVisible());
}

void CGoodsReportFrame::OnThumbnails() {
  if (!GetCurrentReport()) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
}
