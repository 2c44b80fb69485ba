// Message maps: per class a table of (message, notification code, command id range) ->
// handler, chained to the base class's table, as MFC's BEGIN_MESSAGE_MAP macros build them.
//
// Each entry carries a small thunk (a captureless lambda written by the ON_... macro inside
// the class's own map function) that casts the target to the class and calls the handler
// with its usual arguments; no member-function pointers are converted behind the compiler's
// back.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiMessages.h"

// Forward declarations suffice for the types below, which hold only pointers. The entry macros
// need more: a source file that expands one using CWnd::FromHandle, CDC, CMenu or CPoint must have
// included the full definition by then.
class CCmdTarget;
class CWnd;
class CCmdUI;
class CMenu;
class CScrollBar;

// The return value says whether the message was handled. `extra` carries the CCmdUI of an update
// entry. `result` is written only by entries whose handler yields a value; the others leave what
// the caller put there, so the caller sets it beforehand.
typedef BOOL (*AFX_THUNK)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam,
                          void* extra, LRESULT* result);

// The macros fill this by position in braces, so reordering or inserting a field changes the
// meaning of each entry.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND, WM_NOTIFY, a window message, or a reflected one
  UINT nCode;     // notification code (commands and notifications), else 0
  // Equal to nLastID in a single-id entry; both are 0 for window messages and reflected ones,
  // which are not told apart by id.
  UINT nID;       // first command or control id
  UINT nLastID;   // last id of a range
  AFX_THUNK pfn;  // NULL ends the table
};

// The base table is reached through a function, not a pointer to data, so it gets built when first
// asked for and does not depend on the order in which source files are initialised.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification codes used for command routing besides the controls' own.
#define CN_COMMAND 0
// Update entries share WM_COMMAND with real commands and differ only in this code. As a UINT it is
// 0xFFFFFFFF, which no 16-bit notification code from a WM_COMMAND high word can equal.
#define CN_UPDATE_COMMAND_UI static_cast<UINT>(-1)
// Reflected messages: a control receives its parent's WM_COMMAND / WM_NOTIFY about it as
// WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00

// Leaves the class in its protected section, so members declared after it need their own access
// label. The `override` requires a base class that already has a virtual GetMessageMap.
#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();       \
  const AFX_MSGMAP* GetMessageMap() const override;

// The virtual function finds the table of the object's real class; the static one names the table
// of exactly this class. Chaining needs the static one, since a virtual call would return the most
// derived table again. Lambdas written inside this member function may call the class's private
// and protected handlers. The initialiser stays open until END_MESSAGE_MAP.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    typedef theClass ThisClass;                                                  \
    typedef baseClass TheBaseClass;                                              \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// The null entry is the only end mark, as the table stores no count.
#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, nullptr}                                                     \
  }                                                                         \
  ;                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                       \
  }

// Must stay without captures: only then does the lambda convert to the plain function pointer
// AFX_THUNK.
#define AFX_T_ [](CCmdTarget * t_, UINT m_, WPARAM w_, LPARAM l_, void* x_, LRESULT* r_) -> BOOL
// An unchecked cast, valid only when the target really is of the class whose table holds the
// entry.
#define AFX_SELF_ static_cast<ThisClass*>(t_)
#define AFX_UNUSED_ (void)m_, (void)w_, (void)l_, (void)x_, (void)r_

// --- commands and notifications --------------------------------------------------------
#define ON_COMMAND(id, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(); return TRUE;}},
// The handler gets wParam whole, not its low word, so the dispatcher must pass the bare id there;
// a notification code in the high word would become part of the id.
#define ON_COMMAND_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(static_cast<UINT>(w_)); return TRUE;}},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(static_cast<CCmdUI*>(x_)); return TRUE;}},
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(static_cast<CCmdUI*>(x_)); return TRUE;}},
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(); return TRUE;}},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(reinterpret_cast<NMHDR*>(l_), r_); return TRUE;}},
// Always reports the notification as handled; a handler that must decide this itself needs the _EX
// form.
#define ON_NOTIFY_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(reinterpret_cast<NMHDR*>(l_), r_); return TRUE;}},
// The handler returns TRUE to keep the notification from the parent.
#define ON_NOTIFY_REFLECT_EX(code, fn) \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, AFX_T_{AFX_UNUSED_; return AFX_SELF_->fn(reinterpret_cast<NMHDR*>(l_), r_);}},
#define ON_CONTROL_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(); return TRUE;}},

