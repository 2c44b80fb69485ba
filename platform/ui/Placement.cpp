// Where windows are and whether they show: the window operations of Window.h that place,
// show, enable and find windows, the non-client insets and the system metrics. Every answer
// comes from the records (any thread may ask); what changes is posted to the faces.
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <atomic>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/PaintedFace.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/Window.h"

namespace {

// The primary screen's size, kept up to date by the GUI thread.
std::atomic<int> g_screenWidth{1024};
std::atomic<int> g_screenHeight{768};
std::atomic<int> g_workLeft{0}, g_workTop{0}, g_workRight{1024}, g_workBottom{768};

void RememberScreen(QScreen* screen) {
  if (!screen) return;
  g_screenWidth = screen->geometry().width();
  g_screenHeight = screen->geometry().height();
  QRect work = screen->availableGeometry();
  g_workLeft = work.left();
  g_workTop = work.top();
  g_workRight = work.left() + work.width();
  g_workBottom = work.top() + work.height();
}

RECT RectOf(const UiWindow* w) {
  std::lock_guard<std::mutex> lock(w->m);
  return w->rect;
}

// Moves and sizes a window as Windows does: the window hears of the proposed place first
// (WM_WINDOWPOSCHANGING, whose WINDOWPOS it may change, flags included), takes what it left
// there, gets WM_SIZE when its size changed, then WM_WINDOWPOSCHANGED with the place taken.
BOOL PlaceWindow(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  UiRef w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  RECT before = RectOf(w.get());
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) wp.x = before.left, wp.y = before.top;
  if (flags & SWP_NOSIZE) wp.cx = before.right - before.left, wp.cy = before.bottom - before.top;
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(hwnd)) return FALSE;
  bool move = !(wp.flags & SWP_NOMOVE);
  bool size = !(wp.flags & SWP_NOSIZE);
  if (size && w->kind == FaceKind::ComboBox) wp.cy = UiComboWindowHeight(w.get(), UiStyleOf(hwnd), wp.cy);
  if (move || size) {
    {
      std::lock_guard<std::mutex> lock(w->m);
      int left = move ? wp.x : w->rect.left, top = move ? wp.y : w->rect.top;
      int width = size ? wp.cx : w->rect.right - w->rect.left, height = size ? wp.cy : w->rect.bottom - w->rect.top;
      w->rect = {left, top, left + width, top + height};
    }
    UiPlaceFace(w);
  }
  if (size) {
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  }
  if ((move && !(wp.flags & SWP_NOREDRAW)) || size) UiInvalidate(w.get());
  RECT now = RectOf(w.get());
  wp.x = now.left, wp.y = now.top, wp.cx = now.right - now.left, wp.cy = now.bottom - now.top;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

bool Contains(HWND hwnd, POINT screen) {
  UiRef w = UiFind(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return false;
  RECT r;
  GetWindowRect(hwnd, &r);
  if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) return false;
  std::lock_guard<std::mutex> lock(w->m);
  return !w->hasRegion || w->region.contains(QPoint(screen.x - r.left, screen.y - r.top));
}

HWND DeepestChild(HWND parent, POINT screen) {
  HWND found = nullptr;
  // The last created child is on top, as in Windows' default z-order of siblings.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (Contains(c, screen)) found = c;
  }
  return found ? DeepestChild(found, screen) : parent;
}

}  // namespace

void UiWatchScreen() {
  RememberScreen(QGuiApplication::primaryScreen());
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QObject::connect(s, &QScreen::geometryChanged, [s] { RememberScreen(s); });
    QObject::connect(s, &QScreen::availableGeometryChanged, [s] { RememberScreen(s); });
  }
}

