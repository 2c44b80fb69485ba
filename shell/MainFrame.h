#pragma once
// The program's one top-level window: the ribbon, a status bar of five panes, the tray icon
// with its menu, a hidden item-category tree, and the two frames it owns, the shop frame
// (a child filling the client area) and the picture-space frame (an owned top-level window).
// It is also the shell's clock: the service worker runs while it exists; half a second after
// creation it runs the start-up jobs; for an online login it watches the marketplace session
// every twenty minutes and restarts the automated services 15 s after the start-up jobs.
// Worker threads reach it only through SetPaneText (message 1105) and task completions
// (message 12934). Closing the window hides it in the tray; the program ends through the exit
// command 33031. Without a tray the hidden window could never come back, so WM_CLOSE then
// takes the exit road. Every exit (the command, the session's end, an end a worker asks for)
// first asks the windows that hold unsaved work; the seller's exit and the session's end also
// ask whether to cut off the work that runs. The exit then ends the running tasks before the
// window's end stops the service and the pools.

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TrayIcon.h"

#include "platform/ui/GdiObject.h"

class CCatsTreeCtrl;
class CNotifyContext;
class CMerchoraApp;
class CShopManageFrame;
class CTaobaoPictureManageFrame;
class CXTPRibbonBar;

// Window messages the frame handles.
#define WM_SET_PANE_TEXT (WM_USER + 81)  // 1105: wParam the pane id, lParam a heap text or NULL
#define WM_START_NOTICE_TIMER 7690       // starts the rotating notices in pane 33067
// Posted from any thread when the program must end (the version notice's "close", the
// updater's start): the exit road without the exit command's question.
#define WM_EXIT_PROGRAM (WM_USER + 1961)

// Commands of the frame itself.
#define ID_TRAY_TOGGLE_SHOW 33029
#define ID_TRAY_ABOUT 33030
#define ID_APP_EXIT_LOGIN 33031
#define ID_SHOW_AUTO_RATE 33048
#define ID_TOOLKIT_CUSTOMIZE 35001
#define ID_DEBUG_FIRST 9100
#define ID_DEBUG_LAST 9299

// Status panes.
#define ID_PANE_NOTICE 33067
#define ID_PANE_SHOWCASE 33068
#define ID_PANE_LIST_TIME 33069
#define ID_PANE_RATING 33070
#define ID_PANE_FAST_RELIST 33071

// Timers.
#define TIMER_SESSION_WATCH 1100
#define TIMER_STARTUP_JOBS 1101
#define TIMER_NOTICES 1103
#define TIMER_RESTART_SERVICES 1104

// Task codes of the completions the frame acts on (the lParam of message 12934).
#define TASK_ITEM_CATEGORIES 2
#define TASK_DELIVERY_TEMPLATES 4
#define TASK_SHOP_CATEGORIES 8
#define TASK_ONSALE_CHANGED 0x200000

#define IDR_MAINFRAME 128
#define IDR_TRAY_MENU 231
#define IDI_TRAY 129
#define ID_SHOP_FRAME 32832

// The ribbon's paint theme: the application's own interface fonts for the controls.
class CMyPaintTheme : public CXTPRibbonTheme {
 public:
  explicit CMyPaintTheme(CMerchoraApp& app) : m_app(app) {}
  CFont* GetControlFont(CXTPControl* pControl) override;

 private:
  CMerchoraApp& m_app;
};

class CMainFrame : public CXTPMDIFrameWnd {
 public:
  explicit CMainFrame(CMerchoraApp& app);
  ~CMainFrame() override;

  // Any thread: posts a heap copy of the text (NULL stays NULL) for pane paneId; the caller
  // keeps its own text. A copy whose post fails is freed here.
  void SetPaneText(int paneId, const char* text);
  // The same for a frame window that may be gone already.
  static void PostPaneText(HWND hFrame, int paneId, const char* text);
  // The status bar's text of the pane, empty for an unknown pane.
  CString GetPaneText(int paneId) const;

  // The ribbon; returns 1 when the ribbon bar was added, 0 when it was refused.
  int CreateRibbon(CXTPCommandBars* pCommandBars);

