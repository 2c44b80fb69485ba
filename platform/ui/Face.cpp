// Faces of windows: the hooks that give a window its record and widget, the painted face of
// self-drawing windows, and the window operations of Window.h.
#include "platform/ui/Face.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"
#include "platform/user/WindowExtension.h"

// Wnd.cpp: binds a CWnd that is being created to its new handle, and lets go of a CWnd whose
// window is gone.
void UiAttachPendingWnd(HWND hwnd);
void UiWndHandleGone(HWND hwnd);
void UiScrollBarsRepaintIfMoved(HWND hwnd);

// Posted by a top-level face whose place the desktop changed: wParam MAKEWPARAM(x, y),
// lParam MAKELPARAM(width, height).
const UINT UIM_FACEPLACED = WM_USER + 0x3BF3;

namespace {

// Posted by the close box in NonClientPress and matched in UiDefWindowProc, which turns it into
// WM_CLOSE.
constexpr WPARAM kScClose = 0xF060;


// What a registered window class gives its windows. The factory matters for kinds other than
// Painted; when it is null, CreateFace falls back to UiCreateControlWidget.
struct FaceClass {
  FaceKind kind;
  HBRUSH background;
  FaceFactory factory = nullptr;
};

// Guards g_focus too. It is not recursive, so the functions below copy what they need and release
// it before they send messages or touch widgets.
std::mutex g_mutex;  // guards the two tables below and the cursor position
std::unordered_map<std::string, FaceClass> g_faceClasses;
// DestroyHook takes a record out under g_mutex before it is freed, so the pointers in this list
// can be followed while the mutex is held.
std::vector<UiWindow*> g_topLevels;  // z-order: the last is on top
POINT g_cursor{0, 0};
HWND g_focus = nullptr;

// The window a face widget stands for.
constexpr const char* kHwndProperty = "merchoraHwnd";

// Climbs to the nearest widget that carries the handle, because a control's widget may have inner
// widgets of its own that take the focus. Returns null when no ancestor stands for a window.
HWND WindowOfWidget(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    QVariant v = widget->property(kHwndProperty);
    if (v.isValid()) return reinterpret_cast<HWND>(v.value<quintptr>());
  }
  return nullptr;
}

