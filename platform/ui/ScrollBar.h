// Window scroll bars (WS_VSCROLL / WS_HSCROLL): kept on the owner's side per window, painted
// in the window's non-client area on the owner's thread, driven by the pointer through the
// non-client input of NcHitTest.h. A bar whose range cannot scroll is hidden (the client area
// grows) unless SIF_DISABLENOSCROLL keeps it; WM_VSCROLL / WM_HSCROLL carry the SB_ codes and
// the 16-bit position in HIWORD(wParam); SIF_TRACKPOS gives the full one while dragging.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Returns the new position.
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw);
BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi);
// Returns the previous position.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);

// Moves the client area's picture and, with no rectangle given, the child windows by
// (dx, dy); what the move uncovers is repainted.
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags);

// The scroll bars' part of the non-client area (internal to platform/ui): painted with the
// GDI surface on the owner's thread and handed to the face.
void UiPaintScrollBars(HWND hWnd);
// The scroll bar of a window under a screen point: SB_VERT, SB_HORZ, or -1.
int UiScrollBarAt(HWND hWnd, POINT screen);
// A press on a scroll bar (screen point): arrows and page areas scroll once, the thumb is
// dragged until the button is released.
void UiScrollBarPress(HWND hWnd, int nBar, POINT screen);
// Forgets a window's bars (when it is gone).
void UiScrollBarsGone(HWND hWnd);
