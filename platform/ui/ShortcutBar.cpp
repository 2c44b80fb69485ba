/*
 * A navigation bar whose buttons each select a window to show above them, and a pane that stacks
 * captioned sections and can serve as such a window. Both follow one pattern: a layout method
 * stores rectangles in the items and moves the child windows, and painting just reads those
 * rectangles, as does the bar's hit test. Any change to the items must therefore run the layout
 * again. Bar and pane own their item objects but keep plain pointers to the hosted windows.
 * Selection changes are announced to the bar's owner, which can refuse them.
 */
#include "platform/ui/ShortcutBar.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/StringTable.h"

namespace {

constexpr int kButtonHeight = 32;
constexpr int kIconRowHeight = 30;
constexpr int kPaneCaption = 24;
constexpr int kSectionCaption = 20;
constexpr COLORREF kButtonColour = RGB(226, 232, 242);
constexpr COLORREF kSelectedColour = RGB(255, 223, 150);
constexpr COLORREF kShortcutLineColour = RGB(170, 182, 204);

HFONT BarFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

IMPLEMENT_DYNAMIC(CXTPShortcutBar, CWnd)
IMPLEMENT_DYNAMIC(CXTPShortcutBarPane, CWnd)

// --- items ------------------------------------------------------------------------------------

void CXTPShortcutBarItem::SetCaption(LPCSTR lpszCaption) {
  m_strCaption = lpszCaption ? lpszCaption : "";
  if (m_pBar && m_pBar->GetSafeHwnd()) m_pBar->Invalidate();
}

BOOL CXTPShortcutBarItem::IsSelected() const { return m_pBar && m_pBar->GetSelectedItem() == this; }

void CXTPShortcutBarItem::SetExpanded(BOOL bExpanded) {
  m_bExpanded = bExpanded;
  // No window check is needed here, as Reposition returns at once while the bar has no window.
  if (m_pBar) m_pBar->Reposition();
}

// --- CXTPShortcutBar --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPShortcutBar, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXTPShortcutBar::CXTPShortcutBar() = default;
CXTPShortcutBar::~CXTPShortcutBar() = default;

BOOL CXTPShortcutBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  m_pOwner = pParentWnd;
  // WS_CLIPCHILDREN keeps the bar's background fill from painting over the hosted windows.
  return CWnd::Create(nullptr, "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

// The bar owns the new item; the returned pointer stays valid when more are added, because the
// vector holds pointers and not the items themselves. Adding does not select, so the window stays
// hidden until SelectItem picks it.
CXTPShortcutBarItem* CXTPShortcutBar::AddItem(UINT nID, CWnd* pWnd) {
  auto item = std::make_unique<CXTPShortcutBarItem>();
  item->m_nID = nID;
  item->m_pWnd = pWnd;
  item->m_pBar = this;
  // The caption comes from the string with the item's id, or failing that from the window's own
  // text. Only the part before the first line break is kept.
  if (!AfxLoadString(nID, item->m_strCaption) && pWnd && pWnd->GetSafeHwnd()) pWnd->GetWindowText(item->m_strCaption);
  int newline = item->m_strCaption.Find('\n');
  if (newline >= 0) item->m_strCaption = item->m_strCaption.Left(newline);
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->ShowWindow(SW_HIDE);
  CXTPShortcutBarItem* result = item.get();
  m_items.push_back(std::move(item));
  Reposition();
  return result;
}

CXTPShortcutBarItem* CXTPShortcutBar::FindItem(UINT nID) const {
  for (const auto& item : m_items) {
    if (item->m_nID == nID) return item.get();
  }
  return nullptr;
}

CXTPShortcutBarItem* CXTPShortcutBar::GetItem(int nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)].get() : nullptr;
}

LRESULT CXTPShortcutBar::Notify(UINT code, CXTPShortcutBarItem* pItem) {
  // Without an owner window the notification goes to the parent. If there is none either, the
  // result is 0, which SelectItem takes as consent.
  CWnd* owner = m_pOwner && m_pOwner->GetSafeHwnd() ? m_pOwner : GetParent();
  if (!owner) return 0;
  return owner->SendMessage(XTPWM_SHORTCUTBAR_NOTIFY, code, reinterpret_cast<LPARAM>(pItem));
}

