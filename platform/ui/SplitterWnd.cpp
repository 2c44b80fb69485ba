/*
 * Lays out a grid of child windows and lets the pointer move the bars between them. Each row and
 * column record holds a wished, a least and a current size; RecalcLayout turns the wishes into
 * current sizes and places the panes, and hit testing and painting then read those current sizes.
 * A drag only rewrites one wished size and lays out again, so resizing, dragging and hiding share
 * one path. Panes are not kept in a list but are found by child window id, which encodes row and
 * column. The derived class sets gaps, borders and drag flags, and hides at most one row and one
 * column.
 */
#include "platform/ui/SplitterWnd.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/NcHitTest.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNAMIC(CXTPSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

namespace {

// Sizes of rows or columns over the length: each takes its ideal size (the last the rest);
// one too small to be seen (below its minimum) collapses to nothing.
void LayoutRowCol(std::vector<int>* sizes, const std::vector<int>& ideal, const std::vector<int>& minimum,
                  const std::vector<bool>& hidden, int length, int gap) {
  // Space is handed out from first to last, so earlier entries win when it runs short. With length
  // 300, gap 6, no minimums and ideals 200, 150 and 50, two gaps leave 288 and the sizes come out
  // as 200, 88 and 0.
  int n = static_cast<int>(ideal.size());
  int visible = static_cast<int>(std::count(hidden.begin(), hidden.end(), false));
  int left = std::max(0, length - gap * std::max(0, visible - 1));
  // The rest goes to the last visible entry, not simply the last one, so that hiding the final row
  // or column leaves no empty strip.
  int lastVisible = -1;
  for (int i = 0; i < n; ++i) {
    if (!hidden[static_cast<size_t>(i)]) lastVisible = i;
  }
  sizes->assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    if (hidden[static_cast<size_t>(i)]) continue;
    int size = i == lastVisible ? left : std::min(left, ideal[static_cast<size_t>(i)]);
    // A collapsed entry takes nothing from what is left, so its space passes to the entries after
    // it: ideal 100 with minimum 120 gives 0. The last visible entry is exempt and keeps the
    // remainder even below its minimum.
    if (size < minimum[static_cast<size_t>(i)] && i != lastVisible) size = 0;
    (*sizes)[static_cast<size_t>(i)] = size;
    left -= size;
  }
}

}  // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // Sixteen is a hard limit: IdFromRowCol multiplies the row by 16, so a larger column index would
  // collide with the ids of the next row. It also keeps row bar codes (from 101) below the column
  // bar codes (from 201).
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || m_hWnd) return FALSE;
  m_rows.assign(static_cast<size_t>(nRows), CRowColInfo{});
  m_cols.assign(static_cast<size_t>(nCols), CRowColInfo{});
  RECT r{0, 0, 0, 0};
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  return CreateEx(0, cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, r, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
  if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !pViewClass) return FALSE;
  if (GetPane(row, col)) return FALSE;  // the place is taken
  // The size is kept for the whole row and column, so the pane created last in a row decides that
  // row's ideal height. Nothing is laid out here; the pane starts with an empty rectangle until
  // the next RecalcLayout.
  m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  CObject* object = pViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return FALSE;
  }
  // Working on a copy lets the view class be filled in without touching the caller's context, and
  // gives the view a context even when the caller passed none.
  CCreateContext context;
  if (pContext) context = *pContext;
  context.m_pNewViewClass = pViewClass;
  RECT r{0, 0, 0, 0};
  return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, static_cast<UINT>(IdFromRowCol(row, col)),
                      &context);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
  // Only direct children count; a window nested deeper inside a pane is refused. The id arithmetic
  // reverses IdFromRowCol: offset 18 is row 1, column 2.
  if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id / 16 >= GetRowCount() || id % 16 >= GetColumnCount()) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= GetRowCount()) return;
  m_rows[static_cast<size_t>(row)].nIdealSize = std::max(0, cyIdeal);
  m_rows[static_cast<size_t>(row)].nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  // Both outputs are cleared first, so an index out of range yields zeros. The current size is the
  // one from the last layout, not a value just set.
  cyCur = cyMin = 0;
  if (row < 0 || row >= GetRowCount()) return;
  cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
  cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= GetColumnCount()) return;
  m_cols[static_cast<size_t>(col)].nIdealSize = std::max(0, cxIdeal);
  m_cols[static_cast<size_t>(col)].nMinSize = std::max(0, cxMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= GetColumnCount()) return;
  cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
  cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
}