// The user moved the keyboard focus in Qt: the windows hear of it as on Windows.
void OnQtFocusChanged(QWidget* old, QWidget* now) {
  HWND to = WindowOfWidget(now);
  HWND from;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Nothing is posted when the focus goes to no known window, so g_focus then keeps its value.
    // An equal handle means SetFocus caused this change: it stores g_focus before it moves the Qt
    // focus, and its messages are already sent.
    if (!to || to == g_focus) return;
    from = g_focus;
    g_focus = to;
  }
  (void)old;
  // Posted, not sent: this runs on the GUI thread, and the window's own thread may be waiting for
  // that thread inside UiFaceCall.
  if (from && IsWindow(from)) PostMessage(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  PostMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

// Window class names ignore case, so both registration and lookup pass through here. Null gives an
// empty name.
std::string Lower(LPCSTR s) {
  std::string r = s ? s : "";
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

bool IsChildStyle(LONG style) { return (style & WS_CHILD) != 0; }
LONG StyleOf(HWND hwnd) { return static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
LONG ExStyleOf(HWND hwnd) { return static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)); }

// Control widgets draw their own frames, so their windows report no non-client area and their
// client area is the whole window.
RECT InsetsFor(UiWindow* w, LONG style, LONG exStyle) {
  if (w->kind != FaceKind::Painted) return {0, 0, 0, 0};
  return UiNonClientInsets(style, exStyle);
}

// --- the painted face ------------------------------------------------------------------

class PaintedFace : public QWidget {
 public:
  PaintedFace(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
    // Without tracking, Qt reports moves just while a button is held, and the window would miss
    // WM_MOUSEMOVE when the mouse merely hovers.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  void SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
  }
  void SetFrame(const RECT& insets, LONG style, const QString& caption, const QColor& background) {
    m_insets = insets;
    m_style = style;
    m_caption = caption;
    m_background = background;
    update();
  }
  void SetCaption(const QString& caption) {
    m_caption = caption;
    update();
  }
  // The frame after a style change (scroll bars shown or hidden).
  void SetInsets(const RECT& insets, LONG style) {
    m_insets = insets;
    m_style = style;
    update();
  }
  // The scroll bars, painted by the owner, at their places in the window.
  void SetNonClient(const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos) {
    m_vbar = vbar;
    m_vpos = vpos;
    m_hbar = hbar;
    m_hpos = hpos;
    update();
  }
  // Places the face where its window is; the move and resize this causes are no news.
  void Place(const QRect& g) {
    // setGeometry can call moveEvent and resizeEvent before it returns. The flag makes ReportPlace
    // ignore them, so a place set by the window does not come back as UIM_FACEPLACED.
    m_placing = true;
    setGeometry(g);
    m_placing = false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect client(m_insets.left, m_insets.top, width() - m_insets.left - m_insets.right,
                 height() - m_insets.top - m_insets.bottom);
    // With all insets zero the client area is the whole face and no frame is painted. The scroll
    // bars are drawn last, over the frame strips that the insets keep free for them.
    if (client != rect()) PaintFrame(p, client);
    if (m_picture.isNull()) {
      if (m_background.isValid()) p.fillRect(client, m_background);
    } else {
      p.drawImage(client.topLeft(), m_picture);
    }
    if (!m_vbar.isNull()) p.drawImage(m_vpos, m_vbar);
    if (!m_hbar.isNull()) p.drawImage(m_hpos, m_hbar);
  }
  void PaintFrame(QPainter& p, const QRect& client) {
    p.fillRect(rect(), GdiColor(GetSysColor(COLOR_BTNFACE)));
    p.setPen(GdiColor(GetSysColor(COLOR_WINDOWFRAME)));
    // A child whose only non-client part is a scroll bar has no border line.
    RECT border = UiNonClientInsets(m_style & ~(WS_VSCROLL | WS_HSCROLL), 0);
    // The rectangle is one pixel smaller each way because drawRect puts its right and bottom lines
    // just outside the given size.
    if (border.left || border.top) p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The top inset is frame plus caption and the left one is frame alone. A captioned dialog has
    // insets 3, 26, 3, 3, so the caption is 26 - 3 = 23 high; a child window gives 0 and stops
    // below.
    int captionHeight = client.top() - m_insets.left;  // the caption sits inside the frame
    if (captionHeight <= 0) return;
    QRect caption(m_insets.left, m_insets.left, width() - m_insets.left - m_insets.right, captionHeight);
    p.fillRect(caption, GdiColor(GetSysColor(COLOR_ACTIVECAPTION)));
    QFont font = GdiQFont(nullptr);
    p.setFont(font);
    p.setPen(GdiColor(GetSysColor(COLOR_CAPTIONTEXT)));
    // The 28 pixels kept free on the right hold the close cross, so a long caption does not run
    // under it.
    p.drawText(caption.adjusted(6, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    if (m_style & WS_SYSMENU) {
      QRect close(caption.right() - captionHeight + 3, caption.top() + 3, captionHeight - 6, captionHeight - 6);
      p.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
      p.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
    }
  }
  // Mouse positions arrive relative to the whole face, while window messages count from the client
  // area's corner; the result is negative on the left or top frame.
  QPoint ToClient(const QPointF& pos) const {
    return QPoint(static_cast<int>(pos.x()) - m_insets.left, static_cast<int>(pos.y()) - m_insets.top);
  }
  QRect ClientRect() const {
    return QRect(m_insets.left, m_insets.top, width() - m_insets.left - m_insets.right,
                 height() - m_insets.top - m_insets.bottom);
  }
  // The area that reacts to a press: a square as high as the caption at its right end, somewhat
  // larger than the cross PaintFrame draws. It is empty, and so contains no point, without a
  // caption or WS_SYSMENU.
  QRect CloseBox() const {
    int captionHeight = m_insets.top - m_insets.left;
    if (captionHeight <= 0 || !(m_style & WS_SYSMENU)) return QRect();
    return QRect(width() - m_insets.right - captionHeight, m_insets.left, captionHeight, captionHeight);
  }
  // A press on the frame of a top-level window: the close box closes it, the caption moves
  // it and a sizing border resizes it (the desktop does the moving; the window hears of its
  // new place through moveEvent / resizeEvent).
  bool NonClientPress(QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    // False hands the press on as an ordinary mouse message. That covers child windows, the client
    // area and buttons other than the left one.
    if (!isWindow() || ClientRect().contains(p) || e->button() != Qt::LeftButton) return false;
    if (CloseBox().contains(p)) {
      PostMessage(m_hwnd, WM_SYSCOMMAND, kScClose, 0);
      return true;
    }
    QWindow* window = windowHandle();
    // The press still counts as handled when there is no native window to move or size.
    if (!window) return true;
    Qt::Edges edges;
    if (m_style & WS_THICKFRAME) {
      // Two edges can combine into a corner: with a frame of 4, a press at (1, 1) sets left and
      // top. The top edge is tested against the left inset because the top inset also includes the
      // caption.
      if (p.x() < m_insets.left) edges |= Qt::LeftEdge;
      if (p.x() >= width() - m_insets.right) edges |= Qt::RightEdge;
      if (p.y() < m_insets.left) edges |= Qt::TopEdge;
      if (p.y() >= height() - m_insets.bottom) edges |= Qt::BottomEdge;
    }
    // Edges win over the caption, so the topmost strip of a sizable window resizes it and the rest
    // of the caption moves it.
    if (edges) window->startSystemResize(edges);
    else if (p.y() < m_insets.top) window->startSystemMove();
    return true;
  }
  void moveEvent(QMoveEvent*) override { ReportPlace(); }
  void resizeEvent(QResizeEvent*) override { ReportPlace(); }
  void ReportPlace() {
    // Child faces are placed by their windows alone, so just top-level faces report a place, and
    // then just when Place is not at work.
    if (!isWindow() || m_placing) return;
    QRect g = geometry();
    PostMessage(m_hwnd, UIM_FACEPLACED, MAKEWPARAM(g.x(), g.y()), MAKELPARAM(g.width(), g.height()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (NonClientPress(e)) return;
    Post(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
  }
  void mouseReleaseEvent(QMouseEvent* e) override { Post(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP); }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Post(e, e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Post(e, WM_MOUSEMOVE); }
  void wheelEvent(QWheelEvent* e) override {
    QPoint global = e->globalPosition().toPoint();
    WPARAM keys = (e->modifiers() & Qt::ControlModifier) ? MK_CONTROL : 0;
    if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
    int delta = e->angleDelta().y();
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates. The delta goes
    // into the high word as a signed 16-bit value: -120 is stored as 0xFF88.
    PostMessage(m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), MAKELPARAM(global.x(), global.y()));
  }
  void keyPressEvent(QKeyEvent* e) override;
  void Post(QMouseEvent* e, UINT message) {
    UiPostMouse(m_hwnd, message, ToClient(e->position()), e->buttons(), e->modifiers());
  }

 private:
  HWND m_hwnd;
  bool m_placing = false;
  QImage m_picture;
  RECT m_insets{0, 0, 0, 0};
  LONG m_style = 0;
  QString m_caption;
  QColor m_background;
  QImage m_vbar, m_hbar;
  QPoint m_vpos, m_hpos;
};

// Translates a Qt key into a Windows virtual key code, or 0 for a key that has no entry, which
// keyPressEvent then drops.
UINT VirtualKeyFor(int key) {
  switch (key) {
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_F5: return 0x74;
    default:
      // Digits and letters need no table because both sides use the ASCII code: Qt::Key_A and the
      // virtual key for A are both 0x41.
      if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<UINT>(key);
      return 0;
  }
}

void PaintedFace::keyPressEvent(QKeyEvent* e) {
  UINT vk = VirtualKeyFor(e->key());
  if (vk) PostMessage(m_hwnd, WM_KEYDOWN, vk, 1);
}

// The cast holds because CreateFace makes a PaintedFace exactly when the kind is Painted. For
// other kinds the result is null, and callers use that to tell the two apart.
PaintedFace* AsPainted(UiWindow* w, QWidget* face) {
  return w->kind == FaceKind::Painted ? static_cast<PaintedFace*>(face) : nullptr;
}

QColor BackgroundFor(HBRUSH brush) {
  // An invalid colour means no background: paintEvent and BeginPaint then skip their fill.
  if (!brush) return QColor();
  // Class brushes may be given as COLOR_* + 1, as Windows allows.
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // COLOR_BTNFACE is 15, so a class passes 16 and 16 - 1 gives the index back. The offset keeps
  // colour 0 distinct from a null brush.
  if (v > 0 && v <= 31) return GdiColor(GetSysColor(static_cast<int>(v - 1)));
  // For a real brush handle the colour is found by painting a single pixel with it and reading
  // that pixel back.
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, 1, 1};
  FillRect(dc, &r, brush);
  COLORREF c = GetPixel(dc, 0, 0);
  DeleteDC(dc);
  return GdiColor(c);
}

void PlaceFace(UiWindow* w, const QRect& g) {
  if (!w->face) return;
  // A painted face has to be moved through Place, because a bare setGeometry would make it report
  // the move as if the desktop had done it.
  if (PaintedFace* painted = AsPainted(w, w->face)) painted->Place(g);
  else w->face->setGeometry(g);
}

// Where the face sits inside its parent face (children) or on the screen (top level).
QRect FaceGeometry(HWND hwnd, const RECT& rect, LONG style) {
  QRect g(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (IsChildStyle(style)) {
    // A child's rectangle counts from its parent's client area, but a Qt child sits relative to
    // the whole parent widget. Under a parent with insets 3 and 26, a child at (10, 10) gets its
    // face at (13, 36).
    POINT origin = UiClientOrigin(GetParent(hwnd));
    g.translate(origin.x, origin.y);
  }
  return g;
}

void UpdateFaceGeometry(UiWindow* w) {
  RECT rect;
  {
    // The rectangle is copied and the lock released before UiFaceCall, so no record lock is held
    // while waiting for the GUI thread.
    std::lock_guard<std::mutex> lock(w->m);
    rect = w->rect;
  }
  LONG style = StyleOf(w->hwnd);
  QRect g = FaceGeometry(w->hwnd, rect, style);
  UiFaceCall([&] { PlaceFace(w, g); });
}

// Builds the widget for a window and must run on the GUI thread, as Qt requires for widgets.
// CreateHook stores the result in the record and then places and shows it.
QWidget* CreateFace(UiWindow* w, const CREATESTRUCTA* cs, HBRUSH background, FaceFactory factory) {
  LONG style = cs->style;
  QWidget* parentFace = nullptr;
  if (IsChildStyle(style) && cs->hwndParent) {
    if (UiWindow* parent = UiFind(cs->hwndParent)) parentFace = parent->face;
  }
  QWidget* face = nullptr;
  if (w->kind == FaceKind::Painted) {
    auto* painted = new PaintedFace(w->hwnd, parentFace);
    painted->SetFrame(InsetsFor(w, style, cs->dwExStyle), style, UiQString(cs->lpszName),
                      BackgroundFor(background));
    face = painted;
  } else {
    face = factory ? factory(w, parentFace, style) : UiCreateControlWidget(w, parentFace, style);
    // Stored early because UiApplyControlText is given just the record and has to find the widget
    // there.
    w->face = face;
    UiForwardInput(face, w->hwnd);
    UiApplyControlText(w, UiQString(cs->lpszName));
  }
  face->setProperty(kHwndProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(w->hwnd)));
  // Also reached by a child window whose parent has no face: it gets a window of its own. The
  // desktop's frame is left off because PaintedFace draws caption and border itself.
  if (!parentFace) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if ((style & WS_POPUP) || (cs->dwExStyle & WS_EX_TOOLWINDOW)) flags |= Qt::Tool;
    if (cs->dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    face->setWindowFlags(flags);
    face->setAttribute(Qt::WA_ShowWithoutActivating, true);
    face->setWindowTitle(UiQString(cs->lpszName));
  }
  return face;
}

void CreateHook(HWND hwnd, const CREATESTRUCTA* cs) {
  UiAttachPendingWnd(hwnd);
  char name[128] = {0};
  GetClassName(hwnd, name, sizeof(name));
  FaceClass fc;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_faceClasses.find(Lower(name));
    // A class without an entry, or a process without a GUI thread, leaves the window with no
    // record. UiFind returns null for it, and the functions below answer with defaults.
    if (it == g_faceClasses.end() || !UiGuiThreadId()) return;
    fc = it->second;
  }
  auto* w = new UiWindow;
  w->hwnd = hwnd;
  w->threadId = GetCurrentThreadId();
  w->kind = fc.kind;
  // Default positions become 0 and default sizes 640 by 480, each value on its own.
  int x = cs->x == CW_USEDEFAULT ? 0 : cs->x;
  int y = cs->y == CW_USEDEFAULT ? 0 : cs->y;
  int cx = cs->cx == CW_USEDEFAULT ? 640 : cs->cx;
  int cy = cs->cy == CW_USEDEFAULT ? 480 : cs->cy;
  w->rect = {x, y, x + cx, y + cy};
  // The record is attached before the widget is made, so UiFind already works for this window
  // during the steps below.
  SetWindowFace(hwnd, w);
  bool topLevel = !IsChildStyle(cs->style);
  if (topLevel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_topLevels.push_back(w);
  }
  QRect g = FaceGeometry(hwnd, w->rect, cs->style);
  UiFaceCall([&] {
    w->face = CreateFace(w, cs, fc.background, fc.factory);
    PlaceFace(w, g);
    if (cs->style & WS_VISIBLE) w->face->show();
  });
  UiInvalidate(w);
}

// SetParent: the face goes into the new parent's face at the window's place there (the
// window keeps its coordinates, now in the new parent's client area), or stands alone when
// the window has no parent with a face any more. It stays shown as the window is.
void ParentHook(HWND hwnd, HWND, HWND newParent) {
  // The stored rectangle is left alone; what changes is the parent origin that FaceGeometry adds
  // to it.
  UiWindow* w = UiFind(hwnd);
  if (!w) return;
  UiWindow* p = newParent ? UiFind(newParent) : nullptr;
  RECT rect;
  {
    std::lock_guard<std::mutex> lock(w->m);
    rect = w->rect;
  }
  LONG style = StyleOf(hwnd);
  QRect g = FaceGeometry(hwnd, rect, style);
  UiFaceCall([&] {
    if (!w->face) return;
    QWidget* parentFace = p ? p->face : nullptr;
    // Nothing to do when the face already sits there, which includes a top-level face that stays
    // top level.
    if (parentFace == w->face->parentWidget()) return;
    if (parentFace)
      w->face->setParent(parentFace);
    else
      w->face->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    PlaceFace(w, g);
    // Qt hides a widget when its parent changes, so a visible window has to be shown again.
    if (style & WS_VISIBLE) w->face->show();
  });
}

void DestroyHook(HWND hwnd, void* face) {
  // Comes before the null test because a window without a face may still have a CWnd bound to it.
  UiWndHandleGone(hwnd);
  auto* w = static_cast<UiWindow*>(face);
  if (!w) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The record leaves the list before either delete below, so a later walk through the z-order
    // cannot meet a freed pointer.
    g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), w), g_topLevels.end());
    if (g_focus == hwnd) g_focus = nullptr;
  }
  // The face goes without waiting for the GUI thread: destroying a window never depends on
  // another thread (a thread may be ending, or the GUI thread may be waiting for it). A
  // face whose parent face went first is gone already, and so is the call posted to it.
  QWidget* widget = w->face;
  auto takeDown = [widget] {
    widget->hide();
    widget->deleteLater();
  };
  if (UiIsGuiThread()) {
    if (widget) takeDown();
    delete w;
    return;
  }
  // The GUI thread may be in the middle of an event of this face that found the record
  // before the window went (the user's click arriving as the owner destroys the window), so
  // the record is freed there, after the face, once that event is over.
  if (widget) QMetaObject::invokeMethod(widget, takeDown, Qt::QueuedConnection);
  // Posted to qApp and not to the widget, so the record is freed even when the widget is already
  // gone and its own call was dropped. It is queued after takeDown, and Qt runs the calls in that
  // order.
  QMetaObject::invokeMethod(qApp, [w] {
    w->face = nullptr;
    delete w;
  }, Qt::QueuedConnection);
}

}  // namespace

