/*
 * Holds the ordered tab items and the selected one, and repeats each change to the tab window by
 * message, so that an index means the same tab on both sides. A user's pick arrives in WindowProc
 * as an event and runs through SetSelectedItem to SelectItem, which asks the parent, switches the
 * page windows and reports the change. Items reach their manager through a back pointer, and the
 * manager reaches the window through virtual hooks.
 */
#include "platform/ui/TabControl.h"

#include <algorithm>

#include "platform/ui/ControlFaces.h"

// --- items -------------------------------------------------------------------------------

int CXTPTabManagerItem::GetIndex() const {
  if (!m_pManager) return -1;
  const auto& items = m_pManager->m_items;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void CXTPTabManagerItem::SetCaption(LPCSTR lpszCaption) {
  m_strCaption = lpszCaption ? lpszCaption : "";
  if (m_pManager) m_pManager->OnItemCaptionChanged(this);
}

BOOL CXTPTabManagerItem::IsSelected() const { return m_pManager && m_pManager->m_pSelected == this; }

void CXTPTabManagerItem::Select() {
  if (m_pManager) m_pManager->SetSelectedItem(this);
}

void CXTPTabManagerItem::Remove() {
  // This frees the item itself, so the caller's pointer is dead on return.
  if (m_pManager) m_pManager->DeleteItem(GetIndex());
}

// --- manager -----------------------------------------------------------------------------

CXTPTabManager::~CXTPTabManager() {
  // The items are freed without OnItemRemoved: the derived control is already destroyed here, and
  // the hook is pure virtual in this class.
  for (CXTPTabManagerItem* item : m_items) delete item;
}

CXTPTabManagerItem* CXTPTabManager::GetItem(int nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)] : nullptr;
}

CXTPTabManagerItem* CXTPTabManager::FindItem(HWND hWnd) const {
  if (!hWnd) return nullptr;
  for (CXTPTabManagerItem* item : m_items) {
    if (item->m_hWnd == hWnd) return item;
  }
  return nullptr;
}

void CXTPTabManager::SetCurSel(int nIndex) {
  if (CXTPTabManagerItem* item = GetItem(nIndex)) SetSelectedItem(item);
}

void CXTPTabManager::SetSelectedItem(CXTPTabManagerItem* pItem) {
  // Picking the tab that is already selected stops here, so the parent hears nothing.
  if (!pItem || pItem == m_pSelected || pItem->m_pManager != this) return;
  SelectItem(pItem, TRUE);
}

void CXTPTabManager::OnNavigateButtonClick(UINT nID) {
  if (nID != xtpTabNavigateButtonClose || !m_pSelected) return;
  int index = m_pSelected->GetIndex();
  DeleteItem(index);
  // The seller closed the tab: the neighbour is selected as a click would select it.
  if (!m_pSelected && GetItemCount() > 0) SetSelectedItem(GetItem(std::min(index, GetItemCount() - 1)));
}

void CXTPTabManager::DeleteItem(int nItem) {
  CXTPTabManagerItem* item = GetItem(nItem);
  if (!item) return;
  m_items.erase(m_items.begin() + nItem);
  bool wasSelected = item == m_pSelected;
  // Cleared before the neighbour is selected, or SelectItem would read the freed item as the old
  // one. With three tabs, deleting selected tab 2 selects min(2, 1) = 1, the new last; deleting
  // selected tab 1 selects the tab that moved into its place.
  if (wasSelected) m_pSelected = nullptr;
  OnItemRemoved(nItem, item);
  delete item;
  // The program removed the selected tab: its neighbour takes its place without notice.
  if (wasSelected && GetItemCount() > 0) SelectItem(GetItem(std::min(nItem, GetItemCount() - 1)), FALSE);
}

void CXTPTabManager::DeleteAllItems() {
  // Working from the back, the count after the pop is the index the removed tab had. No neighbour
  // is selected on the way, so no other page flashes up.
  while (GetItemCount() > 0) {
    CXTPTabManagerItem* item = m_items.back();
    m_items.pop_back();
    if (item == m_pSelected) m_pSelected = nullptr;
    OnItemRemoved(GetItemCount(), item);
    delete item;
  }
}

// --- control -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPTabControl, CWnd)

