#pragma once
// Closing a window takes with it every window it owns and holds, of this thread and of others,
// and the exit and the desktop's session end take them all. A window that holds unsaved work
// answers WM_QUERYCLOSE with the question its own close asks; each road that closes windows
// asks through here first, so that the question comes once, whoever closes the window.

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

// Asks, in the order closing hwnd would take them, the windows hwnd owns (and theirs, deepest
// first), its children and hwnd itself, each once: FALSE at the first that answers
// WM_QUERYCLOSE with FALSE, and nothing more is asked. TRUE when every one may go.
BOOL AfxQueryCloseWindow(HWND hWnd);

// The program's exit, which takes every window: AfxQueryCloseWindow for each top-level window
// that no other window owns, of every thread, until one refuses.
BOOL AfxQueryCloseEveryWindow();

// The desktop's session end, as Windows ends a session: every top-level window that no other
// window owns is sent WM_QUERYENDSESSION (a window's default answer is AfxQueryCloseWindow,
// which asks the windows it owns as well); FALSE at the first refusal. Then WM_ENDSESSION goes
// to each of them, wParam whether the session ends.
BOOL UiQueryEndSession();
void UiEndSession(BOOL ending);

// Joins the session manager of the desktop to the two calls above: its request to save
// (logout) asks, and a refusal cancels the logout where the manager lets us ask; its order to
// end ends the session for the program. GUI thread, once (AfxUiInitialize).
void UiInstallSessionEnd();
