#include "platform/ui/NcHitTest.h"

#include <mutex>

#include "platform/ui/Face.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Window.h"

BOOL UiScrollBarTrackMouse(const MSG* msg);
void UiScrollBarsRepaintIfMoved(HWND hwnd);

namespace {

std::mutex g_hitTestMutex;
HWND g_capture = nullptr;

bool IsClientMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

LRESULT DefaultHitTest(HWND hwnd, POINT screen) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom) return HTNOWHERE;
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  RECT cr;
  GetClientRect(hwnd, &cr);
  if (client.x >= 0 && client.y >= 0 && client.x < cr.right && client.y < cr.bottom) return HTCLIENT;
  int bar = UiScrollBarAt(hwnd, screen);
  if (bar == SB_VERT) return HTVSCROLL;
  if (bar == SB_HORZ) return HTHSCROLL;
  LONG style = static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_STYLE));
  if (!(style & WS_CHILD) && client.y < 0 && client.x >= 0 && client.x < cr.right) return HTCAPTION;
  return HTBORDER;
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(g_hitTestMutex);
    previous = g_capture;
    g_capture = IsWindow(hwnd) ? hwnd : nullptr;
  }
  // The window losing the capture hears who took it, as on Windows.
  if (previous && previous != hwnd && IsWindow(previous))
    SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(g_hitTestMutex);
    previous = g_capture;
    g_capture = nullptr;
  }
  if (previous && IsWindow(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(g_hitTestMutex);
  if (g_capture && !IsWindow(g_capture)) g_capture = nullptr;
  return g_capture;
}

BOOL UiHitTestMouseMessage(MSG* msg) {
  if (!msg || !msg->hwnd || !IsClientMouseMessage(msg->message)) return FALSE;
  UiRef w = UiFind(msg->hwnd);
  if (!w || w->kind != FaceKind::Painted) return FALSE;
  HWND capture = GetCapture();
  if (capture && capture != msg->hwnd &&
      GetWindowThreadProcessId(capture, nullptr) == GetWindowThreadProcessId(msg->hwnd, nullptr)) {
    // The window with the capture hears of the pointer wherever it is.
    POINT p{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
    ClientToScreen(msg->hwnd, &p);
    ScreenToClient(capture, &p);
    msg->hwnd = capture;
    msg->lParam = MAKELPARAM(p.x, p.y);
  }
  if (UiScrollBarTrackMouse(msg)) return TRUE;
  if (capture == msg->hwnd) return FALSE;
  POINT screen{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
  ClientToScreen(msg->hwnd, &screen);
  LRESULT hit = SendMessage(msg->hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (IsButtonDown(msg->message) && (GetWindowLongPtr(msg->hwnd, GWL_STYLE) & WS_CHILD)) {
    HWND top = GetAncestor(msg->hwnd, GA_ROOT);
    LRESULT activate = SendMessage(msg->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                   MAKELPARAM(static_cast<WORD>(hit), msg->message));
    if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT) return TRUE;
  }
  if (hit == HTCLIENT) return FALSE;
  msg->message = msg->message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  msg->wParam = static_cast<WPARAM>(hit);
  msg->lParam = MAKELPARAM(screen.x, screen.y);
  return FALSE;
}

BOOL UiNonClientDefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  POINT screen{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      *result = DefaultHitTest(hwnd, screen);
      return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        UiScrollBarPress(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
        *result = 0;
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEWHEEL:
      // Windows passes an unhandled wheel on to the parent.
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        *result = parent ? SendMessage(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first, as Windows' default does.
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        LRESULT answer = parent ? SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam) : 0;
        *result = answer ? answer : MA_ACTIVATE;
      } else {
        *result = MA_ACTIVATE;
      }
      return TRUE;
    case WM_RBUTTONUP: {
      // The right button's release asks for the context menu, at the screen point.
      POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      ClientToScreen(hwnd, &at);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
      *result = 0;
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // Unanswered, it goes to the parent.
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_CONTEXTMENU, wParam, lParam);
      }
      *result = 0;
      return TRUE;
    case WM_NCDESTROY:
      UiScrollBarsGone(hwnd);
      return FALSE;
    default:
      return FALSE;
  }
}
