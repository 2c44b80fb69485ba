/*
 * Win32-style window scroll bars on top of Qt: range, page and position are kept per window in a
 * map, and the bars are drawn into images for the non-client area. SetScrollInfo is where range,
 * page and position are written; the other range and position setters go through it, and it then
 * updates the style bits and repaints. A pointer press becomes an arrow, page or thumb action sent
 * as WM_VSCROLL or WM_HSCROLL. The window's handler must answer by setting the position, since the
 * pointer code never writes nPos. A mutex guards the shared map, while the drag state belongs to
 * one thread.
 */
#include "platform/ui/ScrollBar.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/ui/Face.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"


namespace {

// Until a caller sets anything, a bar has the range 0 to 100, no page size and position 0.
struct BarState {
  SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  bool keepWhenIdle = false;  // SIF_DISABLENOSCROLL
};

struct Bars {
  BarState bar[2];  // SB_HORZ, SB_VERT
  // No real window measures -1 by -1, so bars that have an entry but were never painted count as
  // stale in UiScrollBarsRepaintIfMoved.
  SIZE paintedSize{-1, -1};
  LONG paintedStyle = 0;
};

// Not recursive: release it before calling anything that locks it again, such as UiPaintScrollBars
// or SnapshotOf, or the thread deadlocks.
std::mutex g_scrollBarMutex;
std::unordered_map<HWND, Bars> g_bars;

// The drag of a thumb on this thread.
struct ThumbDrag {
  HWND hwnd = nullptr;
  int bar = -1;
  int grab = 0;  // pointer offset inside the thumb
  bool active = false;
};
thread_local ThumbDrag t_drag;

LONG StyleOf(HWND h) { return static_cast<LONG>(GetWindowLongPtr(h, GWL_STYLE)); }
LONG StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
int Arrow() { return GetSystemMetrics(SM_CXVSCROLL); }

// Returns a copy, so callers can compute and send messages without holding the lock. Asking about
// an unknown window adds a default entry for it.
Bars SnapshotOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_scrollBarMutex);
  return g_bars[hwnd];
}

// The highest position the thumb can take.
int MaxPos(const SCROLLINFO& si) {
  // With range 0 to 99 and page 10 the last position is 99 - 9 = 90, where the page shows 90 to
  // 99. The result is never below nMin, which the clamp in SetScrollInfo relies on.
  int page = si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0;
  return std::max(si.nMin, si.nMax - page);
}

bool CanScroll(const SCROLLINFO& si) {
  if (si.nMax <= si.nMin) return false;
  // A page that covers the whole range leaves nothing to scroll: for 0 to 99, page 99 still
  // scrolls and page 100 does not. A page of 0 means no page size is known, so the range alone
  // decides.
  return si.nPage == 0 || static_cast<int>(si.nPage) <= si.nMax - si.nMin;
}

// A bar's rectangle in window coordinates.
RECT BarRect(HWND hwnd, int bar) {
  LONG style = StyleOf(hwnd);
  // The scroll bits are masked out so that the insets hold just the frame; the bars' own thickness
  // is subtracted separately below.
  RECT border = UiNonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)));
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int width = wr.right - wr.left, height = wr.bottom - wr.top;
  int a = Arrow();
  if (bar == SB_VERT) {
    // When both bars are shown each one stops short of the other, so the corner square belongs to
    // neither rectangle.
    int bottom = height - border.bottom - ((style & WS_HSCROLL) ? a : 0);
    return {width - border.right - a, border.top, width - border.right, bottom};
  }
  int right = width - border.right - ((style & WS_VSCROLL) ? a : 0);
  return {border.left, height - border.bottom - a, right, height - border.bottom};
}

int Length(const RECT& r, int bar) { return bar == SB_VERT ? r.bottom - r.top : r.right - r.left; }

// The thumb's start and size along the bar, measured from the bar's start.
void Thumb(const SCROLLINFO& si, int length, int* start, int* size) {
  int a = Arrow();
  int track = std::max(0, length - 2 * a);
  int range = si.nMax - si.nMin + 1;
  int thumb = si.nPage ? static_cast<int>(static_cast<long long>(track) * si.nPage / std::max(range, 1)) : a;
  // A large range would shrink the thumb to nothing, so it keeps at least 8 pixels, or the whole
  // track where that is shorter.
  thumb = std::clamp(thumb, std::min(8, track), track);
  int span = MaxPos(si) - si.nMin;
  int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (si.nPos - si.nMin) / span) : 0;
  *start = a + offset;
  *size = thumb;
}

