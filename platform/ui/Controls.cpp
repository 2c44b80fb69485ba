/*
 * Carries out the control operations that need a structure filled in, a buffer sized or an answer
 * converted. Each one builds what its message reads or fills, sends it to its own window and
 * unpacks the reply, keeping nothing between calls. The structures and buffers are locals, which
 * is enough because SendMessage returns only once the control has answered. Combo and list box
 * texts share one two-message helper; the tree's methods pick the TVITEM fields that count through
 * its mask.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/InPlaceEdit.h"

namespace {

// A list entry's text, asked for as the list controls answer it: its length first, then the
// text into a buffer of that size (no text for an entry that is not there).
void GetEntryText(const CWnd& list, UINT lengthMessage, UINT textMessage, int i, CString& out) {
  int n = static_cast<int>(list.SendMessage(lengthMessage, static_cast<WPARAM>(i)));
  // A missing entry answers -1 (CB_ERR or LB_ERR); as 0 it yields an empty string instead of a
  // negative buffer size.
  if (n < 0) n = 0;
  char* buf = out.GetBufferSetLength(n);
  list.SendMessage(textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  out.ReleaseBuffer(n);
}

}  // namespace

void CComboBox::GetLBText(int i, CString& out) const { GetEntryText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, i, out); }

void CListBox::GetText(int i, CString& out) const { GetEntryText(*this, LB_GETTEXTLEN, LB_GETTEXT, i, out); }

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

// All fields are filled in, but only those named in mask count: with TVIF_TEXT alone, image, state
// and param are ignored.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = mask;
  ins.item.pszText = const_cast<LPSTR>(text);
  ins.item.iImage = image;
  ins.item.iSelectedImage = selectedImage;
  ins.item.state = state;
  ins.item.stateMask = stateMask;
  ins.item.lParam = param;
  return InsertItem(&ins);
}

// The buffer starts zeroed, so a failed read gives an empty string. A text is cut after 1023
// bytes, the last being the terminator.
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // Item texts are short; a generous buffer reads them whole.
  char buf[1024] = {0};
  TVITEM tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buf;
  tv.cchTextMax = sizeof(buf);
  GetItem(&tv);
  return CString(buf);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
  TVITEM tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = const_cast<LPSTR>(text);
  return SetItem(&tv);
}

// The zeroed structure makes a failed read return 0, the same as an item whose stored data is 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  GetItem(&tv);
  return static_cast<DWORD_PTR>(tv.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  tv.lParam = static_cast<LPARAM>(data);
  return SetItem(&tv);
}

// Only the bits set in mask change; the item's other state bits stay.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEM tv{};
  tv.mask = TVIF_STATE;
  tv.hItem = item;
  tv.state = state;
  tv.stateMask = mask;
  return SetItem(&tv);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  // The flags are handed back even when no item was hit, since they tell where the point fell.
  if (flags) *flags = info.flags;
  return item;
}

// The item's handle travels in the rectangle's own first bytes, where the answer is then written.
// So rect must not be null, and its contents mean nothing after FALSE.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

LONG CTabCtrl::InsertItem(int i, LPCSTR text) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(text);
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
  return UiEditFromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item))));
}

CEdit* CTreeCtrl::GetEditControl() const {
  return UiEditFromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}
