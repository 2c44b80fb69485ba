/*
 * Scrolls a view over a document larger than its window. The scroll position is held by the
 * window's bars and read back when needed, so there is no second copy to keep in step. UpdateBars
 * derives range and page from the document and client sizes, after SetScrollSizes and on each
 * resize. Bar messages go through OnScroll and ScrollTarget to OnScrollBy, which clamps the move,
 * sets the bars and shifts the picture; the wheel and ScrollToPosition enter at OnScrollBy
 * directly.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <climits>

#include "platform/ui/NcHitTest.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {
constexpr UINT kNoBar = 0xFF;  // "this bar does not scroll" in OnScroll's code
}  // namespace

CScrollView::CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  m_pageDev = sizePage;
  // A zero step is derived per axis: a total of 1000 gives a page of 100 and a line of 10. The
  // line step is at least 1, so that small documents still move.
  if (m_pageDev.cx == 0) m_pageDev.cx = sizeTotal.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = sizeTotal.cy / 10;
  m_lineDev = sizeLine;
  if (m_lineDev.cx == 0) m_lineDev.cx = std::max<LONG>(1, m_pageDev.cx / 10);
  if (m_lineDev.cy == 0) m_lineDev.cy = std::max<LONG>(1, m_pageDev.cy / 10);
  // Before the window exists the sizes are just stored; a later OnSize applies them.
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

CPoint CScrollView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint pos = GetScrollPosition();
  OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, void* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  CPoint pos = GetScrollPosition();
  // Shifts the origin so that drawing code can use document coordinates: at scroll position 120,
  // document row 150 lands on window row 30.
  pDC->SetViewportOrg(-pos.x, -pos.y);
}

void CScrollView::UpdateBars() {
  // Showing or hiding a bar changes the client size, which can bring OnSize back here in the
  // middle of the update; the flag stops that recursion.
  if (m_bInsideUpdate || !m_hWnd) return;
  m_bInsideUpdate = TRUE;
  // The client size without bars decides which bars the document needs.
  CRect client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  int cx = client.Width() + ((style & WS_VSCROLL) ? bar : 0);
  int cy = client.Height() + ((style & WS_HSCROLL) ? bar : 0);
  bool needH = m_totalLog.cx > cx;
  bool needV = m_totalLog.cy > cy;
  // One bar takes room from the other axis and may force the second. With bars of 16, a 300 by 200
  // area and a 290 by 250 document, the height needs a vertical bar; that leaves 284 of width, so
  // a horizontal one is needed too.
  if (needH && !needV) needV = m_totalLog.cy > cy - bar;
  if (needV && !needH) needH = m_totalLog.cx > cx - bar;
  int viewW = cx - (needV ? bar : 0);
  int viewH = cy - (needH ? bar : 0);
  CPoint old = GetScrollPosition();
  // An axis that fits gets the empty range 0 to 0, which makes SetScrollInfo hide its bar and puts
  // its position at 0.
  SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, needH ? m_totalLog.cx - 1 : 0,
               needH ? static_cast<UINT>(std::max(viewW, 0)) : 0, needH ? old.x : 0, 0};
  ::SetScrollInfo(m_hWnd, SB_HORZ, &h, TRUE);
  SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, needV ? m_totalLog.cy - 1 : 0,
               needV ? static_cast<UINT>(std::max(viewH, 0)) : 0, needV ? old.y : 0, 0};
  ::SetScrollInfo(m_hWnd, SB_VERT, &v, TRUE);
  CPoint now = GetScrollPosition();
  // A larger window can lower the last position, and the bars then clamp the old one; the picture
  // has to follow by the same distance.
  if (now != old) ScrollWindow(old.x - now.x, old.y - now.y);
  m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT, int, int) { UpdateBars(); }

// The result may lie outside the document, as INT_MAX for SB_BOTTOM does; OnScrollBy clamps it.
// Codes without a move, such as SB_ENDSCROLL, return the current position.
int CScrollView::ScrollTarget(int bar, UINT code, int current) {
  int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
  int page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
  switch (code) {
    case SB_TOP: return 0;
    case SB_BOTTOM: return INT_MAX;
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message's position has 16 bits; the bar knows all of them.
      SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      return ::GetScrollInfo(m_hWnd, bar, &si) ? si.nTrackPos : current;
    }
    default: return current;
  }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT, BOOL bDoScroll) {
  CPoint pos = GetScrollPosition();
  int x = pos.x, y = pos.y;
  UINT h = nScrollCode & 0xFF, v = (nScrollCode >> 8) & 0xFF;
  if (h != kNoBar) x = ScrollTarget(SB_HORZ, h, x);
  if (v != kNoBar) y = ScrollTarget(SB_VERT, v, y);
  return OnScrollBy(CSize(x - pos.x, y - pos.y), bDoScroll);
}

// Returns whether the position would change; with bDoScroll FALSE it only tests this and moves
// nothing. An axis without a visible bar is ignored.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  DWORD style = GetStyle();
  if (!(style & WS_HSCROLL)) sizeScroll.cx = 0;
  if (!(style & WS_VSCROLL)) sizeScroll.cy = 0;
  CPoint pos = GetScrollPosition();
  // Summed in 64 bits so that a huge step cannot overflow before the clamp.
  long long wantX = static_cast<long long>(pos.x) + sizeScroll.cx;
  long long wantY = static_cast<long long>(pos.y) + sizeScroll.cy;
  int x = static_cast<int>(std::clamp<long long>(wantX, 0, GetScrollLimit(SB_HORZ)));
  int y = static_cast<int>(std::clamp<long long>(wantY, 0, GetScrollLimit(SB_VERT)));
  if (x == pos.x && y == pos.y) return FALSE;
  if (bDoScroll) {
    // The position is set before the picture moves, so a repaint that follows draws with the new
    // origin from OnPrepareDC. The content moves against the scroll: going from 100 to 130 shifts
    // it by -30.
    if (x != pos.x) SetScrollPos(SB_HORZ, x);
    if (y != pos.y) SetScrollPos(SB_VERT, y);
    ScrollWindow(pos.x - x, pos.y - y);
  }
  return TRUE;
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll((nSBCode << 8) | kNoBar, nPos); }
void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll((kNoBar << 8) | nSBCode, nPos); }

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (!(GetStyle() & WS_VSCROLL)) return CView::OnMouseWheel(nFlags, zDelta, pt);
  // A positive delta means the wheel turned away from the user, so the sign is flipped: one notch
  // of 120 gives -3 lines, which is upwards.
  int lines = -zDelta * 3 / WHEEL_DELTA;
  return OnScrollBy(CSize(0, lines * m_lineDev.cy), TRUE);
}
