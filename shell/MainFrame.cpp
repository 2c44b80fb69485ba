#include "shell/MainFrame.h"

#include "foundation/CodePage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StringTable.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "shell/MerchoraApp.h"
#include "store/windows/CatsTreeCtrl.h"

#include <map>
#include <mutex>

namespace {

const UINT kPaneIds[] = {ID_PANE_NOTICE, ID_PANE_SHOWCASE, ID_PANE_LIST_TIME, ID_PANE_RATING,
                         ID_PANE_FAST_RELIST};

const StringTableEntry kStrings[] = {
    {ID_PANE_NOTICE, " "},
    {ID_PANE_SHOWCASE, "自动橱窗推荐未启动"},
    {ID_PANE_LIST_TIME, "线上智能调整上架未启动"},
    {ID_PANE_RATING, "自动评价未启动"},
    {ID_PANE_FAST_RELIST, "自动急速上下架未启动"},
};
REGISTER_STRING_TABLE(kStrings);

const MenuTemplateItem kTrayMenuItems[] = {
    {MF_POPUP, 0, "托盘弹出菜单"},
    {MF_STRING, ID_TRAY_TOGGLE_SHOW, "显示/隐藏界面"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_TRAY_ABOUT, "关于"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_GRAYED, ID_SHOW_AUTO_RATE, "自动评价管理"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_APP_EXIT_LOGIN, "退出"},
    {MF_END, 0, nullptr},
};
const MenuTemplate kTrayMenu = {IDR_TRAY_MENU, kTrayMenuItems,
                                static_cast<int>(sizeof(kTrayMenuItems) / sizeof(kTrayMenuItems[0]))};
REGISTER_MENU_TEMPLATE(kTrayMenu);

const char kProduct[] = "Zarvik网店管理软件";

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CXTPMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_SET_PANE_TEXT, OnSetPaneText)
  ON_MESSAGE(WM_TASK_FINISHED, OnTaskFinished)
  ON_MESSAGE(WM_START_NOTICE_TIMER, OnStartNoticeTimer)
  ON_COMMAND(ID_TRAY_TOGGLE_SHOW, OnToggleShow)
  ON_COMMAND(ID_TRAY_ABOUT, OnTrayAbout)
  ON_COMMAND(ID_APP_EXIT_LOGIN, OnExit)
  ON_COMMAND(ID_SHOW_AUTO_RATE, OnShowAutoRate)
  ON_COMMAND_RANGE(ID_DEBUG_FIRST, ID_DEBUG_LAST, OnDebugCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame(CMerchoraApp& app) : m_app(app) {}

CMainFrame::~CMainFrame() = default;

// ---- creation ----------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.hMenu = nullptr;
  m_strTitle = CString(kProduct) + "-" + m_app.GetVersionText();
  cs.lpszName = m_strTitle;
  // Two thirds of the width and three quarters of the height of a maximised window's client
  // area, centred.
  int screenW = ::GetSystemMetrics(SM_CXFULLSCREEN);
  int screenH = ::GetSystemMetrics(SM_CYFULLSCREEN);
  cs.cx = screenW * 2 / 3;
  cs.cy = screenH * 3 / 4;
  cs.x = (screenW - cs.cx) / 2;
  cs.y = (screenH - cs.cy) / 2;
  if (!CXTPMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  WNDCLASS wc = {};
  wc.style = CS_DBLCLKS;
  wc.hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  wc.lpszClassName = "XTPMainFrame";
  AfxRegisterClass(&wc);
  cs.lpszClass = wc.lpszClassName;
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!CreateStatusBar()) return -1;
  SetPaneText(ID_PANE_NOTICE, ContactLine("客服联系 旺旺:"));
  if (!InitCommandBars()) return -1;
  CreateCategoryTree();
  if (!CreateTray()) return -1;
  if (CTBService* service = m_app.GetService()) service->Start();
  SetTimer(TIMER_STARTUP_JOBS, m_periods.startupJobs);
  return 0;
}

BOOL CMainFrame::CreateStatusBar() {
  if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kPaneIds, 5)) return FALSE;
  m_statusBar.SetPaneInfo(0, ID_PANE_NOTICE, SBPS_STRETCH, 0);
  return TRUE;
}

// "<lead>Zarvik软件 QQ群:<group>  邮箱:<mail>  ".
CString CMainFrame::ContactLine(const char* lead) const {
  return CString(lead) + "Zarvik软件" + " QQ群:" + m_app.m_supportQQGroup + "  邮箱:" +
         m_app.m_supportEmail + "  ";
}

void CMainFrame::CreateCategoryTree() {
  m_pCategoryTree = new CCatsTreeCtrl;
  m_pCategoryTree->CreateTree(this, IDC_CATS_TREE);
}

BOOL CMainFrame::CreateTray() {
  CString tip;
  tip.Format("Zarvik网店管理软件(%s)", m_app.SellerNick().GetString());
  if (!m_trayIcon.Create(tip, 0, this, IDI_TRAY, IDR_TRAY_MENU, ID_TRAY_TOGGLE_SHOW)) return FALSE;
  m_bHidden = FALSE;
  m_trayIcon.ShowIcon();
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  return CXTPMDIFrameWnd::OnCreateClient(lpcs, pContext);
}