// Hidden entries add neither size nor gap. With current sizes 100 and 194 and gap 6, entry 1
// starts at 106, and the bar before it covers 100 to 105.
int CSplitterWnd::StartOf(const std::vector<CRowColInfo>& infos, int index, int gap) const {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    if (!infos[static_cast<size_t>(i)].bHidden) start += infos[static_cast<size_t>(i)].nCurSize + gap;
  }
  return start;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // One body serves both axes; comparing the address tells which vector is being handled and so
  // which client length and gap apply. Both axes must be finished before the panes are placed,
  // since each pane needs its row and its column.
  for (auto* infos : {&m_rows, &m_cols}) {
    bool rows = infos == &m_rows;
    std::vector<int> ideal, minimum, sizes;
    std::vector<bool> hidden;
    for (const CRowColInfo& info : *infos) {
      ideal.push_back(info.nIdealSize);
      minimum.push_back(info.nMinSize);
      hidden.push_back(info.bHidden);
    }
    LayoutRowCol(&sizes, ideal, minimum, hidden, rows ? client.Height() : client.Width(),
                 rows ? m_cySplitterGap : m_cxSplitterGap);
    for (size_t i = 0; i < infos->size(); ++i) (*infos)[i].nCurSize = sizes[i];
  }
  for (int row = 0; row < GetRowCount(); ++row) {
    for (int col = 0; col < GetColumnCount(); ++col) {
      HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (!pane) continue;
      const CRowColInfo& r = m_rows[static_cast<size_t>(row)];
      const CRowColInfo& c = m_cols[static_cast<size_t>(col)];
      // Panes of a hidden row or column keep their old rectangle; they are placed again by the
      // layout that follows their return.
      if (r.bHidden || c.bHidden) continue;
      // The pane sits inside its cell's border: a cell 100 wide at 0 with border 2 gives x 2 and
      // width 96. The clamp below keeps a collapsed cell from producing a negative size.
      int x = StartOf(m_cols, col, m_cxSplitterGap) + m_cxBorder;
      int y = StartOf(m_rows, row, m_cySplitterGap) + m_cyBorder;
      int w = std::max(0, c.nCurSize - 2 * m_cxBorder);
      int h = std::max(0, r.nCurSize - 2 * m_cyBorder);
      RECT old;
      ::GetWindowRect(pane, &old);
      ScreenToClient(&old);
      // Panes already in place are left alone, which spares them needless positioning on each
      // pointer move of a live drag.
      if (old.left != x || old.top != y || old.right - old.left != w || old.bottom - old.top != h) {
        ::SetWindowPos(pane, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  Invalidate(TRUE);
}

int CSplitterWnd::HitTest(CPoint pt) const {
  if (!m_bCanResize) return noHit;
  // The final row has no bar after it, hence the bound. Rows are tested before columns, so where
  // two bars cross, the row bar is picked.
  for (int i = 0; i + 1 < GetRowCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)].bHidden) continue;
    int top = StartOf(m_rows, i, m_cySplitterGap) + m_rows[static_cast<size_t>(i)].nCurSize;
    if (pt.y >= top && pt.y < top + m_cySplitterGap) return rowBar1 + i;
  }
  for (int i = 0; i + 1 < GetColumnCount(); ++i) {
    if (m_cols[static_cast<size_t>(i)].bHidden) continue;
    int left = StartOf(m_cols, i, m_cxSplitterGap) + m_cols[static_cast<size_t>(i)].nCurSize;
    if (pt.x >= left && pt.x < left + m_cxSplitterGap) return colBar1 + i;
  }
  return noHit;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, const CRect& rect, BOOL bBorder) {
  if (!bBorder) {
    pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    return;
  }
  // A sunken edge around a pane.
  CRect r = rect;
  pDC->FillSolidRect(r.left, r.top, r.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
  pDC->FillSolidRect(r.left, r.top, 1, r.Height(), GetSysColor(COLOR_BTNSHADOW));
  pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, RGB(255, 255, 255));
  pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), RGB(255, 255, 255));
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The whole client area is filled, and the bars are what stays visible of it: WS_CLIPCHILDREN,
  // added in CreateStatic, keeps this from painting over the panes.
  OnDrawSplitter(&dc, client, FALSE);
  if (!m_cxBorder && !m_cyBorder) return;
  for (int row = 0; row < GetRowCount(); ++row) {
    for (int col = 0; col < GetColumnCount(); ++col) {
      const CRowColInfo& r = m_rows[static_cast<size_t>(row)];
      const CRowColInfo& c = m_cols[static_cast<size_t>(col)];
      if (r.bHidden || c.bHidden || !r.nCurSize || !c.nCurSize) continue;
      int x = StartOf(m_cols, col, m_cxSplitterGap), y = StartOf(m_rows, row, m_cySplitterGap);
      OnDrawSplitter(&dc, CRect(x, y, x + c.nCurSize, y + r.nCurSize), TRUE);
    }
  }
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CSplitterWnd::StartTracking(int hit, CPoint pt) {
  // The distance from the bar's leading edge to the press is remembered so the bar does not jump.
  // With the bar at 100, a press at 103 stores 3, and a move to 153 then gives a size of 150.
  m_htTrack = hit;
  if (hit >= colBar1) m_trackOffset = pt.x - (StartOf(m_cols, hit - colBar1, m_cxSplitterGap) + m_cols[static_cast<size_t>(hit - colBar1)].nCurSize);
  else m_trackOffset = pt.y - (StartOf(m_rows, hit - rowBar1, m_cySplitterGap) + m_rows[static_cast<size_t>(hit - rowBar1)].nCurSize);
  ::SetCapture(m_hWnd);
}