void UiInstallFaceHooks() {
  SetWindowCreateHook(&CreateHook);
  SetWindowDestroyHook(&DestroyHook);
  SetWindowParentHook(&ParentHook);
  // The QApplication object has to exist before this is called. Without it the window hooks are
  // still set, but focus changes made in Qt do not reach the windows.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QApplication::focusChanged, &OnQtFocusChanged);
  }
}

void UiRegisterFaceClass(LPCSTR className, FaceKind kind, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClass(&wc);  // a second registration fails harmlessly
  std::lock_guard<std::mutex> lock(g_mutex);
  // The table entry is replaced even when RegisterClass fails, so the latest kind and background
  // count. This also resets the factory to null.
  g_faceClasses[Lower(className)] = {kind, background};
}

void UiRegisterFaceFactory(LPCSTR className, WNDPROC proc, FaceFactory factory, UINT style) {
  UiRegisterFaceClass(className, FaceKind::Custom, proc, style, nullptr);
  // The factory is set second because UiRegisterFaceClass rewrites the whole entry, and the lock
  // is taken here because that function takes the same mutex itself.
  std::lock_guard<std::mutex> lock(g_mutex);
  g_faceClasses[Lower(className)].factory = factory;
}

UiWindow* UiFind(HWND hwnd) { return hwnd ? static_cast<UiWindow*>(GetWindowFace(hwnd)) : nullptr; }