void CMainFrame::RecalcLayout(BOOL bNotify) { CXTPMDIFrameWnd::RecalcLayout(bNotify); }

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) { return CXTPMDIFrameWnd::PreTranslateMessage(pMsg); }

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CXTPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- status panes ----------------------------------------------------------------------------

// Copies in flight of message 1105, by the frame they were posted to. A posted message that
// its window never receives (the window went first) is dropped by the queue; the copies left
// here are freed when the frame's window is gone. Whoever takes a copy out frees it.
namespace {
std::mutex g_paneTextLock;
std::map<char*, HWND> g_paneTexts;

bool TakePaneText(char* copy) {
  std::lock_guard<std::mutex> lock(g_paneTextLock);
  return g_paneTexts.erase(copy) == 1;
}
}  // namespace

void CMainFrame::PostPaneText(HWND hFrame, int paneId, const char* text) {
  char* copy = text ? CloneString(text) : nullptr;
  if (copy) {
    std::lock_guard<std::mutex> lock(g_paneTextLock);
    g_paneTexts[copy] = hFrame;
  }
  if (!::PostMessage(hFrame, WM_SET_PANE_TEXT, static_cast<WPARAM>(paneId), reinterpret_cast<LPARAM>(copy)) && copy &&
      TakePaneText(copy))
    FreeString(copy);  // nobody will receive it
}

void CMainFrame::SetPaneText(int paneId, const char* text) { PostPaneText(GetSafeHwnd(), paneId, text); }

void CMainFrame::FreeLostPaneTexts(HWND hFrame) {
  std::lock_guard<std::mutex> lock(g_paneTextLock);
  for (auto it = g_paneTexts.begin(); it != g_paneTexts.end();) {
    if (it->second == hFrame) {
      char* copy = it->first;
      FreeString(copy);
      it = g_paneTexts.erase(it);
    } else {
      ++it;
    }
  }
}

LRESULT CMainFrame::OnSetPaneText(WPARAM wParam, LPARAM lParam) {
  char* text = reinterpret_cast<char*>(lParam);
  if (text) TakePaneText(text);  // a copy posted directly is freed here as well
  int index = m_statusBar.GetSafeHwnd() ? m_statusBar.CommandToIndex(static_cast<UINT>(wParam)) : -1;
  if (index >= 0) m_statusBar.SetPaneText(index, text ? text : "");
  FreeString(text);
  return 0;
}

CString CMainFrame::GetPaneText(int paneId) const {
  int index = m_statusBar.GetSafeHwnd() ? m_statusBar.CommandToIndex(static_cast<UINT>(paneId)) : -1;
  return index >= 0 ? m_statusBar.GetPaneText(index) : CString();
}

// ---- clock -----------------------------------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_STARTUP_JOBS) {
    KillTimer(TIMER_STARTUP_JOBS);
    RunStartupJobs();
  }
  Default();
}

void CMainFrame::RunStartupJobs() {}
void CMainFrame::WatchSession() {}
void CMainFrame::ShowNextNotice() {}
void CMainFrame::RefreshLocalCatalogues() {}

LRESULT CMainFrame::OnTaskFinished(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnStartNoticeTimer(WPARAM, LPARAM) { return 0; }

// ---- show, hide and exit ---------------------------------------------------------------------

void CMainFrame::OnToggleShow() {
  m_bHidden = !m_bHidden;
  if (m_bHidden) {
    m_trayIcon.MinimizeToTray(this);
  } else {
    m_trayIcon.MaximizeFromTray(this);
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
  }
}

void CMainFrame::OnClose() {
  // A window hidden where no tray icon shows could never be shown again.
  if (HasTray())
    OnToggleShow();
  else
    OnExit();
}

void CMainFrame::OnExit() {
  CTBService* service = m_app.GetService();
  int inFlight = service ? service->InFlightCount() : 0;
  if (inFlight > 0) {
    CString question;
    question.Format("共有%d个网络业务正在处理，你是否要强行关闭？", inFlight);
    if (MessageBox(question, "操作提示", MB_YESNO) != IDYES) return;
  }
  m_app.SetExiting();
  CXTPMDIFrameWnd::OnClose();
}

void CMainFrame::OnTrayAbout() {}
void CMainFrame::OnShowAutoRate() {}

void CMainFrame::OnDebugCommand(UINT nID) {
  CString text;
  text.Format("%u", nID);
  MessageBox(text, nullptr, MB_OK);
}

void CMainFrame::PostNcDestroy() {
  FreeLostPaneTexts(m_hWndDestroyed);
  CXTPMDIFrameWnd::PostNcDestroy();
}

void CMainFrame::OnDestroy() {
  m_hWndDestroyed = m_hWnd;
  if (CTBService* service = m_app.GetService()) service->Stop();
  CXTPMDIFrameWnd::OnDestroy();
  if (m_pCategoryTree) {
    if (m_pCategoryTree->GetSafeHwnd()) m_pCategoryTree->DestroyWindow();
    delete m_pCategoryTree;
    m_pCategoryTree = nullptr;
  }
}
