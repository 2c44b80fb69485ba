#include "itemlists/GoodsFrame.h"

#include "itemlists/GoodsICONFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {
// Child frames are made with control ids of their own, so that the layout never takes them
// for bars.
constexpr UINT kReportFrameId = 0xE901;
constexpr UINT kIconFrameId = 0xE902;
}  // namespace

IMPLEMENT_DYNCREATE(CGoodsFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, OnPaneNotify)
  ON_MESSAGE(WM_GOODS_INSERTED, OnItemInsertedMsg)
  ON_MESSAGE(WM_GOODS_UPDATED, OnItemUpdatedMsg)
  ON_MESSAGE(WM_GOODS_UPLOAD_ERROR, OnItemErrorMsg)
  ON_MESSAGE(WM_GOODS_RELOAD_VIEWS, OnReloadViewsMsg)
  ON_MESSAGE(WM_GOODS_COLUMNS_UPDATED, OnItemColumnsUpdatedMsg)
  ON_MESSAGE(WM_GOODS_SWITCH_MODE, OnSwitchViewMode)
  // the item detail pane
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnOpenDetail)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnFocusedItemChanged)
  // recommendation templates
  ON_COMMAND(32029, OnCommendModeNew)
  ON_COMMAND(32030, OnCommendModeManage)
  ON_COMMAND(32031, OnCommendModeDescriptions)
  ON_COMMAND(32032, OnCommendModeRemove)
  ON_COMMAND(32034, OnCommendModeNewAdvanced)

  // item-list commands (GoodsFrameCommands.cpp); 32029 to 32032 and 32034, the
  // recommendation-template commands, have entries of their own and are left out here
  ON_COMMAND_RANGE(32000, 32028, OnGoodsOperation)
  ON_COMMAND_RANGE(32033, 32033, OnGoodsOperation)
  ON_COMMAND_RANGE(32035, 32081, OnGoodsOperation)
  ON_COMMAND_RANGE(32100, 32105, OnExportCommand)
  ON_COMMAND(33052, OnDeleteChecked)
  ON_COMMAND(33053, OnBatchEdit)
  ON_COMMAND(33098, OnUploadChecked)
  ON_COMMAND(33103, OnUploadChecked2)
  ON_UPDATE_COMMAND_UI(33044, OnUpdateOperation)
  ON_UPDATE_COMMAND_UI(33052, OnUpdateOperation)
  ON_UPDATE_COMMAND_UI(33053, OnUpdateOperation)
  ON_UPDATE_COMMAND_UI(33103, OnUpdateOperation)
  ON_UPDATE_COMMAND_UI(33022, OnUpdateOperation)
  ON_UPDATE_COMMAND_UI(33098, OnUpdateOperation)
END_MESSAGE_MAP()

CGoodsFrame::CGoodsFrame() = default;
CGoodsFrame::~CGoodsFrame() = default;

// ---- creation and layout -----------------------------------------------------------------------

BOOL CGoodsFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CXTPFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle = 0;
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return TRUE;
}

int CGoodsFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The multi-function toolbar and the operation menus go into these command bars.
  if (!InitCommandBars()) return -1;
  CreateMultiToolBar();
  m_paneManager.InstallDockingPanes(this);
  m_pDetailPane = m_paneManager.CreatePane(ID_GOODS_DETAIL_PANE, CRect(0, 0, 600, 400), xtpPaneDockBottom);
  if (m_pDetailPane) {
    m_pDetailPane->SetTitle("    商品明细    ");
    m_paneManager.ClosePane(m_pDetailPane);
  }
  RecalcLayout();
  return 0;
}

BOOL CGoodsFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  m_pReportFrame = static_cast<CGoodsReportFrame*>(CGoodsReportFrame::CreateObject());
  if (!static_cast<CWnd*>(m_pReportFrame)->Create(nullptr, "", style, CRect(0, 0, 0, 0), this, kReportFrameId)) {
    m_pReportFrame = nullptr;  // a frame that failed deleted itself
    return FALSE;
  }
  CreateDetailWindow();
  m_pIconFrame = static_cast<CGoodsICONFrame*>(CGoodsICONFrame::CreateObject());
  m_pIconFrame->SetOwnerFrame(this);
  if (!static_cast<CWnd*>(m_pIconFrame)->Create(nullptr, "", style, CRect(0, 0, 0, 0), this, kIconFrameId))
    m_pIconFrame = nullptr;
  m_pReportFrame->ShowWindow(SW_SHOW);
  return TRUE;
}