// Scroll bars sit inside the border, at the right and the bottom.
static RECT AddScrollBars(RECT insets, LONG style) {
  if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

// Returns the thickness of the non-client area on each side. Painting, hit tests, client size and
// AdjustWindowRectEx all rest on these numbers, so they stay in step by coming from here.
RECT UiNonClientInsets(LONG style, LONG exStyle) {
  if (IsChildStyle(style)) {
    // A client edge wins over a plain border. A bordered child with a vertical scroll bar gets 1,
    // 1, 1 + 17 = 18 and 1. Caption bits are ignored for children.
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
  // A sizable captioned window has a frame of 4 and a top of 4 + 23 = 27; a captioned dialog has 3
  // and 26.
  int top = frame + (caption ? GetSystemMetrics(SM_CYCAPTION) : 0);
  return AddScrollBars({frame, top, frame, frame}, style);
}

BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL, DWORD exStyle) {
  if (!r) return FALSE;
  // Grows a client rectangle by the amounts GetClientRect takes off a painted window. For a
  // captioned dialog 0, 0, 200, 100 becomes -3, -26, 203, 103. The menu argument is not used.
  RECT insets = UiNonClientInsets(static_cast<LONG>(style), static_cast<LONG>(exStyle));
  r->left -= insets.left;
  r->top -= insets.top;
  r->right += insets.right;
  r->bottom += insets.bottom;
  return TRUE;
}

POINT UiClientOrigin(HWND hwnd) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return {0, 0};
  RECT insets = InsetsFor(w, StyleOf(hwnd), ExStyleOf(hwnd));
  return {insets.left, insets.top};
}

