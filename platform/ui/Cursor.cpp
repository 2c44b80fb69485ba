/*
 * Keeps a current cursor for each thread and shows it as a Qt shape on the widget under the
 * pointer. SetCursor records the handle and, on a change, posts the shape to the GUI side. The
 * wait cursor adds a nesting count shared by all threads, and a Qt override while that count is
 * above zero. The default WM_SETCURSOR handling ends in SetCursor with the class's cursor.
 */
#include "platform/ui/Cursor.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include <mutex>

#include "platform/kernel/Thread.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Window.h"

namespace {

std::mutex g_cursorMutex;  // guards the wait cursor
int g_waitCount = 0;
HCURSOR g_beforeWait = nullptr;
thread_local HCURSOR t_cursor = nullptr;

// A system cursor's handle is its id shifted, so no handle is a small integer.
HCURSOR HandleOf(UINT id) { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id) << 4); }
// Undoes HandleOf's shift: IDC_WAIT, 0x7F02, has the handle 0x7F020.
UINT IdOf(HCURSOR h) { return static_cast<UINT>(reinterpret_cast<uintptr_t>(h) >> 4); }

// Keep this in step with ShapeOf: an id accepted here without a case there shows as an arrow.
bool IsSystemCursor(UINT id) { return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32651 && id != 32647); }

Qt::CursorShape ShapeOf(HCURSOR h) {
  if (!h) return Qt::BlankCursor;
  switch (IdOf(h)) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

// The cursor of a window's class (NULL: none).
HCURSOR ClassCursor(HWND hwnd) {
  char name[256] = {};
  if (!GetClassName(hwnd, name, sizeof(name))) return nullptr;
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, name, &wc)) return nullptr;
  return wc.hCursor;
}

void ShowOnFace(HCURSOR h) {
  POINT pt{};
  GetCursorPos(&pt);
  UiRef w = UiFind(WindowFromPoint(pt));
  if (!w) return;
  Qt::CursorShape shape = ShapeOf(h);
  // The shape is worked out first and captured by value, as the widget may be touched only on the
  // GUI thread, later.
  UiPostFace(w, [shape](QWidget* face) { face->setCursor(shape); });
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  if (instance || id > 0xFFFF || !IsSystemCursor(id)) return nullptr;
  return HandleOf(id);
}

HCURSOR SetCursor(HCURSOR h) {
  HCURSOR previous = t_cursor;
  t_cursor = h;
  if (h != previous) ShowOnFace(h);
  return previous;
}

HCURSOR GetCursor() { return t_cursor; }

void AfxDoWaitCursor(int code) {
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  bool show = false, end = false;
  HCURSOR restore = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    if (code > 0) {
      show = g_waitCount++ == 0;
      // Only the outermost start saves the cursor; a nested one would save the wait cursor itself.
      if (show) g_beforeWait = t_cursor;
    } else if (code < 0) {
      if (g_waitCount == 0) return;  // an end without a beginning
      end = --g_waitCount == 0;
      restore = g_beforeWait;
    } else {
      show = g_waitCount > 0;
    }
  }
  if (show) {
    SetCursor(wait);
    // Qt stacks override cursors, so one is pushed at the first start and popped at the last end.
    // Code 0 must not push another.
    if (code > 0) UiPostGui([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
  } else if (end) {
    SetCursor(restore);
    UiPostGui([] { QApplication::restoreOverrideCursor(); });
  }
}

LRESULT UiDefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND parent = (UiStyleOf(hwnd) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  // A parent on another thread is not asked, since SendMessage would wait for that thread.
  if (parent && GetWindowThreadProcessId(parent, nullptr) == GetCurrentThreadId() &&
      SendMessage(parent, WM_SETCURSOR, wParam, lParam))
    return TRUE;
  if (LOWORD(lParam) != HTCLIENT) return FALSE;
  if (HCURSOR c = ClassCursor(hwnd)) SetCursor(c);
  // FALSE although a cursor was set: when a child asked, it goes on to show its own class cursor
  // over the parent's.
  return FALSE;
}
