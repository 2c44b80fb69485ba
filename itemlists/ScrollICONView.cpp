/*
 * Holds the thumbnail tiles as child windows and scrolls by moving those windows. A page is built
 * by adding tiles at their unscrolled places and then calling SetScrollRange, which returns to the
 * top and loads the first pictures. After that the wheel, the keys and the scroll bar all end in
 * ScrollTo, which shifts the tiles and loads what came into sight. Finding those tiles is pure
 * index arithmetic, so tiles have to be added row by row.
 */
#include "itemlists/ScrollICONView.h"

#include <algorithm>

#include "itemlists/GoodsICONView.h"

// Windows' codes of the keys the container scrolls with.
#ifndef VK_END
#define VK_END 0x23
#endif
#ifndef VK_HOME
#define VK_HOME 0x24
#endif

IMPLEMENT_DYNCREATE(CScrollICONView, CView)

BEGIN_MESSAGE_MAP(CScrollICONView, CView)
  ON_WM_DESTROY()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CScrollICONView::CScrollICONView() = default;
CScrollICONView::~CScrollICONView() = default;

void CScrollICONView::OnDraw(CDC*) {}

void CScrollICONView::OnDestroy() {
  CView::OnDestroy();
  // WM_DESTROY reaches a parent before its children are destroyed, so the tiles still have their
  // windows here.
  RemoveAllTiles();
}

void CScrollICONView::OnSize(UINT nType, int cx, int cy) { CView::OnSize(nType, cx, cy); }

CGoodsICONView* CScrollICONView::GetTile(int index) const {
  return index >= 0 && index < GetTileCount() ? m_tiles[static_cast<size_t>(index)] : nullptr;
}

CGoodsICONView* CScrollICONView::AddTile(const CRect& rc, CGoodsNumIID key, LPCSTR title, LPCSTR price,
                                         int itemState, LPCSTR picturePath) {
  auto* tile = new CGoodsICONView;
  // Made hidden and without size; it is shown only after its data and its place are set.
  if (!tile->Create(nullptr, "", WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, 0)) {
    delete tile;  // a view whose window was never made is not deleted by it
    return nullptr;
  }
  tile->OnInitialUpdate();
  tile->SetKey(key);
  tile->SetTitle(title);
  tile->SetPrice(price);
  tile->SetState(itemState);
  tile->SetPicturePath(picturePath);
  tile->SetTileRect(rc);
  tile->ShowWindow(SW_SHOW);
  m_tiles.push_back(tile);
  return tile;
}

void CScrollICONView::RemoveAllTiles() {
  std::vector<CGoodsICONView*> tiles;
  // The member list is emptied first, so nothing that runs while the windows go can reach a
  // deleted tile through it.
  tiles.swap(m_tiles);
  // A tile deletes itself with its window.
  for (CGoodsICONView* tile : tiles) {
    if (tile->GetSafeHwnd()) tile->DestroyWindow();
  }
}

void CScrollICONView::SetScrollRange(int totalHeight, CSize tileSize) {
  // The top returns to 0 without moving a window, so the tiles must already stand at their
  // unscrolled places.
  m_nTop = 0;
  m_tileSize = tileSize;
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = totalHeight;
  si.nPage = static_cast<UINT>(client.Height());
  si.nPos = 0;
  SetScrollInfo(SB_VERT, &si, TRUE);
  LoadVisiblePictures();
  Invalidate();
}

void CScrollICONView::LoadVisiblePictures() {
  CRect client;
  GetClientRect(&client);
  int tileWidth = std::max(1, static_cast<int>(m_tileSize.cx));
  int tileHeight = std::max(1, static_cast<int>(m_tileSize.cy));
  int perRow = std::max(1, client.Width() / tileWidth);
  // Example: tiles of 120 x 150 in a client of 500 x 400 stand 4 to a row. At top 320 the first
  // row is 2, so first is 8; count is (2 + 1) * 4 = 12, and tiles 8 to 19 are loaded.
  int first = (m_nTop / tileHeight) * perRow;
  int count = (client.Height() / tileHeight + 1) * perRow;
  int last = std::min(first + count, GetTileCount());
  for (int i = std::max(0, first); i < last; ++i) m_tiles[static_cast<size_t>(i)]->LoadPictureOnce();
}