void UiInvalidate(UiWindow* w) {
  if (!w || w->kind != FaceKind::Painted) return;
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->invalid = true;
    // Posts for the first invalidation; later ones find paintPosted set and just keep the window
    // marked, until BeginPaint clears both flags. The message itself is posted after the lock is
    // released.
    if (!w->paintPosted) post = w->paintPosted = true;
  }
  if (post) PostMessage(w->hwnd, WM_PAINT, 0, 0);
}

void UiPresent(UiWindow* w) {
  // A deep copy, so the face keeps its own pixels while the window's thread goes on drawing into
  // w->picture.
  QImage picture = w->picture.copy();
  UiFaceCall([&] {
    if (PaintedFace* face = AsPainted(w, w->face)) face->SetPicture(picture);
  });
}

void UiPresentNonClient(UiWindow* w, const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos) {
  UiFaceCall([&] {
    if (PaintedFace* face = AsPainted(w, w->face)) face->SetNonClient(vbar, vpos, hbar, hpos);
  });
}

void UiFrameChanged(HWND hwnd) {
  UiWindow* w = UiFind(hwnd);
  if (!w || w->kind != FaceKind::Painted) return;
  LONG style = StyleOf(hwnd);
  // The window's rectangle is unchanged here but its client area is not, so the face, the
  // children's places and the window's own layout are brought up to date in turn.
  RECT insets = InsetsFor(w, style, ExStyleOf(hwnd));
  UiFaceCall([&] {
    if (PaintedFace* face = AsPainted(w, w->face)) face->SetInsets(insets, style);
  });
  // The children keep their places inside the client area, which moved or changed size.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (UiWindow* child = UiFind(c)) UpdateFaceGeometry(child);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  UiInvalidate(w);
}

void UiPostMouse(HWND hwnd, UINT message, const QPoint& clientPos, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= 0x0001;
  if (buttons & Qt::RightButton) keys |= 0x0002;
  if (modifiers & Qt::ShiftModifier) keys |= 0x0004;
  if (modifiers & Qt::ControlModifier) keys |= 0x0008;
  if (buttons & Qt::MiddleButton) keys |= 0x0010;
  POINT screen{clientPos.x(), clientPos.y()};
  // Converted before g_mutex is taken, because ClientToScreen locks window records and the two
  // locks should not nest.
  ClientToScreen(hwnd, &screen);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Remembered for GetCursorPos, which answers with the position of the latest mouse message and
    // does not ask the desktop.
    g_cursor = screen;
  }
  PostMessage(hwnd, message, keys, MAKELPARAM(clientPos.x(), clientPos.y()));
}

// --- window operations -----------------------------------------------------------------

