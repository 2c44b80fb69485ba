// The hooks that give a window its face record and widget (and take them down), the
// registry of face classes, and the default window procedure of windows with a face.
#include <QtCore/QCoreApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/SystemTime.h"
#include "platform/kernel/Thread.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/PaintedFace.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiPrivateMessages.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"
#include "platform/user/WindowExtension.h"

// Wnd.cpp: binds a CWnd that is being created to its new handle, and lets go of a CWnd whose
// window is gone.
void UiAttachPendingWnd(HWND hwnd);
void UiWndHandleGone(HWND hwnd);

namespace {

constexpr WPARAM kScClose = 0xF060;
constexpr WPARAM kScMinimize = 0xF020;
constexpr WPARAM kScMaximize = 0xF030;
constexpr WPARAM kScRestore = 0xF120;
constexpr const char* kHwndProperty = "merchoraHwnd";

struct FaceClass {
  FaceKind kind;
  HBRUSH background;
  FaceFactory factory = nullptr;
};

std::mutex g_hooksMutex;  // guards the three tables below
std::unordered_map<std::string, FaceClass> g_faceClasses;
std::vector<HWND> g_topLevels;  // z-order: the last is on top
std::vector<HWND> g_activated;  // top-level windows in the order they were activated, the last most recently
// The window the program activated last, until the desktop reports it active, and when.
HWND g_awaitedActivation = nullptr;
DWORD g_awaitedSince = 0;
// The windows the program itself activated, oldest first, numbered: a question that goes
// looks whether one was activated while it was up (the desktop's reports do not count).
constexpr size_t kProgramActivationsKept = 64;
std::deque<std::pair<uint64_t, HWND>> g_programActivations;
uint64_t g_programActivationCount = 0;
// How long the desktop's reports of other windows count as older than the program's activation.
constexpr DWORD kActivationEchoMs = 1000;

// Puts a top-level window on top of the z-order; false when it is none.
bool RaiseLocked(HWND hwnd) {
  auto it = std::find(g_topLevels.begin(), g_topLevels.end(), hwnd);
  if (it == g_topLevels.end()) return false;
  g_topLevels.erase(it);
  g_topLevels.push_back(hwnd);
  return true;
}

void NoteActivatedLocked(HWND hwnd) {
  if (!RaiseLocked(hwnd)) return;
  std::erase(g_activated, hwnd);
  g_activated.push_back(hwnd);
}

std::string Lower(LPCSTR s) {
  std::string r = s ? s : "";
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The desktop's close of a top-level face (Alt+F4, the window manager's close button, a task
// bar's "close") is the window's SC_CLOSE, as on Windows: the owner's thread decides what it
// means (a dialog ends as cancelled, a frame runs its OnClose, which may ask and refuse), and
// the face goes only when the window does. A disabled window takes no such command: on
// Windows it cannot be closed while its modal dialog runs.
class DesktopCloseFilter : public QObject {
 public:
  static DesktopCloseFilter* Instance() {
    static auto* filter = new DesktopCloseFilter;
    return filter;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    auto* face = qobject_cast<QWidget*>(watched);
    if (!face || !face->isWindow()) return false;
    event->ignore();
    HWND hwnd = UiWindowOfWidget(face);
    if (hwnd && IsWindowEnabled(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, kScClose, 0);
    return true;
  }
};

// What the GUI side needs to make a face, copied on the creating thread.
struct FaceParams {
  LONG style;
  LONG exStyle;
  QString caption;
  HBRUSH background;
  FaceFactory factory;
  UiRef parent;  // the parent's record for a child window
  UiRef owner;   // the owner's top-level window for an owned top-level window
  QRect geometry;
};

QWidget* MakeFace(const UiRef& w, const FaceParams& params, QWidget* parentFace) {
  QWidget* face;
  if (w->kind == FaceKind::Painted) {
    auto* painted = new PaintedFace(w->hwnd, parentFace);
    painted->SetFrame(UiFaceInsets(w.get(), params.style, params.exStyle), params.style, params.caption,
                      UiBackgroundFor(params.background));
    face = painted;
  } else {
    face = params.factory ? params.factory(w.get(), parentFace, params.style) : UiCreateControlWidget(w, parentFace, params.style);
    UiForwardInput(face, w->hwnd);
    UiApplyControlText(w.get(), face, params.caption);
  }
  UiTagFace(face, w->hwnd);
  if (!parentFace) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if ((params.style & WS_POPUP) || (params.exStyle & WS_EX_TOOLWINDOW)) flags |= Qt::Tool;
    // A popup without caption or sizing border (a balloon tip) stands exactly where the
    // program puts it: the desktop neither places nor decorates it.
    if ((params.style & WS_POPUP) && !(params.style & (WS_CAPTION | WS_THICKFRAME)))
      flags |= Qt::X11BypassWindowManagerHint;
    if (params.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // An owned window stays above its owner, as on Windows. X11 desktops keep a window above
    // its transient parent only when it is of a dialog-like type, so an owned overlapped
    // window (a frame opened over the main window) is made a dialog; popups are tools already.
    if (params.owner && !(params.style & WS_POPUP) && (flags & Qt::WindowType_Mask) == Qt::Window)
      flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    face->setWindowFlags(flags);
    face->setAttribute(Qt::WA_ShowWithoutActivating, true);
    face->setWindowTitle(params.caption);
    face->installEventFilter(DesktopCloseFilter::Instance());
  }
  return face;
}

void CreateHook(HWND hwnd, const CREATESTRUCTA* cs) {
  UiAttachPendingWnd(hwnd);
  char name[128] = {0};
  GetClassName(hwnd, name, sizeof(name));
  FaceClass fc;
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    auto it = g_faceClasses.find(Lower(name));
    if (it == g_faceClasses.end() || !UiGuiThreadId()) return;
    fc = it->second;
  }
  auto w = std::make_shared<UiWindow>();
  w->hwnd = hwnd;
  w->threadId = GetCurrentThreadId();
  w->kind = fc.kind;
  int x = cs->x == CW_USEDEFAULT ? 0 : cs->x;
  int y = cs->y == CW_USEDEFAULT ? 0 : cs->y;
  int cx = cs->cx == CW_USEDEFAULT ? 640 : cs->cx;
  int cy = cs->cy == CW_USEDEFAULT ? 480 : cs->cy;
  if (w->kind == FaceKind::ComboBox) cy = UiComboWindowHeight(w.get(), cs->style, cy);
  w->rect = {x, y, x + cx, y + cy};
  SetWindowFace(hwnd, w);
  bool child = UiIsChildStyle(cs->style);
  if (!child) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_topLevels.push_back(hwnd);
  }
  // A top-level window made with a parent is owned by that parent's top-level window.
  UiRef owner = !child && cs->hwndParent ? UiFind(GetAncestor(cs->hwndParent, GA_ROOT)) : nullptr;
  FaceParams params{cs->style,
                    static_cast<LONG>(cs->dwExStyle),
                    UiQString(cs->lpszName),
                    fc.background,
                    fc.factory,
                    child ? UiFind(cs->hwndParent) : nullptr,
                    std::move(owner),
                    UiFaceGeometry(hwnd, w->rect, cs->style)};
  UiPostGui([w, params] {
    QWidget* parentFace = params.parent ? params.parent->face.data() : nullptr;
    if (params.parent && !parentFace) return;  // the parent's face went: so does this window
    QWidget* face = MakeFace(w, params, parentFace);
    w->face = face;
    if (params.owner) UiSetTransientOwner(face, params.owner->face);
    UiSetFaceGeometry(face, params.geometry);
    // Hidden explicitly, not merely left unshown: Qt shows every child of a face that comes
    // up unless it was hidden, and a window without WS_VISIBLE (a dialog's error pane) must
    // stay hidden until it is shown itself.
    face->setVisible((params.style & WS_VISIBLE) != 0);
  });
  UiInvalidate(w.get());
}

// SetParent: the face goes into the new parent's face at the window's place there (the
// window keeps its coordinates, now in the new parent's client area), or stands alone when
// the window has no parent with a face any more. It stays shown as the window is.
void ParentHook(HWND hwnd, HWND, HWND newParent) {
  UiRef w = UiFind(hwnd);
  if (!w) return;
  UiRef p = newParent ? UiFind(newParent) : nullptr;
  RECT rect;
  {
    std::lock_guard<std::mutex> lock(w->m);
    rect = w->rect;
  }
  LONG style = UiStyleOf(hwnd);
  QRect g = UiFaceGeometry(hwnd, rect, style);
  UiPostFace(w, [w, p, g, style](QWidget* face) {
    QWidget* parentFace = p ? p->face.data() : nullptr;
    if (parentFace == face->parentWidget()) return;
    if (parentFace) face->setParent(parentFace);
    else {
      face->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
      face->installEventFilter(DesktopCloseFilter::Instance());
    }
    UiSetFaceGeometry(face, g);
    face->setVisible((style & WS_VISIBLE) != 0);
  });
}

// The face goes without waiting for the GUI thread: destroying a window never depends on
// another thread (a thread may be ending, or the GUI thread may be waiting for it). The
// widget is deleted outright (a deferred delete would wait for a Qt loop that the program's
// loops never run); faces of child windows inside it go with it.
void DestroyHook(HWND hwnd, std::shared_ptr<void> face) {
  UiWndHandleGone(hwnd);
  UiForgetFocus(hwnd);
  auto w = std::static_pointer_cast<UiWindow>(face);
  if (!w) return;
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    std::erase(g_topLevels, hwnd);
    std::erase(g_activated, hwnd);
    if (g_awaitedActivation == hwnd) g_awaitedActivation = nullptr;
  }
  UiPostGui([w] {
    if (QWidget* widget = w->face) {
      widget->hide();
      delete widget;
    }
  });
}

}  // namespace

