#include "shell/WindowUtils.h"

#include "platform/kernel/Kernel.h"
#include "platform/ui/Window.h"

int GetWindowRectInParent(HWND parent, HWND child, RECT* out) {
  GetWindowRect(child, out);
  POINT topLeft{out->left, out->top};
  POINT bottomRight{out->right, out->bottom};
  ScreenToClient(parent, &topLeft);
  ScreenToClient(parent, &bottomRight);
  *out = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return 1;
}

RECT* GetCenteredScreenRect(RECT* out, int width, int height) {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int w = width, h = height;
  if (w < screenWidth) {
    out->left = screenWidth / 2 - w / 2;
  } else {
    out->left = 0;
    w = screenWidth;
  }
  out->right = screenWidth / 2 + w / 2;
  if (h >= screenHeight) h = screenHeight;
  out->top = screenHeight / 2 - h / 2;
  out->bottom = screenHeight / 2 + h / 2;
  return out;
}

RECT* GetMaximizedRect(RECT* out) {
  *out = RECT{0, 0, GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  return out;
}

POINT* FitPopupToScreen(POINT* out, const RECT* anchor, int width, int height) {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  out->x = anchor->right;
  if (anchor->right + width > screenWidth) out->x = anchor->left - width < 0 ? 0 : anchor->left - width;
  out->y = anchor->bottom;
  if (anchor->bottom + height > screenHeight) out->y = anchor->top - height < 0 ? 0 : anchor->top - height;
  return out;
}

namespace {

// 1 when the message ends the wait or pump. A WM_QUIT taken from the queue belongs to the
// thread's own loop: it goes back with its code.
int HandleMessage(const MSG& msg) {
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 1;
  }
  if (msg.message == WM_CLOSE) return 1;
  if (msg.hwnd) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

}  // namespace

int PumpWindowMessages(HWND window) {
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
    if (HandleMessage(msg)) return 1;
  }
  return 0;
}

int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) {
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &object, FALSE, timeoutMs, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return 1;
    if (r != WAIT_OBJECT_0 + 1) return 0;
    // Everything queued is taken now: the wait wakes only for messages that arrive after the
    // queue was last looked at, so one left behind (a WM_QUIT too) would wait out the time-out.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (HandleMessage(msg)) return 1;
  }
}
