/*
 * Turns MFC-style calls on a list view into LVM_ messages sent to the control's own window, so
 * rows, columns and states live behind that window and the object itself adds no fields. Inputs
 * travel in a zeroed LVITEM, LVCOLUMN or RECT on the stack, which works because SendMessage
 * returns only after the handler has run. Selected rows are walked by GetFirstSelectedItemPosition
 * and then GetNextSelectedItem until the position is null.
 */
#include "platform/ui/ListCtrl.h"

#include <vector>

#include "platform/ui/InPlaceEdit.h"

int CListCtrl::InsertColumn(int nCol, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN col{};
  // A negative width or subItem leaves its mask bit out, so the -1 in that field is ignored and
  // the list uses its default.
  col.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
  col.fmt = format;
  col.cx = width;
  col.pszText = const_cast<LPSTR>(heading);
  col.iSubItem = subItem;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, nCol, reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::GetColumnCount() const {
  int n = 0;
  LVCOLUMN col{};
  col.mask = LVCF_WIDTH;
  while (SendMessage(LVM_GETCOLUMN, n, reinterpret_cast<LPARAM>(&col))) ++n;
  return n;
}

int CListCtrl::InsertItem(int nItem, LPCSTR text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(text);
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR text) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, nItem, reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grown until the text fits, as MFC does.
  for (int size = 256;; size *= 4) {
    std::vector<char> buffer(static_cast<size_t>(size));
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = buffer.data();
    item.cchTextMax = size;
    int n = static_cast<int>(SendMessage(LVM_GETITEMTEXT, nItem, reinterpret_cast<LPARAM>(&item)));
    // With size 256, 254 characters are accepted; 255 would fill the buffer and might be cut, so
    // the loop retries with 1024.
    if (n < size - 1) return CString(buffer.data(), n);
  }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR data) {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // Zero means either an unknown row or a stored zero.
  return SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT state, UINT mask) {
  LVITEM item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(&item)));
}

// A position is the row plus one.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int row = GetNextItem(-1, LVNI_SELECTED);
  // Row 0 becomes position 1, which leaves null free to mean the end.
  return row < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(row) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Position 3 returns row 2; if row 5 is selected next, pos becomes 6. Deleting rows during the
  // walk shifts what pos refers to.
  int row = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  int next = GetNextItem(row, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
  return row;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT rect, UINT code) const {
  if (!rect) return FALSE;
  // The code goes in through left, which the answer then overwrites.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int area, CRect& rect) const {
  // Here top carries the sub-item and left the area, both replaced by the result.
  rect.top = nSubItem;
  rect.left = area;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, nItem, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect))));
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The flags are filled on a miss too, telling where the point fell.
  if (flags) *flags = info.flags;
  return row;
}

CEdit* CListCtrl::EditLabel(int nItem) {
  return UiEditFromHandle(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(nItem))));
}

CEdit* CListCtrl::GetEditControl() const {
  return UiEditFromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)));
}