// The inverse of Thumb: with the same numbers a thumb start of 58 gives offset 42 of 126 free
// pixels, and 75 * 42 / 126 = 25. Starts beyond either end are clamped, so a pointer dragged past
// the bar yields the first or last position.
int PosFromThumb(const SCROLLINFO& si, int length, int thumbStart) {
  int a = Arrow();
  int start, size;
  Thumb(si, length, &start, &size);
  // At least 1, because a thumb that fills its track would otherwise cause a division by zero.
  int free = std::max(1, length - 2 * a - size);
  int span = MaxPos(si) - si.nMin;
  int offset = std::clamp(thumbStart - a, 0, free);
  return si.nMin + static_cast<int>(static_cast<long long>(span) * offset / free);
}

void SetBarVisible(HWND hwnd, int bar, bool show) {
  LONG style = StyleOf(hwnd);
  LONG bit = StyleBit(bar);
  // An unchanged bar returns here, which spares the frame recalculation on each range update.
  if (((style & bit) != 0) == show) return;
  SetWindowLongPtr(hwnd, GWL_STYLE, show ? (style | bit) : (style & ~bit));
  UiFrameChanged(hwnd);
}

void DrawArrow(HDC dc, const RECT& box, int bar, bool forward) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Four strokes of 1, 3, 5 and 7 pixels build the triangle. LineTo leaves out its end point,
  // hence the extra 1.
  for (int i = 0; i < 4; ++i) {
    int d = forward ? 1 - i : i - 2;  // the point leads: down / right, or up / left
    if (bar == SB_VERT) {
      MoveToEx(dc, cx - i, cy + d, nullptr);
      LineTo(dc, cx + i + 1, cy + d);
    } else {
      MoveToEx(dc, cx + d, cy - i, nullptr);
      LineTo(dc, cx + d, cy + i + 1);
    }
  }
}

// For a horizontal bar with a corner, width includes the corner square but the bar itself ends one
// arrow size earlier. The square keeps the button face colour from the first fill. A bar that
// cannot scroll gets grey arrows and no thumb.
QImage PaintBar(const SCROLLINFO& si, int bar, int width, int height, bool withCorner) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  HDC dc = GdiDcForImage(&image);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  int a = Arrow();
  int length = bar == SB_VERT ? height : width - (withCorner ? a : 0);
  RECT track = bar == SB_VERT ? RECT{0, 0, width, length} : RECT{0, 0, length, height};
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  bool enabled = CanScroll(si);
  RECT first = bar == SB_VERT ? RECT{0, 0, width, a} : RECT{0, 0, a, height};
  RECT last = bar == SB_VERT ? RECT{0, length - a, width, length} : RECT{length - a, 0, length, height};
  HBRUSH edge = GetSysColorBrush(COLOR_BTNSHADOW);
  HPEN pen = CreatePen(0, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (const RECT* box : {&first, &last}) {
    FillRect(dc, box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, box, edge);
    DrawArrow(dc, *box, bar, box == &last);
  }
  // The pen must be out of the device context before it is deleted, so the old one is selected
  // back first.
  SelectObject(dc, old);
  DeleteObject(pen);
  if (enabled) {
    int start, size;
    Thumb(si, length, &start, &size);
    RECT thumb = bar == SB_VERT ? RECT{1, start, width - 1, start + size} : RECT{start, 1, start + size, height - 1};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &thumb, edge);
  }
  DeleteDC(dc);
  return image;
}

// A position of 70000 arrives as 4464 in the message; handlers that need the full value read
// SIF_TRACKPOS, which the drag code stores before sending.
void SendScroll(HWND hwnd, int bar, int code, int pos) {
  UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  // The message carries 16 bits of the position, as on Windows.
  SendMessage(hwnd, message, MAKEWPARAM(code, static_cast<WORD>(pos & 0xFFFF)), 0);
}

