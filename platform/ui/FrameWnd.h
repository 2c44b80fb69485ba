// CFrameWnd: a frame that holds a client window (a view, a splitter, an inner frame) and the
// bars that other pieces put in it, lays them out with RepositionBars, keeps the active view
// and routes commands: the active view, the frame, the application. A frame loads its title,
// icon, menu and accelerators from one resource id (LoadFrame), updates its title and the
// state of menu items (WM_INITMENUPOPUP) and bars (idle update) through command-update
// routing, and lets a pre-translate hook (the command bars) see keys before its
// accelerators. Frames may be top-level or children of other frames (an inner frame is its
// parent's pane, id AFX_IDW_PANE_FIRST). A frame deletes its own object when its window is
// destroyed, so frames are created on the heap.
#pragma once

#include <functional>

#include "platform/ui/Accelerator.h"
#include "platform/ui/ControlBarLayout.h"
#include "platform/ui/Wnd.h"

#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_STATUS_BAR 0xE801
// A text for the frame's status line (lParam LPCSTR), sent to the frame as MFC's SetMessageText does.
#define WM_SETMESSAGESTRING 0x0362
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L
#define AFX_IDS_APP_TITLE 0xE000

class CView;

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CWnd* m_pCurrentFrame = nullptr;
  CView* m_pLastView = nullptr;
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const RECT rectDefault;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Creates the frame with the title (the string of the id up to its first '\n'), icon, menu
  // and accelerators of the resource id.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  // Creates a view of the context's class as a child with the id.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Bars first (ids 0..0xFFFF through WM_SIZEPARENT), the pane AFX_IDW_PANE_FIRST gets the rest.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;

  CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  // Makes the first pane's view active when none is, sends WM_INITIALUPDATE to every
  // descendant and shows the frame when asked.
  void InitialUpdateFrame(void* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  HMENU GetMenu() const { return m_hMenuDefault; }
  HACCEL GetDefaultAccelerator() const { return m_hAccelTable; }

  // The command bars' hook: sees every message for the frame and its children before the
  // frame's accelerators; TRUE takes the message.
  void SetPreTranslateHook(std::function<BOOL(MSG*)> hook) { m_preTranslateHook = std::move(hook); }

  BOOL m_bAutoMenuEnable = TRUE;  // menu items without handlers are greyed
  CString m_strTitle;
  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  RECT m_rectBorder{0, 0, 0, 0};  // extra border around the pane (reposExtra)

  DECLARE_DYNCREATE(CFrameWnd)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnClose();
  void OnDestroy();
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

  CCreateContext* m_pCreateContext = nullptr;
  CView* m_pViewActive = nullptr;
  HWND m_hWndViewActive = nullptr;
  BOOL m_bInRecalcLayout = FALSE;
  std::function<BOOL(MSG*)> m_preTranslateHook;
};

// The state of a menu item asked for by command-update routing (WM_INITMENUPOPUP).
class CMenuCmdUI : public CCmdUI {
 public:
  HMENU m_hMenu = nullptr;
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(LPCSTR lpszText) override;
};

// Asks pTarget for the state of every command item of the menu (separators and submenus
// left alone); without an update handler an item is enabled exactly when it has a handler,
// when bDisableIfNoHndler.
void AfxUpdateMenuItems(CCmdTarget* pTarget, HMENU hMenu, BOOL bDisableIfNoHndler);