// Appends to what the array already holds; the result counts only this call's keys.
int CScrollICONView::GetCheckedItems(CArray<CGoodsNumIID>& keys) const {
  int count = 0;
  for (CGoodsICONView* tile : m_tiles) {
    if (!tile->IsChecked()) continue;
    keys.Add(tile->GetKey());
    ++count;
  }
  return count;
}

void CScrollICONView::CheckItems(const CArray<CGoodsNumIID>& keys) {
  // A working copy, because each match is used up: a key listed twice checks two tiles, one listed
  // once only the first. Tiles without a match keep their state.
  std::vector<CGoodsNumIID> left(keys.GetData(), keys.GetData() + keys.GetSize());
  for (CGoodsICONView* tile : m_tiles) {
    auto it = std::find(left.begin(), left.end(), tile->GetKey());
    if (it == left.end()) continue;
    tile->SetChecked(1);
    left.erase(it);
  }
}

void CScrollICONView::SetCheckAll(int mode) {
  for (CGoodsICONView* tile : m_tiles) tile->SetChecked(mode == 2 ? !tile->IsChecked() : mode == 1);
}

// ---- scrolling ----------------------------------------------------------------------------------

void CScrollICONView::ScrollTo(int pos) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  GetScrollInfo(SB_VERT, &si, SIF_ALL);
  // The last top leaves a full page below it: range 1000 and page 400 give 600. Content shorter
  // than the page gives nMin, so clamp never gets reversed bounds.
  int maxTop = std::max(si.nMin, si.nMax - static_cast<int>(si.nPage));
  pos = std::clamp(pos, si.nMin, maxTop);
  if (pos == m_nTop) return;
  // Moves the child windows too. It needs the old top, so m_nTop changes afterwards: from 0 to 150
  // the tiles move by -150.
  ScrollWindow(0, m_nTop - pos);
  m_nTop = pos;
  SetScrollPos(SB_VERT, pos, TRUE);
  LoadVisiblePictures();
}

void CScrollICONView::LineUp() {
  int step = static_cast<int>(m_tileSize.cy);
  ScrollTo(m_nTop < step ? 0 : m_nTop - step);
}

void CScrollICONView::LineDown() {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  GetScrollInfo(SB_VERT, &si, SIF_ALL);
  int page = static_cast<int>(si.nPage);
  if (m_nTop + page + 1 >= si.nMax) return;
  int step = static_cast<int>(m_tileSize.cy);
  int left = si.nMax - page - m_nTop;
  // The last step is cut short: with range 1000, page 400, top 500 and step 150 only 100 is left,
  // so the top becomes 600.
  ScrollTo(left < step ? si.nMax - page : m_nTop + step);
}

void CScrollICONView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  switch (nSBCode) {
    case SB_LINEUP:
    case SB_PAGEUP: LineUp(); break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: LineDown(); break;
    case SB_THUMBTRACK: {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      GetScrollInfo(SB_VERT, &si, SIF_ALL);
      int p = static_cast<int>(nPos);
      if (si.nMin <= p && p + static_cast<int>(si.nPage) <= si.nMax) ScrollTo(p);
      break;
    }
    default: break;
  }
}

BOOL CScrollICONView::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (zDelta > 0) LineUp();
  else if (zDelta < 0) LineDown();
  return TRUE;
}

BOOL CScrollICONView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    switch (pMsg->wParam) {
      case VK_UP: LineUp(); return TRUE;
      case VK_DOWN: LineDown(); return TRUE;
      case VK_HOME: ScrollTo(si.nMin); return TRUE;
      case VK_END: ScrollTo(si.nMax - static_cast<int>(si.nPage)); return TRUE;
      default: break;
    }
  }
  return CView::PreTranslateMessage(pMsg);
}