// Turns a screen point into a distance from the bar's start. During a drag it can be negative or
// exceed the bar's length.
int AlongBar(HWND hwnd, int bar, POINT screen) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r = BarRect(hwnd, bar);
  return bar == SB_VERT ? screen.y - wr.top - r.top : screen.x - wr.left - r.left;
}

}  // namespace

// Merges the fields named in fMask into the stored state and returns the resulting position, or 0
// for a null structure, a dead window or another bar code. A call that sets just the position
// never shows or hides the bar.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw) {
  if (!lpsi || !IsWindow(hwnd) || (nBar != SB_VERT && nBar != SB_HORZ)) return 0;
  SCROLLINFO si;
  bool keep;
  {
    std::lock_guard<std::mutex> lock(g_scrollBarMutex);
    BarState& b = g_bars[hwnd].bar[nBar];
    if (lpsi->fMask & SIF_RANGE) {
      b.si.nMin = lpsi->nMin;
      b.si.nMax = lpsi->nMax;
    }
    // The range is stored first because the page is limited to the range's size, and the position
    // afterwards to what range and page allow. With 0 to 99 and page 10, a requested position of
    // 95 becomes 90.
    if (lpsi->fMask & SIF_PAGE) b.si.nPage = std::min<UINT>(lpsi->nPage, static_cast<UINT>(std::max(0, b.si.nMax - b.si.nMin + 1)));
    if (lpsi->fMask & SIF_POS) b.si.nPos = lpsi->nPos;
    b.si.nPos = std::clamp(b.si.nPos, b.si.nMin, MaxPos(b.si));
    // The request to keep an idle bar visible lasts until a later call sets range or page without
    // the flag; a position-only call leaves it alone.
    if (lpsi->fMask & SIF_DISABLENOSCROLL) b.keepWhenIdle = true;
    else if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) b.keepWhenIdle = false;
    si = b.si;
    keep = b.keepWhenIdle;
  }
  if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) SetBarVisible(hwnd, nBar, CanScroll(si) || keep);
  if (bRedraw) UiPaintScrollBars(hwnd);
  return si.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi || !IsWindow(hwnd) || (nBar != SB_VERT && nBar != SB_HORZ)) return FALSE;
  SCROLLINFO si = SnapshotOf(hwnd).bar[nBar].si;
  // A track position has meaning just while this thread drags this very bar; otherwise the normal
  // position is reported in its place.
  if (!t_drag.active || t_drag.hwnd != hwnd || t_drag.bar != nBar) si.nTrackPos = si.nPos;
  UINT mask = lpsi->fMask;
  if (mask & SIF_RANGE) {
    lpsi->nMin = si.nMin;
    lpsi->nMax = si.nMax;
  }
  if (mask & SIF_PAGE) lpsi->nPage = si.nPage;
  if (mask & SIF_POS) lpsi->nPos = si.nPos;
  if (mask & SIF_TRACKPOS) lpsi->nTrackPos = si.nTrackPos;
  return (mask & SIF_ALL) != 0;
}

int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw) {
  // Read before the update, because SetScrollInfo returns the new position and not the old one.
  int previous = GetScrollPos(hwnd, nBar);
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hwnd, nBar, &si, bRedraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int nBar) {
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  if (!IsWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int nBar, int* lpMinPos, int* lpMaxPos) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!lpMinPos || !lpMaxPos || !GetScrollInfo(hwnd, nBar, &si)) return FALSE;
  *lpMinPos = si.nMin;
  *lpMaxPos = si.nMax;
  return TRUE;
}