LRESULT UiDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiWindow* w = UiFind(hwnd);
  LRESULT nonClient = 0;
  // Scroll bar and other non-client handling gets the first chance at the messages of painted
  // windows; what it leaves goes through the switch below.
  if (w && w->kind == FaceKind::Painted && UiNonClientDefProc(hwnd, message, wParam, lParam, &nonClient)) {
    return nonClient;
  }
  if (w) {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even a window that draws nothing has to go through BeginPaint. Otherwise paintPosted
        // would stay set and UiInvalidate would not post WM_PAINT again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_ERASEBKGND: return 1;
      case WM_SYSCOMMAND:
        // Windows keeps the low four bits of a WM_SYSCOMMAND code for itself, so they are masked
        // off before the comparison.
        if ((wParam & 0xFFF0) == kScClose) {
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        }
        break;
      case WM_SETFONT: {
        std::lock_guard<std::mutex> lock(w->m);
        w->font = reinterpret_cast<HFONT>(wParam);
      }
        // The lock ended with the block above, so the GUI thread is not awaited while it is held.
        // Painted windows need no step here, since BeginPaint asks for the font by WM_GETFONT.
        if (w->kind != FaceKind::Painted) {
          QFont font = GdiQFont(reinterpret_cast<HFONT>(wParam));
          UiFaceCall([&] {
            if (w->face) w->face->setFont(font);
          });
        }
        return 0;
      case WM_GETFONT: {
        std::lock_guard<std::mutex> lock(w->m);
        return reinterpret_cast<LRESULT>(w->font);
      }
      case WM_SETTEXT: {
        // The default procedure handles the text first; the face then gets a copy for its caption,
        // window title or control.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
        UiFaceCall([&] {
          if (PaintedFace* face = AsPainted(w, w->face)) {
            face->SetCaption(text);
            if (face->isWindow()) face->setWindowTitle(text);
          } else if (w->face) {
            UiApplyControlText(w, text);
          }
        });
        return r;
      }
      default: break;
    }
  }
  if (w && message == UIM_FACEPLACED) {
    // The desktop moved or sized a top-level face: the window takes its new place.
    int x = static_cast<SHORT>(LOWORD(wParam)), y = static_cast<SHORT>(HIWORD(wParam));
    int cx = LOWORD(lParam), cy = HIWORD(lParam);
    RECT before;
    {
      std::lock_guard<std::mutex> lock(w->m);
      before = w->rect;
      // The record alone is updated. The face already is where the desktop put it, so it is not
      // placed again.
      w->rect = {x, y, x + cx, y + cy};
    }
    if (before.left != x || before.top != y) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    // A pure move sends no WM_SIZE, and a report of the place already recorded sends nothing at
    // all.
    if (before.right - before.left != cx || before.bottom - before.top != cy) {
      RECT client;
      GetClientRect(hwnd, &client);
      SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
      UiInvalidate(w);
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL IsIconic(HWND hwnd) { return IsWindow(hwnd) && (StyleOf(hwnd) & WS_MINIMIZE) != 0; }

BOOL ShowWindow(HWND hwnd, int cmd) {
  if (!IsWindow(hwnd)) return FALSE;
  LONG style = StyleOf(hwnd);
  BOOL wasVisible = (style & WS_VISIBLE) != 0;
  // A minimised window keeps WS_VISIBLE but shows no face; restoring brings it back.
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  bool wasMinimized = (style & WS_MINIMIZE) != 0;
  // Handles the change into or out of the minimised state. SW_HIDE, SW_SHOW and SW_SHOWNA do not
  // alter that state and go on to the plain show and hide below.
  if (minimize != wasMinimized && cmd != SW_HIDE && cmd != SW_SHOWNA && cmd != SW_SHOW) {
    bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWNOACTIVATE;
    if (minimize || restore) {
      style = minimize ? (style | WS_MINIMIZE | WS_VISIBLE) : (style & ~WS_MINIMIZE) | WS_VISIBLE;
      SetWindowLongPtr(hwnd, GWL_STYLE, style);
      if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (UiWindow* w = UiFind(hwnd)) {
        UiFaceCall([&] {
          if (w->face) w->face->setVisible(!minimize);
        });
        if (!minimize) UiInvalidate(w);
      }
      return wasVisible;
    }
  }
  bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
  // With no change in visibility there is no WM_SHOWWINDOW. The result is the previous state, as
  // on Windows, not success or failure.
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  // The style is changed before the message goes out, so a handler that asks IsWindowVisible sees
  // the new state.
  SetWindowLongPtr(hwnd, GWL_STYLE, show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE));
  SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (UiWindow* w = UiFind(hwnd)) {
    UiFaceCall([&] {
      if (w->face) w->face->setVisible(show);
    });
    if (show) UiInvalidate(w);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A child counts as visible when it and its ancestors up to the first non-child window all have
  // WS_VISIBLE. A hidden parent therefore hides it without a change to its own style.
  for (HWND h = hwnd; h; h = GetParent(h)) {
    LONG style = StyleOf(h);
    if (!(style & WS_VISIBLE)) return FALSE;
    if (!IsChildStyle(style)) return TRUE;
  }
  return FALSE;
}

static BOOL PlaceWindow(HWND hwnd, int x, int y, int cx, int cy, bool move, bool size, bool repaint) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  RECT rect;
  {
    std::lock_guard<std::mutex> lock(w->m);
    // A part that is not asked for is filled in from the present rectangle. With 10, 20, 110, 70
    // stored, a size of 200 by 80 without a move gives 10, 20, 210, 100.
    if (!move) x = w->rect.left, y = w->rect.top;
    if (!size) cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    w->rect = {x, y, x + cx, y + cy};
    rect = w->rect;
  }
  // Called after the lock is released, because it locks the same record again to read the
  // rectangle.
  UpdateFaceGeometry(w);
  // WM_SIZE follows when a size was passed, even one equal to the old size, and a repaint comes
  // with it whatever the repaint argument says.
  if (size) {
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  }
  if (repaint || size) UiInvalidate(w);
  (void)rect;
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return PlaceWindow(hwnd, x, y, cx, cy, true, true, repaint != FALSE);
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  bool move = !(flags & SWP_NOMOVE);
  bool size = !(flags & SWP_NOSIZE);
  // Placing comes before showing, so a window that is shown by the same call appears at its new
  // place.
  if (move || size) PlaceWindow(hwnd, x, y, cx, cy, move, size, !(flags & SWP_NOREDRAW));
  if (!(flags & SWP_NOZORDER) && (after == HWND_TOP || after == HWND_TOPMOST)) BringWindowToTop(hwnd);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT out) {
  UiWindow* w = UiFind(hwnd);
  if (!out || !IsWindow(hwnd)) return FALSE;
  // A valid window without a face succeeds with an empty rectangle.
  if (!w) {
    *out = {0, 0, 0, 0};
    return TRUE;
  }
  RECT r;
  {
    std::lock_guard<std::mutex> lock(w->m);
    r = w->rect;
  }
  if (IsChildStyle(StyleOf(hwnd))) {
    POINT origin{0, 0};
    // A child is stored relative to its parent's client area. ClientToScreen calls this function
    // for the parent, so nested children add up their offsets one level at a time until a
    // top-level window is reached.
    ClientToScreen(GetParent(hwnd), &origin);
    r.left += origin.x, r.right += origin.x, r.top += origin.y, r.bottom += origin.y;
  }
  *out = r;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT out) {
  UiWindow* w = UiFind(hwnd);
  if (!out || !IsWindow(hwnd)) return FALSE;
  *out = {0, 0, 0, 0};
  if (!w) return TRUE;
  RECT r;
  {
    std::lock_guard<std::mutex> lock(w->m);
    r = w->rect;
  }
  RECT insets = InsetsFor(w, StyleOf(hwnd), ExStyleOf(hwnd));
  // The client rectangle starts at 0, 0, so right and bottom are its size. A 200 by 150 dialog
  // with insets 3, 26, 3, 3 gives 194 by 121; a window smaller than its frame gives 0, not a
  // negative size.
  out->right = std::max<LONG>(0, r.right - r.left - insets.left - insets.right);
  out->bottom = std::max<LONG>(0, r.bottom - r.top - insets.top - insets.bottom);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  if (!p || !IsWindow(hwnd)) return FALSE;
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT origin = UiClientOrigin(hwnd);
  // A window at (100, 50) with insets 3 and 26 puts client point (0, 0) at (103, 76) on the
  // screen.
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
  LONG style = StyleOf(hwnd);
  BOOL wasDisabled = (style & WS_DISABLED) != 0;
  SetWindowLongPtr(hwnd, GWL_STYLE, enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED));
  // Equal values mean a change: a disabled window being enabled, or an enabled one being disabled.
  // Otherwise WM_ENABLE is not sent. The result tells whether the window was disabled before.
  if (static_cast<bool>(wasDisabled) == static_cast<bool>(enable)) SendMessage(hwnd, WM_ENABLE, enable, 0);
  if (UiWindow* w = UiFind(hwnd)) {
    UiFaceCall([&] {
      if (w->face) w->face->setEnabled(enable != FALSE);
    });
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsWindow(hwnd) && !(StyleOf(hwnd) & WS_DISABLED); }

BOOL BringWindowToTop(HWND hwnd) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = std::find(g_topLevels.begin(), g_topLevels.end(), w);
    // Child windows are not in the list; for them just the widget is raised among its siblings.
    if (it != g_topLevels.end()) {
      g_topLevels.erase(it);
      g_topLevels.push_back(w);
    }
  }
  UiFaceCall([&] {
    if (w->face) w->face->raise();
  });
  return TRUE;
}