void UiInstallFaceHooks() {
  SetWindowCreateHook(&CreateHook);
  SetWindowDestroyHook(&DestroyHook);
  SetWindowParentHook(&ParentHook);
  UiWatchQtFocus();
  UiWatchScreen();
}

void UiRegisterFaceClass(LPCSTR className, FaceKind kind, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClass(&wc);  // a second registration fails harmlessly
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  g_faceClasses[Lower(className)] = {kind, background};
}

void UiRegisterFaceFactory(LPCSTR className, WNDPROC proc, FaceFactory factory, UINT style) {
  UiRegisterFaceClass(className, FaceKind::Custom, proc, style, nullptr);
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  g_faceClasses[Lower(className)].factory = factory;
}

UiRef UiFind(HWND hwnd) { return hwnd ? std::static_pointer_cast<UiWindow>(GetWindowFace(hwnd)) : nullptr; }

std::vector<HWND> UiTopLevelsTopFirst() {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  return std::vector<HWND>(g_topLevels.rbegin(), g_topLevels.rend());
}

void UiRaiseTopLevel(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  RaiseLocked(hwnd);
}

void UiNoteActivated(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  NoteActivatedLocked(hwnd);
  g_awaitedActivation = hwnd;
  g_awaitedSince = GetTickCount();
  g_programActivations.emplace_back(++g_programActivationCount, hwnd);
  if (g_programActivations.size() > kProgramActivationsKept) g_programActivations.pop_front();
}

