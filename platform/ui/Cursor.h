// The pointer's shape: LoadCursor/SetCursor, WM_SETCURSOR, and MFC's wait cursor. (The
// mouse capture is NcHitTest.h's.)
//
// Before a mouse move or a button press reaches the window under the pointer, WM_SETCURSOR
// does (HTCLIENT, the mouse message), unless a window has the capture; over a disabled child
// the parent gets both, as on Windows. The default handling asks the parent first (when it is a window of
// the same thread) and then shows the class cursor.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/NcHitTest.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

// The system's cursors (instance NULL, an IDC_ value). The program has no cursor resources:
// any other cursor is NULL.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor over the window under the pointer; returns the calling thread's previous
// cursor. NULL hides the pointer there.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();

// MFC's wait cursor: nCode 1 shows it (nested calls count), -1 ends one, 0 shows it again
// after something changed the cursor. When the last one ends, the cursor before it returns.
void AfxDoWaitCursor(int nCode);

class CWaitCursor {
 public:
  CWaitCursor() { AfxDoWaitCursor(1); }
  ~CWaitCursor() { AfxDoWaitCursor(-1); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore() { AfxDoWaitCursor(0); }
};