// Raises the window and leaves the keyboard focus as it is.
BOOL SetForegroundWindow(HWND hwnd) { return BringWindowToTop(hwnd); }

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  // The rectangle is ignored and the whole window is redrawn: a painted one through its own
  // WM_PAINT, a control by Qt.
  if (w->kind == FaceKind::Painted) {
    UiInvalidate(w);
  } else {
    UiFaceCall([&] {
      if (w->face) w->face->update();
    });
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  bool invalid;
  {
    std::lock_guard<std::mutex> lock(w->m);
    invalid = w->invalid;
  }
  // Paints at once instead of waiting for the queue. BeginPaint then clears the flag, so a second
  // call with nothing new does nothing.
  if (invalid) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  // Invalidation goes first, so that a call with both flags finds the window marked and paints it
  // before returning.
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return IsWindow(hwnd);
}

// Sizes the window's picture to its client area (at least one pixel each way); a new
// picture starts transparent, an unchanged size keeps what was drawn.
static void FitPicture(UiWindow* w, const RECT& client) {
  // A QImage with a zero side is null and could not be drawn into, hence the minimum of one pixel.
  QSize size(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
  if (w->picture.size() != size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    w->picture = picture;
  }
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  UiWindow* w = UiFind(hwnd);
  if (!w || !ps) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  {
    std::lock_guard<std::mutex> lock(w->m);
    // Cleared before the drawing starts, so that an invalidation made during the paint posts a new
    // WM_PAINT and is not lost.
    w->invalid = false;
    w->paintPosted = false;
  }
  FitPicture(w, client);
  UiScrollBarsRepaintIfMoved(hwnd);
  // Erase with the class brush (windows without one keep what they drew before).
  WNDCLASS wc{};
  char name[128] = {0};
  GetClassName(hwnd, name, sizeof(name));
  if (GetClassInfo(nullptr, name, &wc) && wc.hbrBackground) {
    QColor background = BackgroundFor(wc.hbrBackground);
    if (background.isValid()) w->picture.fill(background);
  }
  *ps = PAINTSTRUCT{};
  // The context draws straight into w->picture, so FitPicture, which may replace that image, has
  // to run first. The update rectangle is the whole client area.
  ps->hdc = GdiDcForImage(&w->picture);
  ps->fErase = TRUE;
  ps->rcPaint = client;
  SelectObject(ps->hdc, reinterpret_cast<HGDIOBJ>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  UiWindow* w = UiFind(hwnd);
  if (!w || !ps) return FALSE;
  // The context is closed before UiPresent copies the picture, so the copy holds the finished
  // drawing.
  DeleteDC(ps->hdc);
  UiPresent(w);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  UiWindow* w = UiFind(hwnd);
  if (!w) {
    // A device context for measuring only (GetDC(NULL) and faceless windows).
    return CreateCompatibleDC(nullptr);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  // Unlike BeginPaint this neither erases nor clears the update flags: drawing is added to what is
  // there and reaches the face in ReleaseDC.
  FitPicture(w, client);
  return GdiDcForImage(&w->picture);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!DeleteDC(dc)) return 0;
  if (UiWindow* w = UiFind(hwnd)) UiPresent(w);
  return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return 0;
  // Converted before the handle is deleted below. When the window has no face, 0 is returned above
  // and the region still belongs to the caller.
  QRegion r = GdiQRegion(region);
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->region = r;
    w->hasRegion = region != nullptr;
  }
  if (region) DeleteObject(region);  // the window owns the region now
  bool has = region != nullptr;
  UiFaceCall([&] {
    if (!w->face) return;
    // The region counts from the window's corner, frame included, which is also how Contains tests
    // it.
    if (has) w->face->setMask(r);
    else w->face->clearMask();
  });
  if (redraw) UiInvalidate(w);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN out) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return RGN_ERROR;
  QRegion r;
  {
    std::lock_guard<std::mutex> lock(w->m);
    if (!w->hasRegion) return RGN_ERROR;
    r = w->region;
  }
  // The caller's region is filled through a temporary handle, which is deleted here; the window's
  // own region is not handed out.
  HRGN copy = GdiRegionHandle(r);
  int kind = CombineRgn(out, copy, nullptr, RGN_COPY);
  DeleteObject(copy);
  return kind;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  *p = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Changes the remembered position alone; the pointer on the screen does not move, and the next
  // mouse message overwrites the value.
  g_cursor = {x, y};
  return TRUE;
}