// Changes only the style bit, not the range, so the next SetScrollInfo with a range or page
// decides the visibility afresh.
BOOL ShowScrollBar(HWND hwnd, int wBar, BOOL bShow) {
  if (!IsWindow(hwnd)) return FALSE;
  if (wBar == SB_VERT || wBar == SB_BOTH) SetBarVisible(hwnd, SB_VERT, bShow != FALSE);
  if (wBar == SB_HORZ || wBar == SB_BOTH) SetBarVisible(hwnd, SB_HORZ, bShow != FALSE);
  UiPaintScrollBars(hwnd);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* lpRect, const RECT*) {
  UiRef w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  if (!lpRect) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      // Only the top left corner is converted to client coordinates; the size stays as it is
      // through SWP_NOSIZE.
      ScreenToClient(hwnd, reinterpret_cast<LPPOINT>(&r.left));
      SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (!w->picture.isNull()) {
    // The picture moves at once; the uncovered strip is repainted.
    QImage moved(w->picture.size(), w->picture.format());
    moved.fill(Qt::transparent);
    QPainter p(&moved);
    p.drawImage(dx, dy, w->picture);
    p.end();
    w->picture = moved;
    UiPresent(w);
  }
  UiInvalidate(w.get());
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN, LPRECT prcUpdate,
                   UINT flags) {
  if (!IsWindow(hwnd)) return 0;
  // ScrollWindow moves the child windows when it gets no rectangle, so SW_SCROLLCHILDREN is passed
  // on as a null one.
  ScrollWindow(hwnd, dx, dy, (flags & SW_SCROLLCHILDREN) ? nullptr : (prcScroll ? prcScroll : prcClip),
               prcClip);
  if (prcUpdate) GetClientRect(hwnd, prcUpdate);
  return 2;  // SIMPLEREGION
}

void UiPaintScrollBars(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w || w->kind != FaceKind::Painted) return;
  LONG style = StyleOf(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  Bars bars;
  {
    std::lock_guard<std::mutex> lock(g_scrollBarMutex);
    Bars& b = g_bars[hwnd];
    // Size and style are recorded as read before painting. If either changes meanwhile, the record
    // no longer matches and the next UiScrollBarsRepaintIfMoved paints again.
    b.paintedSize = {wr.right - wr.left, wr.bottom - wr.top};
    b.paintedStyle = style;
    bars = b;
  }
  // A hidden bar's image stays null and is still handed over with the other one.
  QImage vbar, hbar;
  QPoint vpos, hpos;
  if (style & WS_VSCROLL) {
    RECT r = BarRect(hwnd, SB_VERT);
    vbar = PaintBar(bars.bar[SB_VERT].si, SB_VERT, r.right - r.left, r.bottom - r.top, false);
    vpos = QPoint(r.left, r.top);
  }
  if (style & WS_HSCROLL) {
    RECT r = BarRect(hwnd, SB_HORZ);
    bool corner = (style & WS_VSCROLL) != 0;
    // The corner between two bars belongs to the horizontal one's picture.
    int width = r.right - r.left + (corner ? Arrow() : 0);
    hbar = PaintBar(bars.bar[SB_HORZ].si, SB_HORZ, width, r.bottom - r.top, corner);
    hpos = QPoint(r.left, r.top);
  }
  UiPresentNonClient(w, vbar, vpos, hbar, hpos);
}

void UiScrollBarsRepaintIfMoved(HWND hwnd) {
  LONG style = StyleOf(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  bool stale;
  {
    std::lock_guard<std::mutex> lock(g_scrollBarMutex);
    auto it = g_bars.find(hwnd);
    if (it == g_bars.end()) {
      // A window without bars and without an entry leaves here, so plain windows don't fill the
      // map.
      if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
      stale = true;
    } else {
      stale = it->second.paintedStyle != style || it->second.paintedSize.cx != wr.right - wr.left ||
              it->second.paintedSize.cy != wr.bottom - wr.top;
    }
  }
  if (stale) UiPaintScrollBars(hwnd);
}

int UiScrollBarAt(HWND hwnd, POINT screen) {
  LONG style = StyleOf(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(style & StyleBit(bar))) continue;
    RECT r = BarRect(hwnd, bar);
    // Right and bottom edges are exclusive, and a point in the corner between two bars hits
    // neither.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return bar;
  }
  return -1;
}