// A null item is allowed and clears the selection, which hides the items' windows. The current
// item and items of another bar are ignored.
void CXTPShortcutBar::SelectItem(CXTPShortcutBarItem* pItem) {
  if (pItem == m_pSelected || (pItem && pItem->m_pBar != this)) return;
  // The owner is asked while the old selection still stands, and -1 keeps it. The second
  // notification comes after the layout, so the owner then finds the new window in place.
  if (Notify(XTP_SBN_SELECTION_CHANGING, pItem) == -1) return;
  m_pSelected = pItem;
  Reposition();
  Notify(XTP_SBN_SELECTION_CHANGED, pItem);
}

void CXTPShortcutBar::SetExpandedLinesCount(int nCount) {
  // The first nCount items become large buttons and the rest icons; 0 turns them all into icons,
  // and a count above the number of items makes them all large.
  for (int i = 0; i < GetItemCount(); ++i) m_items[static_cast<size_t>(i)]->m_bExpanded = i < nCount;
  Reposition();
}

// The selected item's window on top, the large buttons under it, the icon row at the bottom.
void CXTPShortcutBar::Reposition() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int expanded = 0;
  bool collapsed = false;
  for (const auto& item : m_items) {
    if (item->m_bExpanded) ++expanded;
    else collapsed = true;
  }
  int bottom = client.bottom;
  if (collapsed) {
    m_iconRow = CRect(client.left, bottom - kIconRowHeight, client.right, bottom);
    bottom = m_iconRow.top;
  } else {
    m_iconRow.SetRectEmpty();
  }
  // With a height of 400, three large buttons and an icon row, the row takes 370 to 400, the
  // buttons start at 370 - 96 = 274 and the selected window gets 0 to 274.
  int y = bottom - expanded * kButtonHeight;
  // In a very low bar the buttons would start above the top edge; the window's area then shrinks
  // to zero height instead of turning negative.
  int paneBottom = std::max<int>(client.top, y);
  int iconX = m_iconRow.right;
  for (const auto& item : m_items) {
    if (item->m_bExpanded) {
      item->m_rect = CRect(client.left, y, client.right, y + kButtonHeight);
      y += kButtonHeight;
    } else {
      // Icon cells are squares filled from the right, so the first collapsed item is the
      // rightmost: at width 200 it takes 170 to 200 and the next 140 to 170.
      iconX -= kIconRowHeight;
      item->m_rect = CRect(iconX, m_iconRow.top, iconX + kIconRowHeight, m_iconRow.bottom);
    }
    CWnd* wnd = item->m_pWnd;
    if (!wnd || !wnd->GetSafeHwnd()) continue;
    if (item.get() == m_pSelected) {
      CRect place(client.left, client.top, client.right, paneBottom);
      wnd->MoveWindow(&place);
      // Shows the window without activating it, so the focus stays where it is.
      wnd->ShowWindow(SW_SHOWNA);
    } else {
      wnd->ShowWindow(SW_HIDE);
    }
  }
  Invalidate();
}

void CXTPShortcutBar::OnSize(UINT, int, int) { Reposition(); }

void CXTPShortcutBar::OnLButtonDown(UINT, CPoint point) {
  for (const auto& item : m_items) {
    if (item->m_rect.PtInRect(point)) {
      SelectItem(item.get());
      return;
    }
  }
}

void CXTPShortcutBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kButtonColour);
  HGDIOBJ oldFont = dc.SelectObject(BarFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(20, 30, 50));
  for (const auto& item : m_items) {
    CRect r = item->m_rect;
    // An item that has not been laid out yet has an empty rectangle and is not drawn.
    if (r.IsRectEmpty()) continue;
    if (item.get() == m_pSelected) dc.FillSolidRect(&r, kSelectedColour);
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, kShortcutLineColour);
    HICON icon = m_images.GetImage(item->m_nID, item->m_bExpanded ? 24 : 16);
    int iconSize = item->m_bExpanded ? 24 : 16;
    if (icon) ::DrawIconEx(dc, r.left + (item->m_bExpanded ? 8 : (r.Width() - iconSize) / 2), r.top + (r.Height() - iconSize) / 2, icon, iconSize, iconSize, 0, nullptr, 0);
    if (!item->m_bExpanded) continue;
    CRect text = r;
    // With an icon the text starts at 40: 8 pixels of margin, 24 of icon and 8 of gap.
    text.left += icon ? 40 : 10;
    dc.DrawText(item->m_strCaption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  dc.SelectObject(oldFont);
}