void CGoodsFrame::OnDestroy() {
  if (m_pReportFrame && m_pReportFrame->GetSafeHwnd()) m_pReportFrame->DestroyWindow();
  m_pReportFrame = nullptr;
  DestroyDetailWindow();
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd()) m_pIconFrame->DestroyWindow();
  m_pIconFrame = nullptr;
  CXTPFrameWnd::OnDestroy();
}

void CGoodsFrame::RecalcLayout(BOOL) {
  if (!m_hWnd || m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  CRect client;
  RepositionBars(0, 0xFFFF, kReportFrameId, reposQuery, &client);
  RepositionBars(0, 0xFFFF, kReportFrameId);
  // The thumbnails stand where the report frame stands; a move to the same place is none.
  if (m_pReportFrame && m_pReportFrame->GetSafeHwnd()) m_pReportFrame->MoveWindow(client, TRUE);
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd()) m_pIconFrame->MoveWindow(client, TRUE);
  m_bInRecalcLayout = FALSE;
}

LRESULT CGoodsFrame::OnPaneNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == XTP_DPN_SHOWWINDOW) {
    AttachDetailWindow(reinterpret_cast<CXTPDockingPane*>(lParam));
    RecalcLayout();
    return 1;
  }
  if (wParam == XTP_DPN_ACTION) {
    auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(lParam);
    switch (action ? static_cast<int>(action->action) : 0) {
      case 1: case 3: case 5: case 7: case 9: case 11: case 13: case 19: case 21: RecalcLayout(); break;
      default: break;
    }
  }
  return 0;
}

// ---- views -------------------------------------------------------------------------------------

void CGoodsFrame::ShowView(UINT nCommandId, LPCSTR lpszTitle) {
  if (!m_pReportFrame) return;
  if (!m_pReportFrame->IsWindowVisible()) {
    if (m_pIconFrame) m_pIconFrame->ShowWindow(SW_HIDE);
    m_pReportFrame->ShowWindow(SW_SHOW);
  }
  m_pReportFrame->ShowView(nCommandId, lpszTitle);
}

int CGoodsFrame::GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view) {
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd() && m_pIconFrame->IsWindowVisible())
    return m_pIconFrame->GetCheckedItems(keys, view);
  return m_pReportFrame ? m_pReportFrame->GetCheckedItems(keys, view) : -1;
}

int CGoodsFrame::GetCurrentView() const {
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd() && m_pIconFrame->IsWindowVisible()) return 0;
  return m_pReportFrame ? m_pReportFrame->GetCurrentView() : 0;
}

CGoodsReportCtrl* CGoodsFrame::GetReportCtrl(int itemState) const {
  return m_pReportFrame ? m_pReportFrame->GetReportCtrl(itemState) : nullptr;
}

void CGoodsFrame::ShowThumbnails(int view, const CArray<CGoodsNumIID>& keys) {
  if (!m_pIconFrame) return;
  if (m_pReportFrame) m_pReportFrame->ShowWindow(SW_HIDE);
  m_pIconFrame->ShowWindow(SW_SHOW);
  m_pIconFrame->ShowItems(view, keys);
}

void CGoodsFrame::ShowThumbnailsByQuery(int view, LPCSTR sql, int force) {
  if (!m_pIconFrame) return;
  if (m_pReportFrame) m_pReportFrame->ShowWindow(SW_HIDE);
  m_pIconFrame->ShowWindow(SW_SHOW);
  m_pIconFrame->SetQuery(view, sql, force);
}

void CGoodsFrame::ShowToolbar(int nToolbar, BOOL bShow) {
  CXTPToolBar* bar = nullptr;
  if (nToolbar == kGoodsToolbarMulti) {
    m_bMultiToolbarVisible = bShow;
    bar = m_pMultiToolBar;
  } else if (nToolbar == kGoodsToolbarReport && m_pReportFrame) bar = m_pReportFrame->GetReportToolBar();
  else if (nToolbar == kGoodsToolbarThumbnail && m_pIconFrame) bar = m_pIconFrame->GetToolBar();
  if (bar) bar->SetVisible(bShow);
  RecalcLayout();
}