BEGIN_MESSAGE_MAP(CXTPTabControl, CWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CXTPTabControl::CXTPTabControl() = default;

CXTPTabControl::~CXTPTabControl() = default;

BOOL CXTPTabControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TABCONTROL, "", dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

CXTPTabManagerItem* CXTPTabControl::InsertItem(int nItem, LPCSTR lpszItem, HWND hwndChild, int) {
  auto* item = new CXTPTabManagerItem;
  item->m_strCaption = lpszItem ? lpszItem : "";
  item->m_hWnd = hwndChild;
  item->m_pManager = this;
  int n = GetItemCount();
  // With three tabs, -1 or 7 gives 3, the end; 3 itself is also an append.
  int at = nItem < 0 || nItem > n ? n : nItem;
  m_items.insert(m_items.begin() + at, item);
  TCITEM tc{};
  tc.mask = TCIF_TEXT;
  tc.pszText = const_cast<LPSTR>(item->m_strCaption.GetString());
  if (m_hWnd) SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&tc));
  // The first tab is selected directly, without asking or telling the parent. Later tabs keep
  // their windows hidden until they are picked.
  if (!m_pSelected) {
    m_pSelected = item;
    PlacePage(item);
  } else if (hwndChild) {
    ::ShowWindow(hwndChild, SW_HIDE);
  }
  return item;
}

void CXTPTabControl::SetSelectedItemSilently(CXTPTabManagerItem* pItem) {
  if (pItem && pItem != m_pSelected && pItem->m_pManager == this) SelectItem(pItem, FALSE);
}

BOOL CXTPTabControl::SelectItem(CXTPTabManagerItem* pItem, BOOL bNotify) {
  // Asked only when a tab is left: with none selected there is nothing to keep.
  if (bNotify && m_pSelected && UiNotifyParent(m_hWnd, TCN_SELCHANGING)) return FALSE;
  CXTPTabManagerItem* old = m_pSelected;
  // Changed between the two notifications: a parent that reads the selection sees the old tab
  // during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  m_pSelected = pItem;
  SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(pItem->GetIndex()));
  PlacePage(pItem);
  // Two tabs may share one window, which must then stay visible.
  if (old && old->m_hWnd && old->m_hWnd != pItem->m_hWnd) ::ShowWindow(old->m_hWnd, SW_HIDE);
  if (bNotify) UiNotifyParent(m_hWnd, TCN_SELCHANGE);
  return TRUE;
}

void CXTPTabControl::ShowNavigateButtons(BOOL bScroll, BOOL bClose) {
  SendMessage(UIM_TABBUTTONS, (bScroll ? kTabScrollButtons : 0) | (bClose ? kTabCloseButton : 0));
}

void CXTPTabControl::GetPageRect(LPRECT lpRect) const {
  GetClientRect(lpRect);
  // FALSE turns the client area into the page: 200 by 100 with tabs 24 high gives left 2, top 24,
  // right 198, bottom 98.
  SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(lpRect));
}

void CXTPTabControl::PlacePage(CXTPTabManagerItem* pItem) {
  if (!pItem || !pItem->m_hWnd || !m_hWnd) return;
  CRect page;
  GetPageRect(&page);
  // A control not sized yet has no page: the window waits at no size for the first WM_SIZE.
  ::MoveWindow(pItem->m_hWnd, page.left, page.top, std::max(0, page.Width()), std::max(0, page.Height()), TRUE);
  ::ShowWindow(pItem->m_hWnd, SW_SHOW);
}

void CXTPTabControl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Only the selected page follows the new size; the others are placed when SelectItem shows them.
  PlacePage(m_pSelected);
}

void CXTPTabControl::OnItemCaptionChanged(CXTPTabManagerItem* pItem) {
  if (!m_hWnd) return;
  TCITEM tc{};
  // Only the text is marked as valid, so the tab's other data in the window stays as it was.
  tc.mask = TCIF_TEXT;
  tc.pszText = const_cast<LPSTR>(pItem->m_strCaption.GetString());
  SendMessage(TCM_SETITEM, static_cast<WPARAM>(pItem->GetIndex()), reinterpret_cast<LPARAM>(&tc));
}

// The index is passed in because the item has already left the list and GetIndex would give -1.
// The page window is hidden, not destroyed.
void CXTPTabControl::OnItemRemoved(int nIndex, CXTPTabManagerItem* pItem) {
  if (pItem->m_hWnd) ::ShowWindow(pItem->m_hWnd, SW_HIDE);
  if (m_hWnd) SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nIndex));
}

LRESULT CXTPTabControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // What the seller does to the tabs goes through the overridable selection and buttons.
  if (message == UIM_CONTROLEVENT) {
    // The event is posted, so its index may be out of range by now; GetItem then gives null, which
    // SetSelectedItem ignores.
    if (static_cast<UINT>(wParam) == static_cast<UINT>(TCN_SELCHANGING)) SetSelectedItem(GetItem(static_cast<int>(lParam)));
    else if (static_cast<UINT>(wParam) == kTabNavigateEvent) OnNavigateButtonClick(static_cast<UINT>(lParam));
    // Not handed on to the base class, since the plain tab control answers the same event by
    // asking the parent itself.
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