// --- window messages -------------------------------------------------------------------
#define ON_MESSAGE(msg, fn) \
  {static_cast<UINT>(msg), 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->fn(w_, l_); return TRUE;}},
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l_)); return TRUE;}},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnDestroy(); return TRUE;}},
// Nothing touches the target after the handler returns, so a handler may delete its own object.
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnNcDestroy(); return TRUE;}},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnClose(); return TRUE;}},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnPaint(); return TRUE;}},
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(w_))); return TRUE;}},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnTimer(static_cast<UINT_PTR>(w_)); return TRUE;}},
// Width and height are taken unsigned, unlike the mouse coordinates below.
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnSize(static_cast<UINT>(w_), LOWORD(l_), HIWORD(l_)); return TRUE;}},
// Coordinates are signed 16-bit values: with the mouse captured, x = -5 arrives as 0xFFFB and
// would read as 65531 without the SHORT cast.
#define AFX_MOUSE_ENTRY_(msg, fn) \
  {msg, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(static_cast<UINT>(w_), CPoint(static_cast<SHORT>(LOWORD(l_)), static_cast<SHORT>(HIWORD(l_)))); return TRUE;}},
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnShowWindow(static_cast<BOOL>(w_), static_cast<UINT>(l_)); return TRUE;}},
// wParam names the window losing the focus; in the next macro it names the one gaining it.
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return TRUE;}},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return TRUE;}},
// The handler gets the caller's own structure, so it can alter the position or size before they
// take effect.
#define ON_WM_WINDOWPOSCHANGING() \
  {WM_WINDOWPOSCHANGING, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(l_)); return TRUE;}},
#define ON_WM_WINDOWPOSCHANGED() \
  {WM_WINDOWPOSCHANGED, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(l_)); return TRUE;}},
#define ON_WM_KEYDOWN() \
  {WM_KEYDOWN, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnKeyDown(static_cast<UINT>(w_), LOWORD(l_), HIWORD(l_)); return TRUE;}},

// --- scrolling, menus and activation ---------------------------------------------------
#define AFX_SCROLL_ENTRY_(msg, fn) \
  {msg, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->fn(LOWORD(w_), HIWORD(w_), l_ ? static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(l_))) : nullptr); return TRUE;}},
// A zero lParam means the window's own scroll bar, and the handler gets a null pointer. The
// position has only 16 bits: 70000 would arrive as 4464.
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY_(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY_(WM_HSCROLL, OnHScroll)
// The wheel distance is signed: one notch back is -120, sent as 0xFF88, which would read as 65416
// without the cast.
#define ON_WM_MOUSEWHEEL() \
  {WM_MOUSEWHEEL, 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->OnMouseWheel(LOWORD(w_), static_cast<short>(HIWORD(w_)), CPoint(static_cast<SHORT>(LOWORD(l_)), static_cast<SHORT>(HIWORD(l_)))); return TRUE;}},
#define ON_WM_MOUSEACTIVATE() \
  {WM_MOUSEACTIVATE, 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(w_)), LOWORD(l_), HIWORD(l_)); return TRUE;}},
// The CMenu is a temporary deleted with its menu, so a handler must not keep the pointer.
#define ON_WM_INITMENUPOPUP() \
  {WM_INITMENUPOPUP, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(w_)), LOWORD(l_), HIWORD(l_)); return TRUE;}},
// Windows sends -1, -1 when the keyboard opens the menu; the SHORT casts keep that recognisable
// instead of 65535, 65535.
#define ON_WM_CONTEXTMENU() \
  {WM_CONTEXTMENU, 0, 0, 0, AFX_T_{AFX_UNUSED_; AFX_SELF_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(w_)), CPoint(static_cast<SHORT>(LOWORD(l_)), static_cast<SHORT>(HIWORD(l_)))); return TRUE;}},
// The point is in screen coordinates, which are negative on a monitor left of or above the primary
// one.
#define ON_WM_NCHITTEST() \
  {WM_NCHITTEST, 0, 0, 0, AFX_T_{AFX_UNUSED_; *r_ = AFX_SELF_->OnNcHitTest(CPoint(static_cast<SHORT>(LOWORD(l_)), static_cast<SHORT>(HIWORD(l_)))); return TRUE;}},
