/*
 * Builds a grid of picture cells from an item's database rows and scrolls it. LoadPictures
 * destroys the old cells, returns to the top, places new ones through AddCell and sets the scroll
 * range from the rows used. Cells are given paths first and read their files in LoadCellPictures,
 * which ShowItemPictures and every ScrollTo call. The bar, wheel and keys all end in ScrollTo,
 * which keeps m_scrollPos, the child windows and the bar together.
 */
#include "itemeditor/GoodsMulPicView.h"

#include "foundation/TextList.h"
#include "itemeditor/GoodsColorPicView.h"
#include "itemeditor/ItemEditorHost.h"
#include "platform/ui/ScrollBar.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"

IMPLEMENT_DYNCREATE(CGoodsMulPicView, CView)

BEGIN_MESSAGE_MAP(CGoodsMulPicView, CView)
  ON_WM_DESTROY()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kCellsPerRow = 5;
// Windows' virtual keys End and Home.
constexpr WPARAM kKeyEnd = 0x23;
constexpr WPARAM kKeyHome = 0x24;

// The picture file of a row: its stored path, else the item's default file of the row.
CString RowPicturePath(const CString& stored, int itemState, LPCSTR numIid, int kind, const char* id) {
  // Stored paths are Base64 text and must be decoded before use as a file name.
  if (!stored.IsEmpty()) return Base64DecodeString(stored);
  IItemEditorHost* host = GetItemEditorHost();
  return host ? host->MakePropPicturePath(itemState, numIid, kind, id) : CString();
}

}  // namespace

// The cells are child windows that paint themselves, so the page has nothing of its own to draw.
void CGoodsMulPicView::OnDraw(CDC*) {}

void CGoodsMulPicView::ShowItemPictures(LPCSTR numIid, int itemState) {
  LoadPictures(numIid, itemState);
  LoadCellPictures();
}

void CGoodsMulPicView::DestroyCells() {
  for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) {
    auto* cell = static_cast<CGoodsColorPicView*>(m_cells[i]);
    if (cell->GetSafeHwnd()) cell->DestroyWindow();  // the view deletes itself
  }
  // The destroyed views have freed themselves, so the pointers must go before anything walks the
  // array again.
  m_cells.RemoveAll();
}

CGoodsColorPicView* CGoodsMulPicView::AddCell(int editable, const CString& caption, const CString& path) {
  auto* cell = new CGoodsColorPicView;
  cell->SetEditable(editable);
  // m_nextX and m_nextY are places in the whole grid; subtracting the scroll position turns them
  // into window coordinates.
  CRect rect(m_nextX, m_nextY - m_scrollPos, m_nextX + kCellWidth, m_nextY - m_scrollPos + kCellHeight);
  if (!cell->Create(nullptr, nullptr, WS_CHILD | WS_BORDER, rect, this, 0)) {
    delete cell;
    return nullptr;
  }
  cell->SendMessage(WM_INITIALUPDATE);
  cell->SetCaption(caption);
  cell->SetFilePath(path);
  cell->MoveWindow(&rect);
  cell->ShowWindow(SW_SHOW);
  m_cells.Add(cell);
  // The place advances only after a cell was made, so a failed one leaves no gap in the grid.
  m_nextX += kCellWidth;
  if (m_nextX >= kCellWidth * kCellsPerRow) {
    m_nextX = 0;
    m_nextY += kCellHeight;
  }
  return cell;
}