// Scroll bars sit inside the border, at the right and the bottom.
static RECT AddScrollBars(RECT insets, LONG style) {
  if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

RECT UiNonClientInsets(LONG style, LONG exStyle) {
  if (UiIsChildStyle(style)) {
    int b = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (style & WS_BORDER) ? 1 : 0;
    return AddScrollBars({b, b, b, b}, style);
  }
  // Overlapped windows always have a caption, as on Windows.
  bool caption = (style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP);
  int frame = 0;
  if (style & WS_THICKFRAME) frame = GetSystemMetrics(SM_CXFRAME);
  else if (caption || (style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) frame = 1;
  int top = frame + (caption ? GetSystemMetrics(SM_CYCAPTION) : 0);
  return AddScrollBars({frame, top, frame, frame}, style);
}

RECT UiFaceInsets(const UiWindow* w, LONG style, LONG exStyle) {
  if (w->kind != FaceKind::Painted) return {0, 0, 0, 0};
  RECT insets = UiNonClientInsets(style, exStyle);
  bool captionless;
  {
    std::lock_guard<std::mutex> lock(w->m);
    captionless = w->captionless;
  }
  // Without its caption the top border is as wide as the others.
  if (captionless && !UiIsChildStyle(style)) insets.top = insets.left;
  return insets;
}

void UiSetCaptionless(HWND hwnd, BOOL captionless) {
  UiRef w = UiFind(hwnd);
  if (!w || w->kind != FaceKind::Painted || UiIsChildStyle(UiStyleOf(hwnd))) return;
  {
    std::lock_guard<std::mutex> lock(w->m);
    if (w->captionless == (captionless != FALSE)) return;
    w->captionless = captionless != FALSE;
  }
  UiFrameChanged(hwnd);
}

void UiSetMoveArea(HWND hwnd, const RECT* rects, int count) {
  UiRef w = UiFind(hwnd);
  if (!w || w->kind != FaceKind::Painted) return;
  QRegion area;
  for (int i = 0; rects && i < count; ++i)
    area += QRect(QPoint(rects[i].left, rects[i].top), QPoint(rects[i].right - 1, rects[i].bottom - 1));
  UiPostFace(w, [area](QWidget* face) { static_cast<PaintedFace*>(face)->SetMoveArea(area); });
}

BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL, DWORD exStyle) {
  if (!r) return FALSE;
  RECT insets = UiNonClientInsets(static_cast<LONG>(style), static_cast<LONG>(exStyle));
  r->left -= insets.left;
  r->top -= insets.top;
  r->right += insets.right;
  r->bottom += insets.bottom;
  return TRUE;
}

POINT UiClientOrigin(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w) return {0, 0};
  RECT insets = UiFaceInsets(w.get(), UiStyleOf(hwnd), UiExStyleOf(hwnd));
  return {insets.left, insets.top};
}

QRect UiFaceGeometry(HWND hwnd, const RECT& rect, LONG style) {
  QRect g(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (UiIsChildStyle(style)) {
    POINT origin = UiClientOrigin(GetParent(hwnd));
    g.translate(origin.x, origin.y);
  }
  return g;
}

void UiPlaceFace(const UiRef& w) {
  QRect g = UiFaceGeometry(w->hwnd, RectOf(w.get()), UiStyleOf(w->hwnd));
  UiPostFace(w, [g](QWidget* face) { UiSetFaceGeometry(face, g); });
}

void UiFrameChanged(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w || w->kind != FaceKind::Painted) return;
  LONG style = UiStyleOf(hwnd);
  RECT insets = UiFaceInsets(w.get(), style, UiExStyleOf(hwnd));
  UiPostFace(w, [insets, style](QWidget* face) { static_cast<PaintedFace*>(face)->SetInsets(insets, style); });
  // The children keep their places inside the client area, which moved or changed size.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (UiRef child = UiFind(c)) UiPlaceFace(child);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  UiInvalidate(w.get());
}

BOOL IsIconic(HWND hwnd) { return IsWindow(hwnd) && (UiStyleOf(hwnd) & WS_MINIMIZE) != 0; }

// Minimising keeps WS_VISIBLE but shows no face; restoring (also of a hidden window) brings
// the face back. TRUE when cmd was such a change and is done.
static bool ShowMinimizedOrRestored(HWND hwnd, int cmd, LONG style) {
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWNOACTIVATE;
  bool wasMinimized = (style & WS_MINIMIZE) != 0;
  if (!minimize && !(restore && wasMinimized)) return false;
  if (minimize && wasMinimized) return true;
  bool wasVisible = (style & WS_VISIBLE) != 0;
  style = minimize ? (style | WS_MINIMIZE | WS_VISIBLE) : ((style & ~WS_MINIMIZE) | WS_VISIBLE);
  SetWindowLongPtr(hwnd, GWL_STYLE, style);
  if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if (UiRef w = UiFind(hwnd)) {
    bool show = !minimize;
    UiPostFace(w, [show](QWidget* face) { face->setVisible(show); });
    if (show) UiInvalidate(w.get());
  }
  return true;
}

