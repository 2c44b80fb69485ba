// Input: the user's mouse and keys on a face become the Win32 messages of the window, posted
// to its owning thread; the pointer position; and the keyboard focus, kept per thread (as
// Windows keeps it per input queue: GetFocus answers for the calling thread's windows).
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <unordered_map>

#include "platform/kernel/Thread.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

std::mutex g_inputMutex;  // guards the cursor and the focus table
POINT g_cursor{0, 0};
std::unordered_map<DWORD, HWND> g_focus;  // thread -> its focus window
// Set on the GUI thread while it applies a SetFocus to a face.
thread_local bool t_applyingFocus = false;
HWND g_activeFocus = nullptr;              // the focus window the user last moved into
// Why Qt moves its focus now: the FocusIn it sends comes just before focusChanged (GUI thread).
Qt::FocusReason g_focusInReason = Qt::OtherFocusReason;

DWORD OwnerThreadOf(HWND hwnd) { return hwnd ? GetWindowThreadProcessId(hwnd, nullptr) : 0; }

// Windows' virtual-key code of a Qt key (0: none, the key only types text).
UINT VirtualKey(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return (modifiers & Qt::KeypadModifier) ? 0x60 + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + static_cast<UINT>(key - Qt::Key_F1);
  static const std::unordered_map<int, UINT> table = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
      {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11},
      {Qt::Key_Alt, 0x12}, {Qt::Key_AltGr, 0x12}, {Qt::Key_Pause, 0x13}, {Qt::Key_CapsLock, 0x14},
      {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
      {Qt::Key_End, 0x23}, {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26},
      {Qt::Key_Right, 0x27}, {Qt::Key_Down, 0x28}, {Qt::Key_Print, 0x2C}, {Qt::Key_Insert, 0x2D},
      {Qt::Key_Delete, 0x2E}, {Qt::Key_Help, 0x2F}, {Qt::Key_Meta, 0x5B}, {Qt::Key_Menu, 0x5D},
      {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91},
      // Shifted digits on a US layout report their symbol.
      {Qt::Key_ParenRight, 0x30}, {Qt::Key_Exclam, 0x31}, {Qt::Key_At, 0x32}, {Qt::Key_NumberSign, 0x33},
      {Qt::Key_Dollar, 0x34}, {Qt::Key_Percent, 0x35}, {Qt::Key_AsciiCircum, 0x36},
      {Qt::Key_Ampersand, 0x37}, {Qt::Key_ParenLeft, 0x39},
      // The OEM keys.
      {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Comma, 0xBC},
      {Qt::Key_Less, 0xBC}, {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE},
      {Qt::Key_Slash, 0xBF}, {Qt::Key_Question, 0xBF}, {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0},
      {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC},
      {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
      {Qt::Key_QuoteDbl, 0xDE}};
  bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  switch (key) {
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0x38;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    default: break;
  }
  if (keypad && key == Qt::Key_Period) return 0x6E;
  if (keypad && key == Qt::Key_Slash) return 0x6F;
  auto it = table.find(key);
  return it == table.end() ? 0 : it->second;
}

// Posts a text as WM_CHAR (or WM_SYSCHAR): one message per GBK byte, as an ANSI window gets
// a double-byte character (lead byte first).
void PostChars(HWND hwnd, const QString& text, UINT message, LPARAM lParam) {
  CString bytes = UiGbk(text);
  for (int i = 0; i < bytes.GetLength(); ++i) {
    PostMessage(hwnd, message, static_cast<unsigned char>(bytes[i]), lParam);
  }
}

void MoveFocus(HWND from, HWND to) {
  if (from && from != to && IsWindow(from)) PostMessage(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  if (to && from != to) PostMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

// Applies a window's focus to its face, as SetFocus does; the echo is no move of the user's.
void ShowFocusOnFace(HWND hwnd) {
  if (UiRef w = UiFind(hwnd))
    UiPostFace(w, [](QWidget* face) {
      t_applyingFocus = true;
      face->setFocus(Qt::OtherFocusReason);
      t_applyingFocus = false;
    });
}

// The desktop activated the top-level window of `to` and Qt gives back the focus it remembers
// for that window. Windows gives an activated window the focus its thread keeps in it: when
// the thread set its focus inside that window since (a refused entry's field, after the box),
// that focus stands, and Qt's memory (which the face call of that SetFocus may not have
// reached yet) is brought to it. The window that gets the focus.
HWND FocusOnActivation(HWND to) {
  HWND kept = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    auto it = g_focus.find(OwnerThreadOf(to));
    if (it != g_focus.end()) kept = it->second;
  }
  if (!kept || kept == to || !IsWindow(kept) || GetAncestor(kept, GA_ROOT) != GetAncestor(to, GA_ROOT)) return to;
  ShowFocusOnFace(kept);
  return kept;
}

// The user moved the keyboard focus in Qt: the window's thread takes it, the window that had
// the user's focus (on any thread) loses it.
void OnQtFocusChanged(QWidget*, QWidget* now) {
  Qt::FocusReason reason = g_focusInReason;
  g_focusInReason = Qt::OtherFocusReason;
  // The echo of a focus our own SetFocus applies to a face is no move of the user's: the
  // owners' focus was set when SetFocus was called, and a later SetFocus of another thread
  // must not be undone by this late echo of an earlier one.
  if (t_applyingFocus) return;
  HWND to = UiWindowOfWidget(now);
  if (!to) return;
  if (reason == Qt::ActiveWindowFocusReason) to = FocusOnActivation(to);
  HWND from;
  {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    if (to == g_activeFocus) return;
    from = g_activeFocus;
    g_activeFocus = to;
    if (from) {
      auto it = g_focus.find(OwnerThreadOf(from));
      if (it != g_focus.end() && it->second == from) g_focus.erase(it);
    }
    g_focus[OwnerThreadOf(to)] = to;
  }
  MoveFocus(from, to);
}

// The desktop activated a face's window (the person clicked it, or it followed an activation
// the program asked for): the window is the active one now, and on top.
void OnQtWindowActivated(QWindow* window) {
  if (!window) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != window) continue;
    if (HWND hwnd = UiWindowOfWidget(top)) UiNoteDesktopActivation(hwnd);
    return;
  }
}

