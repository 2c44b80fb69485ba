// Mouse input and the non-client area of painted windows: the hit test (WM_NCHITTEST) that
// decides whether a press belongs to the client area or to a scroll bar or border, the mouse
// capture, and the default handling of non-client input.
//
// The faces post mouse messages in client coordinates. When a thread takes such a message
// from its queue, UiHitTestMouseMessage asks the window (WM_NCHITTEST, screen point): a
// window that answers anything but HTCLIENT gets the non-client message instead
// (WM_NCLBUTTONDOWN ... with the hit code and the screen point), as Windows does. A window
// with the capture gets every mouse message of its thread in its own client coordinates.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTBOTTOM 15
#define HTBORDER 18
#define HTCLOSE 20

// WM_MOUSEACTIVATE answers: a press on a child first asks the child (and through the default
// answer its parents) whether it activates; the ..ANDEAT answers drop the press.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5

#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<short>(HIWORD(w)))

HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Applies the hit test and the capture to a mouse message just taken from the queue (every
// message loop of this layer calls it). TRUE when the message was consumed (a scroll bar's
// thumb being dragged takes the pointer's messages).
BOOL UiHitTestMouseMessage(MSG* pMsg);

// The default answers of painted windows (from UiDefWindowProc): WM_NCHITTEST, the scroll
// bars' non-client input, WM_MOUSEACTIVATE, WM_MOUSEWHEEL and WM_CONTEXTMENU passed to the
// parent, WM_CONTEXTMENU after the right button's release. TRUE when handled.
BOOL UiNonClientDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