// --- CXTPShortcutBarPane ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPShortcutBarPane, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXTPShortcutBarPane::CXTPShortcutBarPane() = default;
CXTPShortcutBarPane::~CXTPShortcutBarPane() = default;

BOOL CXTPShortcutBarPane::Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent) {
  m_strCaption = lpszCaption ? lpszCaption : "";
  if (!pParent || !pParent->GetSafeHwnd()) return FALSE;
  // Created with an empty rectangle and without WS_VISIBLE; the bar sizes and shows the pane once
  // it is the window of the selected item.
  return CWnd::Create(nullptr, m_strCaption, WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent, 0);
}

CXTPShortcutBarPaneItem* CXTPShortcutBarPane::AddItem(LPCSTR lpszCaption, CWnd* pWnd, int nHeight) {
  auto item = std::make_unique<CXTPShortcutBarPaneItem>();
  item->m_strCaption = lpszCaption ? lpszCaption : "";
  item->m_pWnd = pWnd;
  item->m_nMinHeight = std::max(0, nHeight);
  // The section's rectangle is in the pane's client coordinates, so the window must be a child of
  // the pane for MoveWindow to place it correctly.
  if (pWnd && pWnd->GetSafeHwnd() && GetSafeHwnd() && pWnd->GetParent() != this) ::SetParent(pWnd->GetSafeHwnd(), m_hWnd);
  CXTPShortcutBarPaneItem* result = item.get();
  m_items.push_back(std::move(item));
  RecalcLayout();
  return result;
}

CXTPShortcutBarPaneItem* CXTPShortcutBarPane::GetItem(int nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)].get() : nullptr;
}

// Each section is a caption with its minimum height below, and the last one also takes the spare
// room. With a height of 300 and minimums of 60 and 80, spare is 300 - 24 - 180 = 96: the first
// window gets 44 to 104, the second 124 to 300.
void CXTPShortcutBarPane::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int y = client.top + kPaneCaption;
  int fixed = 0;
  for (const auto& item : m_items) fixed += kSectionCaption + item->m_nMinHeight;
  // If the sections need more than the pane has, spare is 0 and the lower ones run past the bottom
  // edge.
  int spare = std::max(0, static_cast<int>(client.bottom) - y - fixed);
  for (size_t i = 0; i < m_items.size(); ++i) {
    CXTPShortcutBarPaneItem* item = m_items[i].get();
    item->m_caption = CRect(client.left, y, client.right, y + kSectionCaption);
    y += kSectionCaption;
    int height = item->m_nMinHeight + (i + 1 == m_items.size() ? spare : 0);
    item->m_rect = CRect(client.left, y, client.right, y + height);
    y += height;
    if (item->m_pWnd && item->m_pWnd->GetSafeHwnd()) {
      item->m_pWnd->MoveWindow(&item->m_rect);
      item->m_pWnd->ShowWindow(SW_SHOWNA);
    }
  }
  Invalidate();
}

void CXTPShortcutBarPane::OnSize(UINT, int, int) { RecalcLayout(); }

void CXTPShortcutBarPane::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(250, 251, 253));
  HGDIOBJ oldFont = dc.SelectObject(BarFont());
  dc.SetBkMode(TRANSPARENT);
  CRect caption(client.left, client.top, client.right, client.top + kPaneCaption);
  dc.FillSolidRect(&caption, RGB(92, 122, 170));
  dc.SetTextColor(RGB(255, 255, 255));
  CRect text = caption;
  text.left += 8;
  // Trim changes the string it is called on, so a copy is trimmed and the stored caption keeps its
  // spaces.
  CString title = m_strCaption;
  dc.DrawText(title.Trim(), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  dc.SetTextColor(RGB(30, 40, 70));
  for (const auto& item : m_items) {
    dc.FillSolidRect(&item->m_caption, kButtonColour);
    dc.FillSolidRect(item->m_caption.left, item->m_caption.bottom - 1, item->m_caption.Width(), 1, kShortcutLineColour);
    CRect t = item->m_caption;
    t.left += 8;
    dc.DrawText(item->m_strCaption, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  // The old font goes back in before the device context ends; the bar font is a stock object and
  // must not be deleted.
  dc.SelectObject(oldFont);
}