// Notes why Qt moves its focus, for OnQtFocusChanged.
class FocusReasonWatch : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) g_focusInReason = static_cast<QFocusEvent*>(e)->reason();
    return false;
  }
};

}  // namespace

void UiWatchQtFocus() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->installEventFilter(new FocusReasonWatch);  // lives as long as the application
    QObject::connect(app, &QApplication::focusChanged, &OnQtFocusChanged);
    QObject::connect(app, &QGuiApplication::focusWindowChanged, &OnQtWindowActivated);
  }
}

void UiForgetFocus(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  if (g_activeFocus == hwnd) g_activeFocus = nullptr;
  for (auto it = g_focus.begin(); it != g_focus.end(); ++it) {
    if (it->second == hwnd) {
      g_focus.erase(it);
      break;
    }
  }
}

void UiPostMouse(HWND hwnd, UINT message, const QPoint& clientPos, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers) {
  // A disabled window takes no input: Qt hands the event on to the parent's face.
  if (!IsWindowEnabled(hwnd)) return;
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  POINT screen{clientPos.x(), clientPos.y()};
  ClientToScreen(hwnd, &screen);
  {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_cursor = screen;
  }
  // The pointer's shape is asked for first, of the window under it, when no window has
  // the capture.
  bool setsCursor = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                    message == WM_MBUTTONDOWN;
  if (setsCursor && !GetCapture())
    PostMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, message));
  PostMessage(hwnd, message, keys, MAKELPARAM(clientPos.x(), clientPos.y()));
}

void UiPostKey(HWND hwnd, const QKeyEvent* e, bool press) {
  Qt::KeyboardModifiers modifiers = e->modifiers();
  bool alt = (modifiers & Qt::AltModifier) || e->key() == Qt::Key_Alt;
  UINT vk = VirtualKey(e->key(), modifiers);
  // Repeat count 1, the scan code, the context code (Alt held), the previous state and the
  // transition, as in Windows' key messages.
  LPARAM lParam = 1 | ((static_cast<LPARAM>(e->nativeScanCode()) & 0xFF) << 16);
  if (alt) lParam |= 1L << 29;
  if (!press || e->isAutoRepeat()) lParam |= 1L << 30;
  if (!press) lParam |= 1L << 31;
  // F10 is a system key too, as on Windows.
  bool system = alt || vk == 0x79;
  if (vk) {
    UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(hwnd, message, vk, lParam);
  }
  if (press && !e->text().isEmpty()) PostChars(hwnd, e->text(), alt ? WM_SYSCHAR : WM_CHAR, lParam);
}

void UiPostText(HWND hwnd, const QString& text) {
  if (!text.isEmpty()) PostChars(hwnd, text, WM_CHAR, 1);
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  std::lock_guard<std::mutex> lock(g_inputMutex);
  *p = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  g_cursor = {x, y};
  return TRUE;
}

// The window gets the focus of its own thread; the messages go as on Windows (sent when the
// window is the caller's, posted to a window of another thread, which the caller never waits
// for).
HWND SetFocus(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  DWORD thread = hwnd ? OwnerThreadOf(hwnd) : GetCurrentThreadId();
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_inputMutex);
    auto it = g_focus.find(thread);
    if (it != g_focus.end()) previous = it->second;
    if (hwnd) g_focus[thread] = hwnd;
    else if (it != g_focus.end()) g_focus.erase(it);
    if (hwnd) g_activeFocus = hwnd;
  }
  if (previous == hwnd) return previous;
  bool mine = thread == GetCurrentThreadId();
  if (previous && IsWindow(previous)) {
    if (mine) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    else PostMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  if (hwnd) {
    if (mine) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    else PostMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    ShowFocusOnFace(hwnd);
  }
  return previous;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  auto it = g_focus.find(GetCurrentThreadId());
  return it == g_focus.end() ? nullptr : it->second;
}