uint64_t UiProgramActivationCount() {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  return g_programActivationCount;
}

HWND UiActivatedSince(uint64_t count, HWND except) {
  std::vector<HWND> since;  // newest first
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    for (auto it = g_programActivations.rbegin(); it != g_programActivations.rend() && it->first > count; ++it)
      since.push_back(it->second);
  }
  for (HWND h : since) {
    bool theQuestion = false;
    for (HWND o = h; o && except && !theQuestion; o = GetWindow(o, GW_OWNER)) theQuestion = o == except;
    if (!theQuestion && IsWindow(h) && IsWindowVisible(h) && !IsIconic(h)) return h;
  }
  return nullptr;
}

void UiNoteDesktopActivation(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_hooksMutex);
  if (g_awaitedActivation == hwnd) {
    g_awaitedActivation = nullptr;
  } else if (g_awaitedActivation && GetTickCount() - g_awaitedSince < kActivationEchoMs) {
    return;  // the desktop has not caught up with the program's activation yet
  }
  NoteActivatedLocked(hwnd);
}

HWND UiLastActivated(const std::function<bool(HWND)>& which) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    order.assign(g_activated.rbegin(), g_activated.rend());
  }
  // A hidden or minimised window has lost the activation, as on Windows.
  for (HWND h : order) {
    if (IsWindowVisible(h) && !IsIconic(h) && which(h)) return h;
  }
  return nullptr;
}

// The desktop keeps an owned window above its owner (and shows it with it) by its transient
// parent; without one, X11 makes Qt's own hidden group leader the parent, and a dialog can open
// behind the disabled frame that waits for it.
void UiSetTransientOwner(QWidget* window, QWidget* owner) {
  if (!window || !owner || !window->isWindow()) return;
  QWidget* top = owner->window();
  if (top == window) return;
  window->winId();
  top->winId();
  if (QWindow* handle = window->windowHandle()) handle->setTransientParent(top->windowHandle());
}

QWidget* UiOwnerFace(QWidget* window) {
  QWindow* handle = window ? window->windowHandle() : nullptr;
  QWindow* parent = handle ? handle->transientParent() : nullptr;
  if (!parent) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == parent) return w;
  }
  return nullptr;
}

HWND UiWindowOfWidget(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    QVariant v = widget->property(kHwndProperty);
    if (v.isValid()) return reinterpret_cast<HWND>(v.value<quintptr>());
  }
  return nullptr;
}

void UiTagFace(QWidget* face, HWND hwnd) {
  face->setProperty(kHwndProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hwnd)));
}

