#include "shell/MainFrame.h"

#include "foundation/CodePage.h"
#include "foundation/NotifyContext.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StringTable.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "platform/ui/RibbonBar.h"
#include "shell/AboutDlg.h"
#include "shell/Launchers.h"
#include "shell/MerchoraApp.h"
#include "shell/ProgramIcons.h"
#include "shell/ShopManageFrame.h"
#include "autoservices/AutoServiceFrame.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/ItemListMessages.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "publishing/UploadTaskFrameBase.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "store/LocalDB.h"
#include "store/windows/CatsTreeCtrl.h"

#include <map>
#include <mutex>

namespace {

const UINT kPaneIds[] = {ID_PANE_NOTICE, ID_PANE_SHOWCASE, ID_PANE_LIST_TIME, ID_PANE_RATING,
                         ID_PANE_FAST_RELIST};

const StringTableEntry kMainFrameStrings[] = {
    {ID_PANE_NOTICE, " "},
    {ID_PANE_SHOWCASE, "自动橱窗推荐未启动"},
    {ID_PANE_LIST_TIME, "线上智能调整上架未启动"},
    {ID_PANE_RATING, "自动评价未启动"},
    {ID_PANE_FAST_RELIST, "自动急速上下架未启动"},
};
REGISTER_STRING_TABLE(kMainFrameStrings);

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
  ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
  ON_MESSAGE(WM_ENDSESSION, OnEndSession)
  ON_WM_TIMER()
  ON_MESSAGE(WM_SET_PANE_TEXT, OnSetPaneText)
  ON_MESSAGE(WM_EXIT_PROGRAM, OnExitProgram)
  ON_MESSAGE(WM_TASK_FINISHED, OnTaskFinished)
  ON_MESSAGE(WM_START_NOTICE_TIMER, OnStartNoticeTimer)
  ON_COMMAND(ID_TRAY_TOGGLE_SHOW, OnToggleShow)
  ON_COMMAND(ID_TRAY_ABOUT, OnTrayAbout)
  ON_COMMAND(ID_APP_EXIT_LOGIN, OnExit)
  ON_COMMAND(ID_SHOW_AUTO_RATE, OnShowAutoRate)
  ON_UPDATE_COMMAND_UI(ID_SHOW_AUTO_RATE, OnUpdateShowAutoRate)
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
  RegisterProgramIcons();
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
  GetCommandBars()->SetPaintManager(new CMyPaintTheme(m_app));
  CreateRibbon(GetCommandBars());
  CreateCategoryTree();
  if (!CreateTray()) return -1;
  if (CTBService* service = m_app.GetService()) service->Start();
  SetTimer(TIMER_STARTUP_JOBS, m_periods.startupJobs);
  RecalcLayout();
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
  static const UINT kFrames[] = {248, 247, 249, 250, 251};
  m_trayIcon.SetAnimationIcons(kFrames, 5);
  m_bHidden = FALSE;
  m_trayIcon.ShowIcon();
  m_trayIcon.StartAnimation(500);
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  m_pShopFrame = static_cast<CShopManageFrame*>(CShopManageFrame::CreateObject());
  m_pShopFrame->SetApp(&m_app);
  // A child frame made with its control id, so that the layout never takes it for a bar.
  if (!static_cast<CWnd*>(m_pShopFrame)->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                                CRect(0, 0, 0, 0), this, ID_SHOP_FRAME))
    m_pShopFrame = nullptr;  // deleted itself
  m_pPictureFrame = static_cast<CTaobaoPictureManageFrame*>(CTaobaoPictureManageFrame::CreateObject());
  if (m_pPictureFrame->Create(nullptr, "宝贝图片空间管理", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), this))
    m_pPictureFrame->CenterWindow(this);
  else
    m_pPictureFrame = nullptr;
  if (!CXTPMDIFrameWnd::OnCreateClient(lpcs, pContext)) return FALSE;
  // No MDI child is ever opened: the shop frame is the client area, so the MDI client window
  // stays hidden under it.
  if (m_hWndMDIClient) ::ShowWindow(m_hWndMDIClient, SW_HIDE);
  return TRUE;
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
  static bool inLayout = false;  // nested calls return at once
  if (inLayout) return;
  inLayout = true;
  if (m_pShopFrame && m_pShopFrame->GetSafeHwnd()) {
    CRect client;
    RepositionBars(0, 0xFFFF, ID_SHOP_FRAME, reposQuery, &client);
    m_pShopFrame->SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  inLayout = false;
  CXTPMDIFrameWnd::RecalcLayout(bNotify);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) { return CXTPMDIFrameWnd::PreTranslateMessage(pMsg); }

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  bool commandOrUpdate = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
  bool framesOwn = nID == ID_TRAY_TOGGLE_SHOW || nID == ID_TRAY_ABOUT || nID == ID_APP_EXIT_LOGIN ||
                   nID == ID_SHOW_AUTO_RATE || nID == ID_TOOLKIT_CUSTOMIZE;
  if (commandOrUpdate && nID > 32771 && !framesOwn && m_pShopFrame && ::IsWindow(m_pShopFrame->GetSafeHwnd()) &&
      m_pShopFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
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
  switch (nIDEvent) {
    case TIMER_STARTUP_JOBS:
      KillTimer(TIMER_STARTUP_JOBS);
      RunStartupJobs();
      break;
    case TIMER_SESSION_WATCH:
      WatchSession();
      break;
    case TIMER_RESTART_SERVICES:
      KillTimer(TIMER_RESTART_SERVICES);
      m_nRestartTimer = 0;
      if (m_pShopFrame) m_pShopFrame->RestartAutoServices();
      break;
    case TIMER_NOTICES:
      ShowNextNotice();
      break;
    default:
      break;
  }
  Default();
}

