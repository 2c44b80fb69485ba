#include "pictures/windows/TaobaoPictureManageFrame.h"

#include "itemlists/ItemListMessages.h"
#include "pictures/windows/TaobaoPictureReportFrame.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/web/HtmlBrowse.h"

namespace {

// The toolbar's commands: search and the two downloads (handled, empty), then the exports
// and the import, which this window does not handle.
const UINT kPictureSpaceButtons[] = {32982, 33016, 33020, 32984, 32986, 33019, 33033};
const ToolBarTemplate kPictureSpaceToolBar = {IDR_PICTURE_SPACE_TOOLBAR, 16, 15, kPictureSpaceButtons,
                                              static_cast<int>(sizeof kPictureSpaceButtons / sizeof kPictureSpaceButtons[0])};
REGISTER_TOOLBAR_TEMPLATE(kPictureSpaceToolBar);

struct PictureSpaceCaption {
  UINT id;
  LPCSTR caption;
};
const PictureSpaceCaption kPictureSpaceCaptions[] = {
    {32982, "搜索"},          {33016, "下载单个商品"},     {33020, "下载多个商品"},   {32984, "导出到CSV(淘宝)"},
    {32986, "导入到本地库"}, {33019, "导出到CSV(拍拍)"}, {33033, "导出自定义CSV"},
};

constexpr UINT kSplitterId = 0xE900;

}  // namespace

IMPLEMENT_DYNCREATE(CTaobaoPictureManageFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CTaobaoPictureManageFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_XTP_CREATECONTROL, OnCreateControl)
  ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, OnPaneNotify)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnOpenItem)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnFocusItem)
  ON_COMMAND(32982, OnNothing)
  ON_UPDATE_COMMAND_UI(32982, OnUpdateNothing)
  ON_COMMAND(33016, OnNothing)
  ON_UPDATE_COMMAND_UI(33016, OnUpdateNothing)
  ON_COMMAND(33020, OnNothing)
  ON_UPDATE_COMMAND_UI(33020, OnUpdateNothing)
END_MESSAGE_MAP()

CTaobaoPictureManageFrame::CTaobaoPictureManageFrame() = default;
CTaobaoPictureManageFrame::~CTaobaoPictureManageFrame() = default;

BOOL CTaobaoPictureManageFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return CXTPFrameWnd::PreCreateWindow(cs);
}

int CTaobaoPictureManageFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  CXTPToolBar* bar = GetCommandBars()->Add("Standard", xtpBarTop);
  if (!bar || !bar->LoadToolBar(IDR_PICTURE_SPACE_TOOLBAR)) return -1;
  m_paneManager.InstallDockingPanes(this);
  // The pane is made closed: nothing is attached to it on the way.
  m_bCreatingPane = TRUE;
  m_pPicturePane = m_paneManager.CreatePane(ID_PICTURE_PANE, CRect(0, 0, 600, 500), xtpPaneDockBottom);
  if (m_pPicturePane) {
    m_pPicturePane->SetTitle("    图片    ");
    m_paneManager.ClosePane(m_pPicturePane);
  }
  m_bCreatingPane = FALSE;
  RecalcLayout();
  return 0;
}

LRESULT CTaobaoPictureManageFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  for (const PictureSpaceCaption& c : kPictureSpaceCaptions) {
    if (c.id == create->nID) create->strCaption = c.caption;
  }
  create->buttonStyle = xtpButtonIconAndCaption;
  return FALSE;
}

BOOL CTaobaoPictureManageFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, kSplitterId)) return FALSE;
  m_pBrowse = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  if (!m_pBrowse->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 80, 120),
                         &m_wndSplitter)) {
    m_pBrowse = nullptr;  // gone with its window
    return FALSE;
  }
  ::SetWindowLongPtr(m_pBrowse->m_hWnd, GWLP_ID, m_wndSplitter.IdFromRowCol(0, 0));
  m_pReportFrame = static_cast<CTaobaoPictureReportFrame*>(CTaobaoPictureReportFrame::CreateObject());
  if (!m_pReportFrame->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 120), &m_wndSplitter)) {
    m_pReportFrame = nullptr;
    return FALSE;
  }
  ::SetWindowLongPtr(m_pReportFrame->m_hWnd, GWLP_ID, m_wndSplitter.IdFromRowCol(0, 1));
  m_wndSplitter.SetColumnInfo(0, 80, 0);
  m_wndSplitter.SetColumnInfo(1, 120, 0);
  m_wndSplitter.SetRowInfo(0, 35, 35);
  m_wndSplitter.RecalcLayout();
  // Put in front of the splitter's procedure without changing what it does.
  ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnSplitterProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterWndProc)));
  return TRUE;
}

LRESULT CTaobaoPictureManageFrame::SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CTaobaoPictureManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame || !frame->m_pfnSplitterProc) return ::DefWindowProc(hWnd, message, wParam, lParam);
  return ::CallWindowProc(frame->m_pfnSplitterProc, hWnd, message, wParam, lParam);
}

void CTaobaoPictureManageFrame::RecalcLayout(BOOL bNotify) {
  // The bars (toolbar, docked panes) first; the splitter, pane 0xE900, takes the rest.
  CXTPFrameWnd::RecalcLayout(bNotify);
}

LRESULT CTaobaoPictureManageFrame::OnPaneNotify(WPARAM wParam, LPARAM lParam) {
  if (m_bCreatingPane) return wParam == XTP_DPN_SHOWWINDOW ? 1 : 0;
  if (wParam == XTP_DPN_SHOWWINDOW) {
    auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
    if (pane && !pane->GetChild() && m_wndSplitter.GetSafeHwnd()) {
      if (CWnd* browse = m_wndSplitter.GetPane(0, 0)) pane->Attach(browse);
    }
    RecalcLayout();
    return 1;
  }
  if (wParam == XTP_DPN_ACTION) RecalcLayout();
  return 0;
}

LRESULT CTaobaoPictureManageFrame::OnOpenItem(WPARAM, LPARAM) {
  if (m_paneManager.IsPaneClosed(ID_PICTURE_PANE) || m_paneManager.IsPaneHidden(ID_PICTURE_PANE)) {
    m_paneManager.ShowPane(ID_PICTURE_PANE);
    RecalcLayout();
  }
  return 0;
}

LRESULT CTaobaoPictureManageFrame::OnFocusItem(WPARAM, LPARAM) { return 0; }

void CTaobaoPictureManageFrame::OnClose() { ShowWindow(SW_HIDE); }

void CTaobaoPictureManageFrame::OnDestroy() {
  if (m_wndSplitter.GetSafeHwnd()) {
    for (int col = 0; col < 2; ++col) {
      CWnd* pane = m_wndSplitter.GetPane(0, col);
      if (!pane) continue;
      if (pane == m_pBrowse) m_pBrowse = nullptr;  // frees itself
      pane->DestroyWindow();
    }
    if (m_pfnSplitterProc)
      ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSplitterProc));
  }
  m_pfnSplitterProc = nullptr;
  // A browse view that moved into the picture pane goes too.
  if (m_pBrowse && m_pBrowse->GetSafeHwnd()) m_pBrowse->DestroyWindow();
  m_pBrowse = nullptr;
  m_pReportFrame = nullptr;
  CXTPFrameWnd::OnDestroy();
}