namespace {

bool Contains(HWND hwnd, POINT screen) {
  if (!IsWindowVisible(hwnd)) return false;
  RECT r;
  GetWindowRect(hwnd, &r);
  // Right and bottom lie outside: a window from 0 to 100 contains 99 but not 100, so adjoining
  // windows do not both claim a point.
  if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) return false;
  UiWindow* w = UiFind(hwnd);
  // The window must have a record. WindowFromPoint takes its handles from g_topLevels and
  // DeepestChild checks with UiFind before it calls.
  std::lock_guard<std::mutex> lock(w->m);
  return !w->hasRegion || w->region.contains(QPoint(screen.x - r.left, screen.y - r.top));
}

HWND DeepestChild(HWND parent, POINT screen) {
  HWND found = nullptr;
  // The last created child is on top, as in Windows' default z-order of siblings.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // Later matches overwrite earlier ones, so the last child in the list wins. The search then
    // goes on inside it and ends at the window where no child contains the point.
    if (UiFind(c) && Contains(c, screen)) found = c;
  }
  return found ? DeepestChild(found, screen) : parent;
}

}  // namespace

HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The handles are copied top first and the lock is released, so the hit tests run without
    // g_mutex.
    for (auto it = g_topLevels.rbegin(); it != g_topLevels.rend(); ++it) order.push_back((*it)->hwnd);
  }
  for (HWND h : order) {
    if (IsWindow(h) && Contains(h, screen)) return DeepestChild(h, screen);
  }
  return nullptr;
}

HWND SetFocus(HWND hwnd) {
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous = g_focus;
    // Stored before the messages are sent, so GetFocus inside a handler gives the new window, and
    // the Qt focus signal raised below is recognised as already dealt with.
    g_focus = hwnd;
  }
  if (previous && previous != hwnd && IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // A null handle takes the focus away and sends just WM_KILLFOCUS; the window that already has
  // the focus gets no messages.
  if (hwnd && previous != hwnd) {
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    if (UiWindow* w = UiFind(hwnd)) {
      UiFaceCall([&] {
        if (w->face) w->face->setFocus(Qt::OtherFocusReason);
      });
    }
  }
  return previous;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_focus;
}

int GetSystemMetrics(int index) {
  QRect screen(0, 0, 1024, 768);
  // The GUI thread is asked for screen sizes alone. Frame and scroll bar sizes are constants, so
  // inset calculations do not have to wait for it; 1024 by 768 stands when there is no screen.
  if (index == SM_CXSCREEN || index == SM_CYSCREEN || index == SM_CXFULLSCREEN || index == SM_CYFULLSCREEN) {
    UiFaceCall([&] {
      if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    });
  }
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXFULLSCREEN: return screen.width();
    // The full-screen client height leaves out one caption of 23.
    case SM_CYFULLSCREEN: return screen.height() - 23;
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
    default: return 0;
  }
}

BOOL UiSaveWindowPng(HWND hwnd, LPCSTR utf8Path) {
  UiWindow* w = UiFind(hwnd);
  if (!w || !utf8Path) return FALSE;
  // Paints that are due first, for the window and its children. A window of another thread
  // may be painting right now (its update flag already cleared): it paints again, and the
  // picture is taken once that paint is done.
  auto paint = [](HWND h, LPARAM) -> BOOL {
    // UpdateWindow is enough for windows of this thread, since no paint of theirs can be half done
    // in parallel.
    if (GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId()) SendMessage(h, WM_PAINT, 0, 0);
    else UpdateWindow(h);
    return TRUE;
  };
  paint(hwnd, 0);
  EnumChildWindows(hwnd, paint, 0);
  bool ok = false;
  QString path = QString::fromUtf8(utf8Path);
  UiFaceCall([&] {
    if (!w->face) return;
    // Layouts Qt has put off until its loop next runs (scroll bars that a filled view now
    // needs), so the picture shows what the seller sees a moment later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image = w->face->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!w->face->mask().isEmpty()) {
      // Outside the window's region nothing of the window is seen.
      QRegion outside = QRegion(image.rect()).subtracted(w->face->mask());
      QPainter p(&image);
      // Painting a transparent colour in the normal mode would leave the pixels as they are; Clear
      // mode really empties them.
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      for (const QRect& r : outside) p.fillRect(r, Qt::transparent);
    }
    // The painter above has gone out of scope, so its work on the image is finished before the
    // file is written. A failed write makes the function return FALSE.
    ok = image.save(path, "PNG");
  });
  return ok ? TRUE : FALSE;
}