void CGoodsMulPicView::LoadPictures(LPCSTR numIid, int itemState) {
  DestroyCells();
  // Runs after DestroyCells because ScrollTo also loads the cells' pictures; here it finds none.
  // It must precede the new cells, whose places depend on m_scrollPos.
  ScrollTo(0);
  m_nextX = m_nextY = 0;
  CLocalDB* db = GetStoreLocalDB();
  CString number = numIid ? numIid : "";
  if (db) {
    CString sql;
    sql.Format(itemState > 15 ? "select id,position,filepath,url from itemimg where num_iid='%s' order by position;"
                              : "select id,position,filepath from local_itemimg where num_iid='%s' order by position;",
               SqlEscape(number).GetString());
    CppSQLite3Table mains = db->UserGetTable(sql);
    for (int row = 0; row < mains.NumRows(); ++row) {
      mains.SetRow(row);
      int position = mains.GetIntField(1, 0);
      CString caption;
      caption.Format("主图%d", position);
      CString path = RowPicturePath(mains.GetStringField(2, ""), itemState, number, 0, mains.GetStringField(0, ""));
      // The main picture at position 0 gets no change button; later positions do.
      if (CGoodsColorPicView* cell = AddCell(position != 0, caption, path))
        cell->SetItemInfo(number, 0, itemState, position, "");
    }
    // Starts the property pictures on a fresh row unless the last one was just filled. Seven main
    // pictures leave m_nextX at 360 and m_nextY at 210, so the next row starts at 420; five have
    // already wrapped and add no blank row.
    if (m_nextX != 0) {
      m_nextX = 0;
      m_nextY += kCellHeight;
    }
    sql.Format(itemState > 15 ? "select id,position,filepath,properties from itempropimg where num_iid='%s';"
                              : "select id,position,filepath,properties from local_itempropimg where num_iid='%s';",
               SqlEscape(number).GetString());
    CppSQLite3Table props = db->UserGetTable(sql);
    for (int row = 0; row < props.NumRows(); ++row) {
      props.SetRow(row);
      CString properties = props.GetStringField(3, "");
      CString path = RowPicturePath(props.GetStringField(2, ""), itemState, number, 1, props.GetStringField(0, ""));
      if (CGoodsColorPicView* cell = AddCell(1, properties, path))
        cell->SetItemInfo(number, 1, itemState, props.GetIntField(1, 0), properties);
    }
  }
  // The range covers the rows of cells, so whole-row steps reach the last row.
  m_rows = m_nextY / kCellHeight + (m_nextX ? 1 : 0);
  // The page goes with the range: a page set while the range was empty was cut down to it.
  CRect client;
  GetClientRect(&client);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_PAGE, 0, m_rows * kCellHeight,
                  static_cast<UINT>(client.Height()), 0, 0};
  SetScrollInfo(SB_VERT, &info);
}

void CGoodsMulPicView::LoadCellPictures() {
  for (INT_PTR i = 0; i < m_cells.GetSize(); ++i) static_cast<CGoodsColorPicView*>(m_cells[i])->LoadOnce();
}

void CGoodsMulPicView::OnDestroy() {
  // Done while the cells still exist; once the system destroyed them as children, m_cells would
  // hold pointers to freed views.
  DestroyCells();
  CView::OnDestroy();
}

void CGoodsMulPicView::ScrollTo(int pos) {
  if (pos < 0) pos = 0;
  int delta = pos - m_scrollPos;
  if (delta != 0) {
    // ScrollWindow moves the child windows along with the content, so the cells need no
    // repositioning.
    ScrollWindow(0, -delta);
    m_scrollPos = pos;
  }
  if (m_hWnd) SetScrollPos(SB_VERT, m_scrollPos);
  LoadCellPictures();
}

void CGoodsMulPicView::LineUp() { ScrollTo(m_scrollPos < kCellHeight ? 0 : m_scrollPos - kCellHeight); }

void CGoodsMulPicView::LineDown() {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
  GetScrollInfo(SB_VERT, &info);
  int page = static_cast<int>(info.nPage);
  if (m_scrollPos + page + 1 >= info.nMax) return;
  // The last step is cut to end at the range. With nMax 630 and a page of 400, position 0 goes to
  // 210, then to 230, and the test above stops the next step. LineUp returns from 230 to 20 and
  // then to 0.
  ScrollTo(m_scrollPos + page + kCellHeight < info.nMax ? m_scrollPos + kCellHeight : info.nMax - page);
}

void CGoodsMulPicView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
  GetScrollInfo(SB_VERT, &info);
  switch (nSBCode) {
    case SB_LINEUP:
    case SB_PAGEUP:
      LineUp();
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      LineDown();
      break;
    case SB_THUMBTRACK: {
      int pos = static_cast<int>(nPos);
      if (pos > info.nMin && pos + static_cast<int>(info.nPage) <= info.nMax) ScrollTo(pos);
      break;
    }
    default:
      break;
  }
}

BOOL CGoodsMulPicView::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One message moves one row, however large zDelta is.
  if (zDelta > 0) LineUp();
  else if (zDelta < 0) LineDown();
  return TRUE;
}

void CGoodsMulPicView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // SIF_PAGE alone leaves the range and position as LoadPictures and ScrollTo set them.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(cy), 0, 0};
  SetScrollInfo(SB_VERT, &info);
}

BOOL CGoodsMulPicView::PreTranslateMessage(MSG* pMsg) {
  // Keys are taken before dispatch, so they can scroll the page while a child such as a cell's
  // button has the focus.
  if (pMsg->message == WM_KEYDOWN) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
    switch (pMsg->wParam) {
      case VK_UP:
        LineUp();
        return TRUE;
      case VK_DOWN:
        LineDown();
        return TRUE;
      case kKeyHome:
        ScrollTo(0);
        return TRUE;
      case kKeyEnd:
        GetScrollInfo(SB_VERT, &info);
        // When all rows fit, the difference can be negative; ScrollTo raises it to 0.
        ScrollTo(info.nMax - static_cast<int>(info.nPage));
        return TRUE;
      default:
        break;
    }
  }
  return CView::PreTranslateMessage(pMsg);
}