  CShopManageFrame* GetShopFrame() const { return m_pShopFrame; }
  CCatsTreeCtrl* GetCategoryTree() const { return m_pCategoryTree; }
  CTaobaoPictureManageFrame* GetPictureFrame() const { return m_pPictureFrame; }
  CXTPTrayIcon& GetTrayIcon() { return m_trayIcon; }
  CXTPStatusBar& GetStatusBar() { return m_statusBar; }
  CXTPRibbonBar* GetRibbon() const { return m_pRibbon; }
  BOOL IsHiddenInTray() const { return m_bHidden; }
  // The handles of timers 1100, 1103 and 1104 (0 while not armed).
  UINT_PTR GetSessionTimer() const { return m_nSessionTimer; }
  UINT_PTR GetNoticeTimer() const { return m_nNoticeTimer; }
  UINT_PTR GetRestartTimer() const { return m_nRestartTimer; }

  // The timers' periods in milliseconds; tests shorten them before creation.
  struct TimerPeriods {
    UINT startupJobs = 500;
    UINT sessionWatch = 1200000;
    UINT restartServices = 15000;
    UINT noticeUnit = 1000;  // the notice interval is in seconds
  };
  void SetTimerPeriods(const TimerPeriods& periods) { m_periods = periods; }

  // The start-up jobs (timer 1101), the session watcher (timer 1100) and one step of the
  // rotating notices (timer 1103).
  void RunStartupJobs();
  void WatchSession();
  void ShowNextNotice();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 protected:
  // Whether the desktop shows the tray icon, so that a hidden window can come back.
  virtual BOOL HasTray() const { return m_trayIcon.IsTrayAvailable() == 1; }
  // Asks the maker's server for the version notice (not on the seller's request).
  virtual void AskVersionNotice();

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnClose();
  LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
  LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnSetPaneText(WPARAM wParam, LPARAM lParam);
  LRESULT OnExitProgram(WPARAM wParam, LPARAM lParam);
  LRESULT OnTaskFinished(WPARAM wParam, LPARAM lParam);
  LRESULT OnStartNoticeTimer(WPARAM wParam, LPARAM lParam);
  void OnToggleShow();
  void OnTrayAbout();
  void OnExit();
  void OnShowAutoRate();
  void OnUpdateShowAutoRate(CCmdUI* pCmdUI);
  void OnDebugCommand(UINT nID);

 private:
  // The exit's questions: the windows holding unsaved work, each its own (every window of the
  // program, or this window's own at the session's end, whose other windows are asked
  // apart), then whether to cut off the tasks that run (or, with none, the requests on the
  // wire). FALSE: the seller keeps the program.
  BOOL QueryExit(BOOL everyWindow = TRUE);
  // The running tasks and downloads counted for the exit's question.
  int RunningWorkCount() const;
  // The exit once decided: the program marked as ending, the task windows and the task pane's
  // rows ended (the task threads waited for), then the window destroyed.
  void EndProgram();
  BOOL CreateStatusBar();
  BOOL CreateTray();
  void CreateCategoryTree();
  void RefreshLocalCatalogues();
  CNotifyContext* NewCompletionContext(DWORD code);
  CString ContactLine(const char* lead) const;
  static void FreeLostPaneTexts(HWND hFrame);

  CMerchoraApp& m_app;
  CShopManageFrame* m_pShopFrame = nullptr;
  CCatsTreeCtrl* m_pCategoryTree = nullptr;
  CTaobaoPictureManageFrame* m_pPictureFrame = nullptr;
  BOOL m_bHidden = FALSE;
  CXTPTrayIcon m_trayIcon;
  CXTPStatusBar m_statusBar;
  UINT_PTR m_nSessionTimer = 0;
  UINT_PTR m_nNoticeTimer = 0;
  UINT_PTR m_nRestartTimer = 0;
  CXTPRibbonBar* m_pRibbon = nullptr;
  TimerPeriods m_periods;
  HWND m_hWndDestroyed = nullptr;
};