// Maximising a top-level window fills the screen's work area and keeps its place; restoring
// puts it back there. TRUE when cmd was such a change and is done.
static bool ShowMaximizedOrRestored(HWND hwnd, int cmd, LONG style) {
  if (UiIsChildStyle(style)) return false;
  UiRef w = UiFind(hwnd);
  if (!w) return false;
  bool maximized = (style & WS_MAXIMIZE) != 0;
  bool maximize = cmd == SW_SHOWMAXIMIZED && !maximized;
  bool restore = (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && maximized;
  if (!maximize && !restore) return false;
  RECT place;
  if (maximize) {
    w->normalRect = RectOf(w.get());
    place = UiWorkArea();
  } else {
    place = w->normalRect;
  }
  SetWindowLongPtr(hwnd, GWL_STYLE, maximize ? (style | WS_MAXIMIZE) : (style & ~WS_MAXIMIZE));
  PlaceWindow(hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
              SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return true;
}

// A popup without caption or sizing border (a tip) is never activated: it stands beside the
// window that has the keyboard.
static bool Activatable(LONG style) {
  return !UiIsChildStyle(style) && (!(style & WS_POPUP) || (style & (WS_CAPTION | WS_THICKFRAME)));
}

static bool ShowActivates(int cmd) {
  return cmd == SW_SHOWNORMAL || cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOW || cmd == SW_RESTORE;
}

bool UiActivateTopLevel(HWND hwnd) {
  if (!Activatable(UiStyleOf(hwnd))) return false;
  UiRef w = UiFind(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return false;
  UiNoteActivated(hwnd);
  UiPostFace(w, [](QWidget* face) {
    face->raise();
    face->activateWindow();
  });
  return true;
}

UiQuestionStart UiNoteQuestionStart() { return {UiProgramActivationCount(), GetForegroundWindow()}; }

HWND UiActiveAfterQuestion(const UiQuestionStart& start, HWND question, HWND owner, bool ownerNamed) {
  if (HWND opened = UiActivatedSince(start.activations, question)) return opened;
  if (ownerNamed && owner) return owner;
  return start.activeAtOpen && IsWindow(start.activeAtOpen) && IsWindowVisible(start.activeAtOpen) ? start.activeAtOpen
                                                                                                  : owner;
}

// Shows or hides the window; TRUE when it was visible before.
static bool ShowOrHide(HWND hwnd, int cmd, LONG style) {
  bool wasVisible = (style & WS_VISIBLE) != 0;
  if (ShowMinimizedOrRestored(hwnd, cmd, style)) return wasVisible;
  if (ShowMaximizedOrRestored(hwnd, cmd, style)) return wasVisible;
  bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
  if (show == wasVisible) return wasVisible;
  SetWindowLongPtr(hwnd, GWL_STYLE, show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE));
  SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The desktop gives the keyboard to the window as it maps it only when Windows would
  // activate it.
  bool quiet = !ShowActivates(cmd);
  if (UiRef w = UiFind(hwnd)) {
    UiPostFace(w, [show, quiet](QWidget* face) {
      if (show && face->isWindow()) face->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
      face->setVisible(show);
    });
    if (show) UiInvalidate(w.get());
  }
  return wasVisible;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  // The style tells a window apart from no window, but for a bare overlapped one (style 0):
  // a form showing and hiding its controls for every record looks each up once.
  LONG style = UiStyleOf(hwnd);
  if (style == 0 && !IsWindow(hwnd)) return FALSE;
  BOOL wasVisible = ShowOrHide(hwnd, cmd, style) ? TRUE : FALSE;
  // A top-level window shown as Windows activates it (also one already shown, behind others)
  // comes up in front, above its owner too, and gets the keyboard.
  if (ShowActivates(cmd) && !UiIsChildStyle(style) && !IsIconic(hwnd)) UiActivateTopLevel(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    LONG style = UiStyleOf(h);
    if (!(style & WS_VISIBLE)) return FALSE;
    if (!UiIsChildStyle(style)) return TRUE;
  }
  return FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return PlaceWindow(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  if (!PlaceWindow(hwnd, after, x, y, cx, cy, flags)) return FALSE;
  if (!(flags & SWP_NOZORDER) && (after == HWND_TOP || after == HWND_TOPMOST)) BringWindowToTop(hwnd);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT out) {
  if (!out || !IsWindow(hwnd)) return FALSE;
  UiRef w = UiFind(hwnd);
  if (!w) {
    *out = {0, 0, 0, 0};
    return TRUE;
  }
  RECT r = RectOf(w.get());
  if (UiIsChildStyle(UiStyleOf(hwnd))) {
    POINT origin{0, 0};
    ClientToScreen(GetParent(hwnd), &origin);
    r.left += origin.x, r.right += origin.x, r.top += origin.y, r.bottom += origin.y;
  }
  *out = r;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT out) {
  if (!out || !IsWindow(hwnd)) return FALSE;
  *out = {0, 0, 0, 0};
  UiRef w = UiFind(hwnd);
  if (!w) return TRUE;
  RECT r = RectOf(w.get());
  RECT insets = UiFaceInsets(w.get(), UiStyleOf(hwnd), UiExStyleOf(hwnd));
  out->right = std::max<LONG>(0, r.right - r.left - insets.left - insets.right);
  out->bottom = std::max<LONG>(0, r.bottom - r.top - insets.top - insets.bottom);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  if (!p || !IsWindow(hwnd)) return FALSE;
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT origin = UiClientOrigin(hwnd);
  p->x += r.left + origin.x;
  p->y += r.top + origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
  if (!p || !IsWindow(hwnd)) return FALSE;
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  p->x -= origin.x;
  p->y -= origin.y;
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (!IsWindow(hwnd)) return FALSE;
  LONG style = UiStyleOf(hwnd);
  BOOL wasDisabled = (style & WS_DISABLED) != 0;
  // Only a change of state is written and told (a form enables its fields for each record).
  if (static_cast<bool>(wasDisabled) == static_cast<bool>(enable)) {
    SetWindowLongPtr(hwnd, GWL_STYLE, enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED));
    SendMessage(hwnd, WM_ENABLE, enable, 0);
  }
  if (UiRef w = UiFind(hwnd)) {
    bool on = enable != FALSE;
    UiPostFace(w, [on](QWidget* face) { face->setEnabled(on); });
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsWindow(hwnd) && !(UiStyleOf(hwnd) & WS_DISABLED); }

// A top-level window brought to the top is activated, as on Windows; a child only goes
// above its siblings.
BOOL BringWindowToTop(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  if (UiActivateTopLevel(hwnd)) return TRUE;
  if (!UiIsChildStyle(UiStyleOf(hwnd))) UiRaiseTopLevel(hwnd);
  UiPostFace(w, [](QWidget* face) { face->raise(); });
  return TRUE;
}

HWND GetActiveWindow() {
  DWORD thread = GetCurrentThreadId();
  return UiLastActivated([thread](HWND h) { return GetWindowThreadProcessId(h, nullptr) == thread; });
}

HWND GetForegroundWindow() {
  return UiLastActivated([](HWND) { return true; });
}

HWND GetLastActivePopup(HWND owner) {
  if (!IsWindow(owner)) return nullptr;
  HWND last = UiLastActivated([owner](HWND h) {
    for (HWND o = h; o; o = GetWindow(o, GW_OWNER)) {
      if (o == owner) return true;
    }
    return false;
  });
  return last ? last : owner;
}

BOOL SetForegroundWindow(HWND hwnd) { return BringWindowToTop(hwnd); }

HWND WindowFromPoint(POINT screen) {
  for (HWND h : UiTopLevelsTopFirst()) {
    if (Contains(h, screen)) return DeepestChild(h, screen);
  }
  return nullptr;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return g_screenWidth;
    case SM_CYSCREEN: return g_screenHeight;
    case SM_CXFULLSCREEN: return g_screenWidth;
    case SM_CYFULLSCREEN: return g_screenHeight - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    // A maximized window's frame lies just outside the work area, as on Windows.
    case SM_CXMAXIMIZED: return g_workRight - g_workLeft + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return g_workBottom - g_workTop + 2 * GetSystemMetrics(SM_CYFRAME);
    default: return 0;
  }
}

RECT UiWorkArea() { return RECT{g_workLeft, g_workTop, g_workRight, g_workBottom}; }

RECT UiFitInWorkArea(const RECT& place) {
  const RECT work = UiWorkArea();
  const int w = std::min(place.right - place.left, work.right - work.left);
  const int h = std::min(place.bottom - place.top, work.bottom - work.top);
  // Moved back inside, up or left first, so a window at the bottom edge keeps its size.
  const int x = std::max(std::min(place.left, work.right - w), work.left);
  const int y = std::max(std::min(place.top, work.bottom - h), work.top);
  return RECT{x, y, x + w, y + h};
}

RECT UiCentredOver(HWND over, int width, int height) {
  RECT area = UiWorkArea();
  if (over && IsWindowVisible(over) && !IsIconic(over)) GetWindowRect(over, &area);
  const int x = (area.left + area.right - width) / 2;
  const int y = (area.top + area.bottom - height) / 2;
  return RECT{x, y, x + width, y + height};
}

void UiKeepInWorkArea(HWND hwnd) {
  if (!IsWindow(hwnd) || UiIsChildStyle(UiStyleOf(hwnd))) return;
  RECT now;
  GetWindowRect(hwnd, &now);
  const RECT fit = UiFitInWorkArea(now);
  if (fit.left == now.left && fit.top == now.top && fit.right == now.right && fit.bottom == now.bottom) return;
  const bool sameSize = fit.right - fit.left == now.right - now.left && fit.bottom - fit.top == now.bottom - now.top;
  SetWindowPos(hwnd, nullptr, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top,
               (sameSize ? SWP_NOSIZE : 0) | SWP_NOZORDER | SWP_NOACTIVATE);
}