QColor UiBackgroundFor(HBRUSH brush) {
  if (!brush) return QColor();
  // Class brushes may be given as COLOR_* + 1, as Windows allows.
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v > 0 && v <= 31) return GdiColor(GetSysColor(static_cast<int>(v - 1)));
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, 1, 1};
  FillRect(dc, &r, brush);
  COLORREF c = GetPixel(dc, 0, 0);
  DeleteDC(dc);
  return GdiColor(c);
}

// --- the default window procedure ------------------------------------------------------

namespace {

void SetFont(const UiRef& w, HFONT font) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->font = font;
  }
  if (w->kind == FaceKind::Painted) return;
  QFont qfont = GdiQFont(font);
  UiPostFace(w, [qfont](QWidget* face) { face->setFont(qfont); });
}

}  // namespace

bool UiWindowTextIs(HWND hwnd, LPCSTR text) {
  const size_t length = text ? std::strlen(text) : 0;
  char old[256];
  if (length >= sizeof old - 1) return false;
  return static_cast<size_t>(::GetWindowText(hwnd, old, sizeof old)) == length &&
         std::memcmp(old, text ? text : "", length) == 0;
}

void UiSetFaceText(const UiRef& w, const QString& caption) {
  UiPostFace(w, [w, caption](QWidget* face) {
    if (w->kind == FaceKind::Painted) {
      static_cast<PaintedFace*>(face)->SetCaption(caption);
      if (face->isWindow()) face->setWindowTitle(caption);
    } else {
      UiApplyControlText(w.get(), face, caption);
    }
  });
}

namespace {

void SetText(const UiRef& w, LPCSTR text) { UiSetFaceText(w, UiQString(text)); }

// The desktop moved or sized a top-level face: the window hears of it as of any move
// (WM_WINDOWPOSCHANGING may change the place, which the face then takes) and takes its place.
void TakePlace(const UiRef& w, WPARAM wParam, LPARAM lParam) {
  RECT before;
  {
    std::lock_guard<std::mutex> lock(w->m);
    before = w->rect;
  }
  WINDOWPOS wp{w->hwnd, nullptr, static_cast<SHORT>(LOWORD(wParam)), static_cast<SHORT>(HIWORD(wParam)),
               LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE};
  WINDOWPOS asked = wp;
  SendMessage(w->hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (wp.flags & SWP_NOMOVE) wp.x = before.left, wp.y = before.top;
  if (wp.flags & SWP_NOSIZE) wp.cx = before.right - before.left, wp.cy = before.bottom - before.top;
  int x = wp.x, y = wp.y, cx = wp.cx, cy = wp.cy;
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->rect = {x, y, x + cx, y + cy};
  }
  if (x != asked.x || y != asked.y || cx != asked.cx || cy != asked.cy) UiPlaceFace(w);
  if (before.left != x || before.top != y) SendMessage(w->hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  if (before.right - before.left != cx || before.bottom - before.top != cy) {
    RECT client;
    GetClientRect(w->hwnd, &client);
    SendMessage(w->hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    UiInvalidate(w.get());
  }
  SendMessage(w->hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

}  // namespace

LRESULT UiDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef w = UiFind(hwnd);
  if (!w) return DefWindowProc(hwnd, message, wParam, lParam);
  return UiDefFaceProc(w, message, wParam, lParam);
}

LRESULT UiDefFaceProc(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  LRESULT nonClient = 0;
  if (w->kind == FaceKind::Painted && UiNonClientDefProc(hwnd, message, wParam, lParam, &nonClient)) return nonClient;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case kScClose: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case kScMinimize: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case kScMaximize: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case kScRestore: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: break;
      }
      break;
    case WM_SETFONT:
      SetFont(w, reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT: {
      std::lock_guard<std::mutex> lock(w->m);
      return reinterpret_cast<LRESULT>(w->font);
    }
    case WM_SETTEXT: {
      // Only the program sets a label's or a button's text: given the one it shows already
      // (a form showing the next record), its face is left as it is.
      auto text = reinterpret_cast<LPCSTR>(lParam);
      const bool same = (w->kind == FaceKind::Static || w->kind == FaceKind::Button) && UiWindowTextIs(hwnd, text);
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      if (!same) SetText(w, text);
      return r;
    }
    case WM_SETCURSOR: return UiDefSetCursor(hwnd, wParam, lParam);
    // The session's end closes the window with what it owns and holds.
    case WM_QUERYENDSESSION: return AfxQueryCloseWindow(hwnd);
    case UIM_FACEPLACED:
      TakePlace(w, wParam, lParam);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
