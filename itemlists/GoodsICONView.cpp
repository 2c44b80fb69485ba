/*
 * Draws one item as a tile: the picture with price and state label over its top corners, and below
 * it a strip with check box and title. The fonts and the current tile are shared by all tiles, so
 * a click on one takes the mark from the other, whichever frame it lies in. The click changes the
 * tile first and then tells the frame, which has to be the parent of the tile's container.
 */
#include "itemlists/GoodsICONView.h"

#include "itemlists/ItemListMessages.h"
#include "platform/ui/Drawing.h"

CGoodsICONView* CGoodsICONView::s_pCurrent = nullptr;
CFont CGoodsICONView::s_smallFont;
CFont CGoodsICONView::s_largeFont;

IMPLEMENT_DYNCREATE(CGoodsICONView, CPicView)

BEGIN_MESSAGE_MAP(CGoodsICONView, CPicView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CGoodsICONView::CGoodsICONView() = default;

CGoodsICONView::~CGoodsICONView() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

void CGoodsICONView::PostNcDestroy() {
  // The window can go before the object does, so the shared pointer is cleared here and again in
  // the destructor for tiles that never had a window.
  if (s_pCurrent == this) s_pCurrent = nullptr;
  CPicView::PostNcDestroy();
}

int CGoodsICONView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPicView::OnCreate(lpCreateStruct) == -1) return -1;
  auto makeFont = [](CFont& font, int height) {
    // The fonts are static: the first tile creates them, and later tiles find a handle and skip
    // this.
    if (!font.GetSafeHandle()) font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  };
  makeFont(s_smallFont, 14);
  makeFont(s_largeFont, 28);
  return 0;
}

void CGoodsICONView::OnInitialUpdate() {
  CPicView::OnInitialUpdate();
  if (m_nClientHeight > kTextHeight) m_nClientHeight -= kTextHeight;
}

// The picture keeps the upper part; the texts take the 60 pixels below it.
void CGoodsICONView::OnSize(UINT nType, int cx, int cy) {
  CPicView::OnSize(nType, cx, cy > kTextHeight ? cy - kTextHeight : cy);
}

void CGoodsICONView::SetPrice(LPCSTR price) { m_strPrice.Format("￥%s", price ? price : ""); }

void CGoodsICONView::SetState(int itemState) {
  m_nItemState = itemState;
  m_strLabel = "在线出售";
}

void CGoodsICONView::SetChecked(int checked) {
  m_bChecked = checked;
  if (m_hWnd) Invalidate();
}

void CGoodsICONView::SetCurrent(int current) {
  m_bCurrent = current;
  if (m_hWnd) Invalidate();
}

void CGoodsICONView::LoadPictureOnce() {
  if (m_bPictureLoaded) return;
  // Set before the load, so a picture that fails to load is not tried again at each call. The path
  // must be in place by then.
  m_bPictureLoaded = 1;
  LoadFile(m_strPicturePath);
}

void CGoodsICONView::SetTileRect(const CRect& rc) {
  m_rcTile = rc;
  if (m_hWnd) MoveWindow(rc, TRUE);
}

void CGoodsICONView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  int y = rc.bottom - kTextHeight;
  CPicView::OnDraw(pDC);
  if (m_bCurrent) pDC->SetTextColor(0xFF0000);
  pDC->SetBkMode(TRANSPARENT);
  // Keeps the font that was selected on entry. In the branch without a picture the second
  // SelectObject returns the large font, which must not overwrite it.
  CFont* old = nullptr;
  if (!m_pPicture) {
    old = pDC->SelectObject(&s_largeFont);
    CRect empty((rc.left + rc.right) / 3, (rc.top + rc.bottom) / 3, rc.right, rc.bottom);
    pDC->DrawText("空图", &empty, DT_LEFT | DT_TOP | DT_SINGLELINE);
    pDC->SelectObject(&s_smallFont);
  } else {
    old = pDC->SelectObject(&s_smallFont);
  }
  CRect price(rc.left, rc.top, rc.left + 60, rc.top + 15);
  pDC->DrawText(m_strPrice, &price, DT_LEFT | DT_SINGLELINE);
  CRect label(rc.right - 60, rc.top, rc.right - 1, rc.top + 15);
  pDC->DrawText(m_strLabel, &label, DT_RIGHT | DT_SINGLELINE);
  CRect check(rc.left + 1, y, rc.left + 15, y + 15);
  ::DrawFrameControl(pDC->GetSafeHdc(), &check, DFC_BUTTON, DFCS_BUTTONCHECK | (m_bChecked ? DFCS_CHECKED : 0));
  CRect title(rc.left + 15, y, rc.right - 1, rc.bottom - 1);
  pDC->DrawText(m_strTitle, &title, DT_LEFT | DT_WORDBREAK);
  if (old) pDC->SelectObject(old);
}

void CGoodsICONView::OnLButtonUp(UINT nFlags, CPoint point) {
  // The old tile is unmarked before the pointer moves on, as nothing else would lead back to it.
  if (s_pCurrent && s_pCurrent != this) s_pCurrent->SetCurrent(0);
  s_pCurrent = this;
  m_bCurrent = 1;
  CRect rc;
  GetClientRect(&rc);
  // Matches the box OnDraw paints in the top left corner of the text strip: in a client area 150
  // high, x from 0 to 15 and y from 90 to 105.
  if (point.x >= 0 && point.x <= 15 && point.y >= rc.bottom - kTextHeight && point.y <= rc.bottom - 45)
    m_bChecked = !m_bChecked;
  Invalidate();
  // Comes last, so the owner already finds the new current tile and check state.
  NotifyFrame(WM_GOODS_FOCUSITEM);
}

void CGoodsICONView::OnLButtonDblClk(UINT, CPoint) { NotifyFrame(WM_GOODS_OPENDETAIL); }

// The frame that holds the container hears of it and forwards it to its owner frame.
void CGoodsICONView::NotifyFrame(UINT message) {
  CWnd* container = GetParent();
  CWnd* frame = container ? container->GetParent() : nullptr;
  // The key goes as a pointer into this tile; a receiver that needs it later has to copy it.
  if (frame) frame->SendMessage(message, reinterpret_cast<WPARAM>(&m_key), m_nItemState);
}
