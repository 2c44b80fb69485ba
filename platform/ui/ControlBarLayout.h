// The layout protocol between a frame and what it holds (MFC's RepositionBars): the frame
// sends WM_SIZEPARENT to each child in an id range with the rectangle still free; a bar takes
// its strip off that rectangle (and moves itself there unless the frame only asks), and the
// left-over child (the view or the inner frame) gets what remains.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#define WM_SIZEPARENT 0x0361
#define WM_RECALCPARENT 0x0368

// RepositionBars flags.
#define reposDefault 0
#define reposQuery 1
#define reposExtra 2

// lParam of WM_SIZEPARENT. hDWP is non-NULL when the children are to move, NULL when the
// frame only asks how much room they take (reposQuery).
struct AFX_SIZEPARENTPARAMS {
  void* hDWP;
  RECT rect;       // the part of the parent's client area still free
  SIZE sizeTotal;  // what the bars took in each direction
  BOOL bStretch;   // bars stretch over the whole width or height
};

// Moves hWnd to *lpRect when the layout moves windows and the place changed.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);