// The refreshes a download's completion triggers, run at once from what is stored.
void CMainFrame::RefreshLocalCatalogues() {
  m_app.ReloadItemCategories();
  if (m_pShopFrame) {
    m_pShopFrame->OnShopCategoriesChanged();
    m_pShopFrame->OnDeliveryTemplatesChanged();
  }
}

// A context whose completion (12934 with the code) comes back to this frame.
CNotifyContext* CMainFrame::NewCompletionContext(DWORD code) {
  auto* context = new CNotifyContext;
  context->m_hOwnerWnd = GetSafeHwnd();
  context->m_lParam = code;
  return context;
}

void CMainFrame::RunStartupJobs() {
  CTBService* service = m_app.GetService();
  CLocalDB* db = m_app.LocalDB();
  if (!m_app.m_nOnlineLogin || !service) {
    RefreshLocalCatalogues();
    return;
  }
  int sincePrevious = db ? db->UpdateLoginTime() : 3600;
  if (sincePrevious < 3600) {
    RefreshLocalCatalogues();
  } else {
    CString modified = db ? db->GetSysConfig("itemcatsmodified") : CString();
    if (!modified.IsEmpty() && modified != "1970-01-01 00:00:00")
      m_app.ReloadItemCategories();
    else
      service->GetItemCats(modified, NewCompletionContext(TASK_ITEM_CATEGORIES));
    service->GetSellerCats(m_app.SellerNick(), NewCompletionContext(TASK_SHOP_CATEGORIES));
    service->GetDeliveryTemplates(NewCompletionContext(TASK_DELIVERY_TEMPLATES));
  }
  m_nSessionTimer = SetTimer(TIMER_SESSION_WATCH, m_periods.sessionWatch);
  m_nRestartTimer = SetTimer(TIMER_RESTART_SERVICES, m_periods.restartServices);
  AskVersionNotice();
}

void CMainFrame::AskVersionNotice() {
  if (CTBService* service = m_app.GetService()) service->CheckSoftVersion(0, nullptr);
}

void CMainFrame::WatchSession() {
  int state = m_app.m_nSessionState;
  if (state == 2 || state == 3) {
    if (static_cast<int>(time(nullptr)) - m_app.m_nLastRequestTime > 900) m_app.m_nSessionState = 2;
    return;
  }
  if (state == 4) {
    m_app.m_nSessionState = 5;
    CString tip;
    tip.Format("Zarvik网店管理软件(%s)用户session失效", m_app.SellerNick().GetString());
    m_trayIcon.SetTooltipText(tip);
    m_trayIcon.StopAnimation();
  }
  m_trayIcon.ShowBalloonTip("用户session失效,如果进行网络数据操作,请重新登录", "错误提示", NIIF_ERROR, 20000);
}

LRESULT CMainFrame::OnStartNoticeTimer(WPARAM, LPARAM) {
  CTBService* service = m_app.GetService();
  UINT interval = service ? static_cast<UINT>(service->NoticeInterval()) : 1200;
  m_nNoticeTimer = SetTimer(TIMER_NOTICES, interval * m_periods.noticeUnit);
  return 0;
}

void CMainFrame::ShowNextNotice() {
  CTBService* service = m_app.GetService();
  if (service && service->ShowNext()) return;
  KillTimer(TIMER_NOTICES);
  m_nNoticeTimer = 0;
  SetPaneText(ID_PANE_NOTICE, ContactLine("欢迎使用Zarvik网店管理软件  客服联系 旺旺:"));
}