BOOL CGoodsFrame::IsToolbarVisible(int nToolbar) const {
  if (nToolbar == kGoodsToolbarMulti) return m_bMultiToolbarVisible;
  CXTPToolBar* bar = nullptr;
  if (nToolbar == kGoodsToolbarReport && m_pReportFrame) bar = m_pReportFrame->GetReportToolBar();
  else if (nToolbar == kGoodsToolbarThumbnail && m_pIconFrame) bar = m_pIconFrame->GetToolBar();
  return bar && (bar->GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

void CGoodsFrame::ClearAllReports() {
  if (m_pReportFrame) m_pReportFrame->ClearAllReports();
}

// ---- the item store's notices ------------------------------------------------------------------
// The sender waits in SendMessage: each handler copies what the message points at and releases
// it before the rows are touched.

namespace {

// Copies the record the sender points at, then releases the sender; false for a null record.
bool TakeSentItem(WPARAM wParam, CGoodsInfo& goods) {
  const auto* sent = reinterpret_cast<const CGoodsInfo*>(wParam);
  if (sent) goods.CopyFrom(*sent);
  ReplyMessage(0);
  return sent != nullptr;
}

}  // namespace

LRESULT CGoodsFrame::OnItemInsertedMsg(WPARAM wParam, LPARAM) {
  CGoodsInfo goods;
  if (TakeSentItem(wParam, goods) && m_pReportFrame) m_pReportFrame->OnItemInserted(&goods);
  return 0;
}

LRESULT CGoodsFrame::OnItemUpdatedMsg(WPARAM wParam, LPARAM lParam) {
  CGoodsInfo goods;
  if (TakeSentItem(wParam, goods) && m_pReportFrame) m_pReportFrame->OnItemUpdated(&goods, static_cast<int>(lParam));
  return 0;
}

LRESULT CGoodsFrame::OnItemErrorMsg(WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CGoodsErrorNotify*>(wParam);
  if (!sent) {
    ReplyMessage(0);
    return 0;
  }
  CGoodsErrorNotify notice(*sent);
  CString text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  ReplyMessage(0);
  if (m_pReportFrame) m_pReportFrame->OnItemError(notice.num_iid, notice.item_state, text, notice.edit_state);
  return 0;
}

LRESULT CGoodsFrame::OnReloadViewsMsg(WPARAM wParam, LPARAM) {
  ReplyMessage(0);
  if (m_pReportFrame) m_pReportFrame->ReloadViews(static_cast<int>(wParam));
  return 0;
}

// The sender waits for the read, so the record is the one its write left.
LRESULT CGoodsFrame::OnItemColumnsUpdatedMsg(WPARAM wParam, LPARAM lParam) {
  const auto* key = reinterpret_cast<const CGoodsNumIID*>(wParam);
  CGoodsInfo goods;
  CLocalDB* db = GetStoreLocalDB();
  int found = key && db ? db->GetItem(*key, static_cast<int>(lParam), &goods) : 0;
  ReplyMessage(0);
  if (found && m_pReportFrame) m_pReportFrame->OnItemUpdated(&goods, 0);
  return 0;
}

// ---- report and thumbnails ---------------------------------------------------------------------

LRESULT CGoodsFrame::OnSwitchViewMode(WPARAM wParam, LPARAM) {
  if (wParam) SwitchToThumbnails();
  else SwitchToReport();
  return 0;
}

void CGoodsFrame::SwitchToThumbnails() {
  if (m_pReportFrame) m_pReportFrame->ShowWindow(SW_HIDE);
  if (m_pIconFrame) m_pIconFrame->ShowWindow(SW_SHOW);
  CGoodsReportCtrl* report = m_pReportFrame ? m_pReportFrame->GetCurrentReport() : nullptr;
  if (!report || !m_pIconFrame) return;
  CArray<CGoodsNumIID> all;
  CArray<CGoodsNumIID> checked;
  report->GetAllItems(all);
  report->GetCheckedItems(checked);
  m_pIconFrame->ShowItems(report->GetView(), all);
  m_pIconFrame->SetCheckedKeys(checked);
}

void CGoodsFrame::SwitchToReport() {
  if (m_pIconFrame) m_pIconFrame->ShowWindow(SW_HIDE);
  if (m_pReportFrame) m_pReportFrame->ShowWindow(SW_SHOW);
  CGoodsReportCtrl* report = m_pReportFrame ? m_pReportFrame->GetCurrentReport() : nullptr;
  if (!report || !m_pIconFrame) return;
  CArray<CGoodsNumIID> checked;
  int view = 0;
  m_pIconFrame->GetCheckedItems(checked, view);
  report->CheckItems(checked, 1);
}
