/*
 * Runs the docking pass of a parent window over its children. RepositionBars passes one
 * AFX_SIZEPARENTPARAMS from bar to bar, each cutting its strip off the same rectangle, and then
 * either reports the result or gives the rest to the left-over child. A null hDWP turns
 * AfxRepositionWindow into a no-op, so a query runs the same bar code without moving anything.
 */
#include "platform/ui/ControlBarLayout.h"

#include "platform/ui/Wnd.h"

namespace {

// A non-NULL marker: this layout moves the windows.
char g_moveWindows;

}  // namespace

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
  if (!lpLayout || !lpLayout->hDWP || !hWnd || !lpRect) return;
  HWND parent = ::GetParent(hWnd);
  // GetWindowRect answers in screen coordinates while lpRect is in the parent's client
  // coordinates, so both corners are converted before comparing.
  RECT old;
  ::GetWindowRect(hWnd, &old);
  ::ScreenToClient(parent, reinterpret_cast<LPPOINT>(&old.left));
  ::ScreenToClient(parent, reinterpret_cast<LPPOINT>(&old.right));
  if (old.left == lpRect->left && old.top == lpRect->top && old.right == lpRect->right && old.bottom == lpRect->bottom) {
    return;
  }
  ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                 lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  layout.hDWP = (nFlag & reposQuery) ? nullptr : &g_moveWindows;
  if (lpRectClient) layout.rect = *lpRectClient;
  else ::GetClientRect(m_hWnd, &layout.rect);
  HWND leftOver = nullptr;
  // Children are visited in z-order, which therefore decides which bar docks outermost. The moves
  // use SWP_NOZORDER and so leave this walk's order alone.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    // Tested before the range, so the left-over child is never asked to dock even if its id lies
    // within it.
    if (id == nIDLeftOver) leftOver = child;
    else if (id >= nIDFirst && id <= nIDLast) ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (nFlag & reposQuery) {
    if (!lpRectParam) return;
    if (bStretch) *lpRectParam = layout.rect;
    else *lpRectParam = {0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
    return;
  }
  if (!nIDLeftOver || !leftOver) return;
  RECT rest = layout.rect;
  if ((nFlag & reposExtra) && lpRectParam) {
    rest.left += lpRectParam->left;
    rest.top += lpRectParam->top;
    rest.right -= lpRectParam->right;
    rest.bottom -= lpRectParam->bottom;
  }
  // Bars and extra borders can use up more than there is: left 120 with right 100 becomes a width
  // of 0, not -20.
  if (rest.right < rest.left) rest.right = rest.left;
  if (rest.bottom < rest.top) rest.bottom = rest.top;
  AfxRepositionWindow(&layout, leftOver, &rest);
}