void CSplitterWnd::TrackTo(CPoint pt, BOOL bApply) {
  // Without full drag, moves arrive with bApply false and change nothing; the panes take their new
  // size only when StopTracking applies the final point.
  if (m_htTrack == noHit || !bApply) return;
  if (m_htTrack >= colBar1) {
    int i = m_htTrack - colBar1;
    // The start depends only on earlier entries, so it stays steady while this one is resized.
    // Later entries keep their ideals, and the last visible one absorbs the difference. A pointer
    // dragged before the start is clamped to 0.
    int size = pt.x - m_trackOffset - StartOf(m_cols, i, m_cxSplitterGap);
    m_cols[static_cast<size_t>(i)].nIdealSize = std::max(0, size);
  } else {
    int i = m_htTrack - rowBar1;
    int size = pt.y - m_trackOffset - StartOf(m_rows, i, m_cySplitterGap);
    m_rows[static_cast<size_t>(i)].nIdealSize = std::max(0, size);
  }
  RecalcLayout();
}

void CSplitterWnd::StopTracking(CPoint pt) {
  if (m_htTrack == noHit) return;
  TrackTo(pt, TRUE);
  // Tracking ends before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
  // straight back to this window.
  m_htTrack = noHit;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  int hit = HitTest(point);
  if (hit != noHit) StartTracking(hit, point);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) { TrackTo(point, m_bFullDrag); }

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) { StopTracking(point); }

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM) {
  // Losing the capture to another window ends the drag too, without applying a last position;
  // otherwise later moves with no button held would go on resizing.
  m_htTrack = noHit;
  return 0;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  HWND parent = ::GetParent(m_hWnd);
  return parent && ::SendMessage(parent, WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return FALSE;
  LRESULT r = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
  if (pResult) *pResult = r;
  // Once a parent exists the notification counts as handled, whatever the parent answered; that
  // answer travels back through pResult. OnCommand differs: it reports handled only for a nonzero
  // answer.
  return TRUE;
}

// --- CXTPSplitterWnd --------------------------------------------------------------------------

CXTPSplitterWnd::CXTPSplitterWnd() = default;

void CXTPSplitterWnd::SetSplitterStyle(DWORD dwxStyle) {
  m_dwxStyle = dwxStyle;
  m_bFullDrag = !(dwxStyle & XT_SPLIT_NOFULLDRAG);
  m_bCanResize = !(dwxStyle & XT_SPLIT_NOSIZE);
  int border = (dwxStyle & XT_SPLIT_NOBORDER) ? 0 : 2;
  m_cxBorder = m_cyBorder = border;
  m_cxSplitterGap = m_cySplitterGap = (dwxStyle & XT_SPLIT_NOBORDER) ? 4 : 6;
  // The style may be set before the window exists; the new gaps and borders are then picked up by
  // the first layout.
  if (m_hWnd) RecalcLayout();
}

void CXTPSplitterWnd::ShowPanesOf(int row, int col, BOOL bShow) {
  for (int r = 0; r < GetRowCount(); ++r) {
    for (int c = 0; c < GetColumnCount(); ++c) {
      // A negative row or column matches every one, so (1, -1) means all panes of row 1.
      if ((row >= 0 && r != row) || (col >= 0 && c != col)) continue;
      if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c))) ::ShowWindow(pane, bShow ? SW_SHOWNA : SW_HIDE);
    }
  }
}

void CXTPSplitterWnd::HideRow(int nRowHide) {
  // Only one row can be hidden at a time: a second call does nothing until ShowRow. A splitter
  // with a single row refuses, so at least one row stays visible.
  if (nRowHide < 0 || nRowHide >= GetRowCount() || GetRowCount() < 2 || m_nHiddenRow >= 0) return;
  m_rows[static_cast<size_t>(nRowHide)].bHidden = true;
  m_nHiddenRow = nRowHide;
  ShowPanesOf(nRowHide, -1, FALSE);
  RecalcLayout();
}

void CXTPSplitterWnd::ShowRow() {
  if (m_nHiddenRow < 0) return;
  // Hiding left the ideal size untouched, so the row returns with the size it asked for before.
  // The index is cleared only after its last use here.
  m_rows[static_cast<size_t>(m_nHiddenRow)].bHidden = false;
  ShowPanesOf(m_nHiddenRow, -1, TRUE);
  m_nHiddenRow = -1;
  RecalcLayout();
}

void CXTPSplitterWnd::HideColumn(int nColHide) {
  // The same rules as for rows, with separate bookkeeping, so a row and a column can be hidden
  // together.
  if (nColHide < 0 || nColHide >= GetColumnCount() || GetColumnCount() < 2 || m_nHiddenCol >= 0) return;
  m_cols[static_cast<size_t>(nColHide)].bHidden = true;
  m_nHiddenCol = nColHide;
  ShowPanesOf(-1, nColHide, FALSE);
  RecalcLayout();
}

void CXTPSplitterWnd::ShowColumn() {
  if (m_nHiddenCol < 0) return;
  m_cols[static_cast<size_t>(m_nHiddenCol)].bHidden = false;
  ShowPanesOf(-1, m_nHiddenCol, TRUE);
  m_nHiddenCol = -1;
  RecalcLayout();
}
