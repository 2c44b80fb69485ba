#pragma once
// Small window utilities every subsystem uses: rectangles on the screen and in a parent,
// popup placement, and two ways of letting a thread's windows work while it waits. Called on
// the thread that owns the windows involved.

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

// The child's window rectangle in the parent's client coordinates. 1.
int GetWindowRectInParent(HWND parent, HWND child, RECT* out);
// A width x height rectangle centred on the screen; a size at or above the screen's takes
// the whole screen in that direction.
RECT* GetCenteredScreenRect(RECT* out, int width, int height);
// 0, 0 to the size of a maximised window.
RECT* GetMaximizedRect(RECT* out);
// Where a width x height popup goes beside the anchor: right of it and below it, or left of it
// and above it where the screen ends (never left of or above 0).
POINT* FitPopupToScreen(POINT* out, const RECT* anchor, int width, int height);

// Handles the window's pending messages until none is left: 0. A WM_CLOSE or WM_QUIT among
// them stops at once: 1. A WM_QUIT taken here is posted again with its code, so the thread's
// message loop still ends.
int PumpWindowMessages(HWND window);
// Waits for the object while the thread's windows go on working: 1 when it is signalled or
// a WM_CLOSE or WM_QUIT arrived (a WM_QUIT is posted again with its code), 0 on time-out or
// failure. Every dispatched message starts the time-out again.
int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs);