LRESULT CMainFrame::OnTaskFinished(WPARAM, LPARAM lParam) {
  switch (lParam) {
    case TASK_ITEM_CATEGORIES:
      // A window on its way out has stopped the service's worker: a reload posted to it now
      // would never run, and its job block would never be freed.
      if (!m_hWndDestroyed && m_pCategoryTree && m_pCategoryTree->GetSafeHwnd()) m_pCategoryTree->ReloadCategories();
      break;
    case TASK_DELIVERY_TEMPLATES:
      if (m_pShopFrame) m_pShopFrame->OnDeliveryTemplatesChanged();
      break;
    case TASK_SHOP_CATEGORIES:
      if (m_pShopFrame) m_pShopFrame->OnShopCategoriesChanged();
      break;
    case TASK_ONSALE_CHANGED:
      if (CGoodsFrame* goods = m_pShopFrame ? m_pShopFrame->GetGoodsFrame() : nullptr) {
        goods->SendMessage(WM_GOODS_RELOAD_VIEWS, 8192);
        goods->SendMessage(WM_GOODS_RELOAD_VIEWS, 0x4000);
      }
      break;
    default:
      // A row of an item download (or delete) ended. Its job need not wait for the counts.
      if ((static_cast<DWORD>(lParam) & kItemStateRowTypes) && m_pShopFrame) {
        ::ReplyMessage(0);
        m_pShopFrame->OnStoredItemsChanged();
      }
      break;
  }
  return 0;
}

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
  if (QueryExit()) EndProgram();
}

BOOL CMainFrame::QueryExit(BOOL everyWindow) {
  if (!(everyWindow ? AfxQueryCloseEveryWindow() : AfxQueryCloseWindow(m_hWnd))) return FALSE;
  // An exit already decided (a session the marketplace refused) asks nothing more.
  if (m_app.IsExiting()) return TRUE;
  int working = RunningWorkCount();
  if (working <= 0) return TRUE;
  CString question;
  question.Format("共有%d个网络业务正在处理，你是否要强行关闭？", working);
  return MessageBox(question, "操作提示", MB_YESNO) == IDYES;
}

// A running task sends many requests at once: the tasks are what the seller started, and the
// requests on the wire count only when no task runs (a save sent online, say).
int CMainFrame::RunningWorkCount() const {
  int tasks = CUploadTaskFrameBase::CountRunningTasks();
  CDownloadTaskFrame* pane = m_pShopFrame ? m_pShopFrame->GetTaskFrame() : nullptr;
  if (pane && pane->GetReport()) tasks += pane->GetReport()->CountRunningTasks();
  if (tasks > 0) return tasks;
  CTBService* service = m_app.GetService();
  return service ? service->InFlightCount() : 0;
}

// The task windows go first: their workers and their rows' transfers send to windows of their
// own and of this thread, and the pools (stopped after the window's end) wait for those
// transfers.
void CMainFrame::EndProgram() {
  m_app.SetExiting();
  CDownloadTaskFrame* pane = m_pShopFrame ? m_pShopFrame->GetTaskFrame() : nullptr;
  if (pane && pane->GetReport()) pane->GetReport()->CancelRunningTasks();
  CUploadTaskFrameBase::EndEveryTask();
  if (::IsWindow(m_hWnd)) DestroyWindow();
}

// An end a worker asks for (the version notice, the updater's start) asks only the windows
// holding unsaved work: a window the seller keeps keeps the program, no longer ending.
LRESULT CMainFrame::OnExitProgram(WPARAM, LPARAM) {
  if (!AfxQueryCloseEveryWindow()) {
    m_app.SetExiting(false);
    return 0;
  }
  EndProgram();
  return 0;
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM) { return QueryExit(FALSE); }

LRESULT CMainFrame::OnEndSession(WPARAM ending, LPARAM) {
  if (ending) EndProgram();
  return 0;
}

void CMainFrame::OnTrayAbout() {
  CAboutDlg dlg(m_app, this);
  dlg.DoModal();
}

// The tray menu's item stays disabled, as its resource has it.
void CMainFrame::OnUpdateShowAutoRate(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CMainFrame::OnShowAutoRate() {
  CAutoServiceFrame* rate = m_pShopFrame ? m_pShopFrame->GetRateFrame() : nullptr;
  if (rate && rate->GetSafeHwnd()) rate->ShowWindow(SW_SHOW);
}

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
  for (UINT_PTR* timer : {&m_nSessionTimer, &m_nNoticeTimer, &m_nRestartTimer}) {
    if (*timer) KillTimer(*timer);
    *timer = 0;
  }
  if (CTBService* service = m_app.GetService()) service->Stop();
  CXTPMDIFrameWnd::OnDestroy();
  if (m_pShopFrame) {
    if (m_pShopFrame->GetSafeHwnd()) m_pShopFrame->DestroyWindow();  // deletes itself
    m_pShopFrame = nullptr;
  }
  if (m_pCategoryTree) {
    if (m_pCategoryTree->GetSafeHwnd()) m_pCategoryTree->DestroyWindow();
    delete m_pCategoryTree;
    m_pCategoryTree = nullptr;
  }
  m_pPictureFrame = nullptr;  // goes with its owner
}

// ---- paint theme -------------------------------------------------------------------------------

CFont* CMyPaintTheme::GetControlFont(CXTPControl* pControl) {
  // Labels (the seller's name) get the bold font; every other control the regular one.
  bool bold = pControl && pControl->GetType() == xtpControlLabel;
  return CFont::FromHandle(m_app.GetUiFont(bold));
}