// nBar must be SB_HORZ or SB_VERT because it indexes the bar array; the -1 of UiScrollBarAt must
// be filtered out by the caller. For a thumb this returns only when the drag is over.
void UiScrollBarPress(HWND hwnd, int nBar, POINT screen) {
  SCROLLINFO si = SnapshotOf(hwnd).bar[nBar].si;
  if (!CanScroll(si)) return;
  int length = Length(BarRect(hwnd, nBar), nBar);
  int along = AlongBar(hwnd, nBar, screen);
  int start, size;
  Thumb(si, length, &start, &size);
  int code;
  // The arrows are tested first, then the track on either side of the thumb. With length 200,
  // arrows of 16 and a thumb from 58 to 99, a press at 40 pages up, 120 pages down and 190 is the
  // end arrow.
  if (along < Arrow()) code = SB_LINEUP;
  else if (along >= length - Arrow()) code = SB_LINEDOWN;
  else if (along < start) code = SB_PAGEUP;
  else if (along >= start + size) code = SB_PAGEDOWN;
  else code = SB_THUMBTRACK;
  if (code != SB_THUMBTRACK) {
    SendScroll(hwnd, nBar, code, 0);
    SendScroll(hwnd, nBar, SB_ENDSCROLL, 0);
    return;
  }
  // The thumb follows the pointer until the button is released (the loop takes the
  // pointer's messages through UiHitTestMouseMessage).
  t_drag = ThumbDrag{hwnd, nBar, along - start, true};
  {
    std::lock_guard<std::mutex> lock(g_scrollBarMutex);
    g_bars[hwnd].bar[nBar].si.nTrackPos = si.nPos;
  }
  SetCapture(hwnd);
  // A nested message loop runs here until UiScrollBarTrackMouse clears the active flag, on button
  // release or when the window has gone.
  UiRunModalLoop([] { return !t_drag.active; });
  t_drag.active = false;
  // Capture may have passed to another window during the loop, so it is released only if this
  // window still holds it.
  if (GetCapture() == hwnd) ReleaseCapture();
}

// The pointer's messages while a thumb is dragged; TRUE when taken.
BOOL UiScrollBarTrackMouse(const MSG* msg) {
  if (!t_drag.active) return FALSE;
  if (msg->message != WM_MOUSEMOVE && msg->message != WM_LBUTTONUP) return FALSE;
  HWND hwnd = t_drag.hwnd;
  if (!IsWindow(hwnd)) {
    t_drag.active = false;
    return TRUE;
  }
  // The coordinates are signed 16-bit values: left of or above the client area they are negative,
  // and without the casts they would turn into large positive numbers.
  POINT screen{static_cast<SHORT>(LOWORD(msg->lParam)), static_cast<SHORT>(HIWORD(msg->lParam))};
  ClientToScreen(msg->hwnd, &screen);
  SCROLLINFO si = SnapshotOf(hwnd).bar[t_drag.bar].si;
  int length = Length(BarRect(hwnd, t_drag.bar), t_drag.bar);
  int pos = PosFromThumb(si, length, AlongBar(hwnd, t_drag.bar, screen) - t_drag.grab);
  {
    std::lock_guard<std::mutex> lock(g_scrollBarMutex);
    // Stored before the message goes out, so that a handler asking for SIF_TRACKPOS gets the
    // position of this very move.
    g_bars[hwnd].bar[t_drag.bar].si.nTrackPos = pos;
  }
  int bar = t_drag.bar;
  if (msg->message == WM_MOUSEMOVE) {
    SendScroll(hwnd, bar, SB_THUMBTRACK, pos);
  } else {
    // The drag is still active while this is sent, so SIF_TRACKPOS stays valid for the handler;
    // only then does the flag end the loop in UiScrollBarPress.
    SendScroll(hwnd, bar, SB_THUMBPOSITION, pos);
    t_drag.active = false;
    SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
  }
  return TRUE;
}

void UiScrollBarsGone(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_scrollBarMutex);
  // Without this, a new window that got the same handle value would inherit the old range and
  // position.
  g_bars.erase(hwnd);
}

// --- CWnd's scroll bar members ---------------------------------------------------------------

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  if (!lpScrollInfo) return FALSE;
  ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
  if (!lpScrollInfo) return FALSE;
  // The mask argument replaces whatever the caller had put in the structure's fMask.
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
// The leading :: is needed, since inside the class the member of the same name hides the free
// function.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
  ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
int CWnd::GetScrollLimit(int nBar) {
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, nBar, &si)) return 0;
  // The last reachable position, not nMax: range 0 to 99 with page 10 gives 90.
  return MaxPos(si);
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
