// The visible side of windows, with the Win32 names: showing, placing, painting, regions,
// focus and the pointer. The windows themselves (handles, classes, messages) are
// platform/user's; this layer adds what a window looks like and where it is.
//
// A top-level window's rectangle is in screen coordinates, a child's in its parent's client
// coordinates. Captions and borders (the non-client area) are drawn by this layer for
// top-level windows, so GetClientRect is smaller than GetWindowRect as on Windows.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/Gdi.h"
#include "platform/user/WinUser.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// lParam of WM_WINDOWPOSCHANGING (the proposed place, which the window may change, flags
// included) and WM_WINDOWPOSCHANGED (the place taken). Every MoveWindow and SetWindowPos
// sends both, and so does a move or resize the person makes to a top-level window.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400

// Dialog styles (DS_*) that change the frame.
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_3DLOOK 0x04
#define DS_FIXEDSYS 0x08
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_CENTER 0x0800

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
// TRUE while the window is minimised (SW_MINIMIZE); SW_RESTORE brings it back, also when it
// was hidden.
BOOL IsIconic(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
// Bringing a top-level window to the top activates it.
BOOL BringWindowToTop(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
// The activation, as the program and the person on the desktop gave it: the calling thread's
// active window, the active window of any thread, and of a window and the windows it owns
// the one active last (the window itself when none of them was).
HWND GetActiveWindow();
HWND GetForegroundWindow();
HWND GetLastActivePopup(HWND hWnd);

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// A device context over the client area's current picture; ReleaseDC shows what was drawn.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// The window takes ownership of the region (window coordinates); NULL removes it.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// Copies the window's region into hRgn; RGN_ERROR when it has none.
int GetWindowRgn(HWND hWnd, HRGN hRgn);

// The pointer position: where the last mouse input on a face happened, or what
// SetCursorPos set.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
// The deepest visible window with a face under a screen point, or NULL.
HWND WindowFromPoint(POINT Point);

HWND SetFocus(HWND hWnd);
HWND GetFocus();

int GetSystemMetrics(int nIndex);

// The non-client insets (caption and borders) this layer draws for a window of the style:
// left, top, right and bottom widths.
RECT UiNonClientInsets(LONG style, LONG exStyle);
// The window rectangle that gives the client rectangle *lpRect for the style.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

// The default window procedure of the windows with a face: platform/user's DefWindowProc
// plus what changes the face (text, font, painting, showing).
LRESULT UiDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Renders a window (with its children) as it looks now into a PNG file. Paints that are due
// are done first. FALSE when the window has no face or the file cannot be written.
BOOL UiSaveWindowPng(HWND hWnd, LPCSTR utf8Path);
