// CObject, CCmdTarget, CCmdUI and CWnd: MFC's window object bound to a window handle, with
// message maps, command routing and the usual window operations.
//
// A CWnd is bound to its handle by creation (Create/CreateEx, dialogs) or by subclassing an
// existing window (SubclassWindow, SubclassDlgItem). Messages reach it through AfxWndProc,
// which calls WindowProc -> OnWndMsg -> the message maps, and DefWindowProc for what no
// handler takes (the window's previous procedure for a subclassed control).
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/DialogItems.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Window.h"
#include "platform/user/WinUser.h"

class CWnd;
class CDC;
class CFont;
class CRgn;
class CMenu;
class CFrameWnd;
class CDataExchange;

// --- run-time classes ------------------------------------------------------------------

class CObject;
class CCmdTarget;
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(c) (&c::class##c)
#define DECLARE_DYNAMIC(c)                 \
 public:                                   \
  static const CRuntimeClass class##c;     \
  const CRuntimeClass* GetRuntimeClass() const override;
#define DECLARE_DYNCREATE(c) \
  DECLARE_DYNAMIC(c)         \
  static CObject* CreateObject();
#define IMPLEMENT_DYNAMIC(c, base) \
  const CRuntimeClass c::class##c = {#c, nullptr, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* c::GetRuntimeClass() const { return &class##c; }
#define IMPLEMENT_DYNCREATE(c, base)                                     \
  CObject* c::CreateObject() { return new c; }                          \
  const CRuntimeClass c::class##c = {#c, &c::CreateObject, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* c::GetRuntimeClass() const { return &class##c; }

class CObject {
 public:
  virtual ~CObject() = default;
  static const CRuntimeClass classCObject;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  BOOL IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
};

// --- command targets -------------------------------------------------------------------

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

void AfxDoWaitCursor(int nCode);  // Cursor.h

class CCmdTarget : public CObject {
 public:
  // The application's wait cursor (Cursor.h).
  void BeginWaitCursor() { AfxDoWaitCursor(1); }
  void EndWaitCursor() { AfxDoWaitCursor(-1); }
  void RestoreWaitCursor() { AfxDoWaitCursor(0); }
  // Routes a command (nCode CN_COMMAND), a command-update (CN_UPDATE_COMMAND_UI, pExtra the
  // CCmdUI) or a control notification through this object's message maps.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const CRuntimeClass classCCmdTarget;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCCmdTarget; }

 protected:
  // Finds the entry for (message, code, id) along the class chain.
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// The state of a user-interface item (menu item, toolbar button, control) asked for by
// command-update routing.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CWnd* m_pOther = nullptr;  // the control, when the item is one
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = -1;      // -1: not set
  CString m_strText;
  BOOL m_bTextChanged = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
  virtual void SetText(LPCSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Routes the update to pTarget; TRUE when a handler took it.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// --- windows ---------------------------------------------------------------------------

class CWnd : public CCmdTarget {
 public:
  HWND m_hWnd = nullptr;

  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The permanent object of a window, or a temporary one made for it (owned by this layer
  // and deleted with the window). NULL for NULL.
  static CWnd* FromHandle(HWND hWnd);
  // Only the permanent object, or NULL.
  static CWnd* FromHandlePermanent(HWND hWnd);

  BOOL Attach(HWND hWnd);
  HWND Detach();
  // Routes the window's messages through this object (its previous procedure becomes the
  // default one).
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // --- creation ---
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // --- message handling ---
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification from the parent about this control: TRUE when a reflected handler took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void PostNcDestroy();
  // Calls the default procedure with the message being handled.
  LRESULT Default();
  // The message being handled by this thread's windows (for Default()).
  static const MSG* GetCurrentMessage();

  // --- operations ---
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return GetParent(); }
  CWnd* GetTopLevelParent() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void SetWindowText(LPCSTR lpszString);
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  // Asks the controls of this window for their state (CN_UPDATE_COMMAND_UI) through pTarget.
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // --- dialog items (DialogItems.cpp) ---
  int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemText(int nID, LPCSTR lpszString);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  // The id of the first checked button among nIDFirstButton..nIDLastButton, or 0.
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);

  // --- frames and bars (FrameWnd.cpp, ControlBarLayout.cpp) ---
  // The nearest frame among the ancestors, or NULL.
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  // Lays out the children with ids nIDFirst..nIDLast (WM_SIZEPARENT, each takes its part of
  // the rectangle) and gives the child nIDLeftOver what is left (ControlBarLayout.h).
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = nullptr,
                      LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

  // --- data exchange (DataExchange.cpp) ---
  virtual void DoDataExchange(CDataExchange* pDX);
  // Controls to members (TRUE) or members to controls; FALSE when a value was refused.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // --- modal loops (ModalLoop.cpp) ---
  // Runs this window modally on its own thread (its owner disabled meanwhile) until
  // EndModalLoop; returns the code given there (-1 when the window is gone or belongs to
  // another thread).
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // --- scroll bars (ScrollBar.cpp) ---
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  int GetScrollPos(int nBar) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
  int GetScrollLimit(int nBar);
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);

  DECLARE_DYNAMIC(CWnd)
  DECLARE_MESSAGE_MAP()

 protected:
  // Default handlers the message maps name.
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnTimer(UINT_PTR nIDEvent);
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  void OnContextMenu(CWnd* pWnd, CPoint pos);
  LRESULT OnNcHitTest(CPoint point);

  int m_nModalResult = -1;
  BOOL m_bContinueModal = FALSE;

  // The window's procedure before subclassing (NULL: the face layer's default procedure).
  WNDPROC m_pfnSuper = nullptr;
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void UiAttachPendingWnd(HWND);
  friend void UiWndHandleGone(HWND);
};

// The scroll bar control class of MFC (window scroll bars are no controls: handlers of
// WM_VSCROLL / WM_HSCROLL get NULL for them).
class CScrollBar : public CWnd {};

// The window procedure of every window bound to a CWnd.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class for MFC windows with the given class style, cursor, background and
// icon, and returns its name ("Afx:..."), as MFC does; the class gets a face.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);

// The next window this thread creates is bound to pWnd before it sees its first message
// (CWnd::CreateEx and the dialogs do this); AfxUnhookWindowCreate forgets an unused hook.
void AfxHookWindowCreate(CWnd* pWnd);
void AfxUnhookWindowCreate();
// Registers the window classes of this layer (MFC's, the dialog's and the common controls').
void UiRegisterClasses();

// The pre-translation of one message: PreTranslateMessage of the window it is for and of
// its parents up to the top-level window. TRUE when one of them took it.
BOOL AfxPreTranslateMessage(MSG* pMsg);

// The class names under which MFC windows are registered.
#define AFX_WND_CLASS "AfxWnd"
#define AFX_WNDFRAMEORVIEW_CLASS "AfxFrameOrView"
