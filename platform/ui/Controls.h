// MFC's wrappers of the common controls: each is a CWnd whose operations are the control's
// messages.
#pragma once

#include "platform/ui/GdiObject.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Wnd.h"

// A label showing text or an icon. Like the other wrappers here it adds no data members to CWnd:
// the window holds the state.
class CStatic : public CWnd {
 public:
  // Labels created without an id all share 0xffff, so one that must be found by its id needs its
  // own.
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff) {
    return CWnd::Create("Static", text, style, rect, parent, id);
  }
  // Returns the icon shown before; neither that one nor the new one is destroyed here.
  HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
};

// Push buttons, check boxes and radio buttons are all this class; the BS_ type in the style's low
// bits tells them apart.
class CButton : public CWnd {
 public:
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Button", text, style, rect, parent, id);
  }
  // 0 is unchecked, 1 checked and 2 the third state of a three-state box, so a test for nonzero
  // takes 2 for checked as well.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // The icon shown beside the text (the caller keeps it); the previous one.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
  // The button's own styles lie in the low 16 bits, the general WS_ ones above: 0x50010009 gives
  // 0x0009, a BS_AUTORADIOBUTTON.
  UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

// A text field. It is created empty; its text is set and read through CWnd's window text.
class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Edit", "", style, rect, parent, id);
  }
  void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)); }
  void SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
  // Positions count from 0 and end is exclusive: (0, -1) selects the whole text, (2, 5) three
  // characters starting at the third.
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  // With nothing selected the text goes in at the caret. The 0 asks for a replacement that cannot
  // be undone.
  void ReplaceSel(LPCSTR text) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
};

// A box with a list of entries, addressed by index from 0. Failures come back as the negative
// CB_ERR, so check a result before using it as an index.
class CComboBox : public CWnd {
 public:
  // The rectangle's height is meant for the box with its list dropped; the closed box takes its
  // own height from the font.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ComboBox", "", style, rect, parent, id);
  }
  // Returns where the entry landed. In a sorted box that need not be the end, so give this index,
  // not the count, to SetItemData.
  int AddString(LPCSTR s) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  // Index -1 appends. The entry goes exactly where asked, even in a sorted box.
  int InsertString(int i, LPCSTR s) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  // Later entries move down by one: after deleting 1 the former entry 2 is 1. A loop that deletes
  // should therefore run from the end.
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // -1 clears the selection; the answer is then CB_ERR too, although nothing failed.
  int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
  void GetLBText(int i, CString& out) const;
  int SetItemData(int i, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
  }
  // A bad index yields CB_ERR widened to all bits set, which looks the same as a stored -1.
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i))); }
  // Matches the whole entry, ignoring case. The search begins after start and wraps round, so -1
  // covers the list from its first entry.
  int FindStringExact(int start, LPCSTR s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
  // Finds an entry as FindString does and selects it; with no match the selection stays as it was.
  int SelectString(int start, LPCSTR s) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
  // Matches beginnings: "ab" finds "abc". Use FindStringExact where one entry may be the start of
  // another.
  int FindString(int start, LPCSTR s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
  // The dropped list's minimum width (never narrower than the box); the width it gets.
  int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
  int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};

// A list whose entries are addressed by index from 0. The operations mirror the combo box's, with
// LB_ messages and LB_ERR for failure, and add selecting several entries.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ListBox", "", style, rect, parent, id);
  }
  // As in the combo box, a sorted list may place the entry before the end, so keep the returned
  // index.
  int AddString(LPCSTR s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  int InsertString(int i, LPCSTR s) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  // Meant for single-selection lists; where several entries can be selected, ask GetSel for each
  // index.
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i))); }
  int GetSel(int i) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(i))); }
  // Here the message wants the flag in wParam and the index in lParam, the reverse of the
  // neighbouring calls. Index -1 applies the flag to all entries. For multiple-selection lists
  // only.
  int SetSel(int i, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), i)); }
  // A single-selection list answers LB_ERR rather than 0 or 1.
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  void GetText(int i, CString& out) const;
  int SetItemData(int i, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
  }
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i))); }
  int FindString(int start, LPCSTR s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
  int FindStringExact(int start, LPCSTR s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
  int SelectString(int start, LPCSTR s) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s)));
  }
};

// A progress bar: a position between two limits, moved directly, by an offset or by a fixed step.
class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
  }
  // Both limits are packed into one 32-bit value, 16 bits each: (0, 100) is sent as 0x00640000. A
  // limit of 70000 would already have become 4464 as a short, so larger ranges need SetRange32.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  // Both limits are read from the structure. TRUE only selects which of them the message also
  // returns, and that is not used here.
  void GetRange(int& lower, int& upper) const {
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow;
    upper = r.iHigh;
  }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Returns the position before the change, as OffsetPos and StepIt do; call GetPos for the new
  // one.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
  // Sets how far each StepIt moves and returns the former step.
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

// A tree of items, each named by a handle instead of an index. Reading and changing an item goes
// through a TVITEM whose mask says which fields count; moving about the tree goes through
// GetNextItem.
class CTreeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, "", style, rect, parent, id);
  }
  // Both other overloads end here: the short one calls the one with all fields, which fills the
  // structure this one sends. Returns NULL when nothing was inserted.
  HTREEITEM InsertItem(LPTVINSERTSTRUCT ins) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(ins)));
  }
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM param, HTREEITEM parent, HTREEITEM after);
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // TVI_ROOT stands for the whole tree, so deleting it removes every item; handles kept from
  // before are then invalid.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  // The one message behind the walking methods below; code names the relation, and NULL means
  // there is no such item.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // The first top-level item. To visit the whole tree, start here, descend with GetChildItem and
  // go on with GetNextSiblingItem until each returns NULL.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  // Looks for a real child, so an item merely marked as having children (cChildren) but still
  // empty answers FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  // The caller sets hItem and mask first. To read text it also supplies the buffer in pszText and
  // its size in cchTextMax.
  BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  // This message takes the item itself in wParam and the wanted bits in lParam, with no TVITEM.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
  }
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  // Check boxes are state images 1 (unchecked) and 2 (checked).
  BOOL GetCheck(HTREEITEM item) const { return ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
  // The image number sits in bits 12 to 15: checked is 0x2000, unchecked 0x1000. GetCheck turns
  // 0x2000 into 2, then 1, hence TRUE; an item without a state image wraps below zero and reads as
  // unchecked. The mask leaves the selected and expanded bits alone.
  BOOL SetCheck(HTREEITEM item, BOOL check = TRUE) {
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
  }
  HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
  // The caller fills in pt, in the tree's client coordinates; flags and hItem are filled in by the
  // answer.
  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // textOnly limits the rectangle to the label; otherwise it spans the whole row. FALSE when the
  // item is not visible, for instance under a collapsed parent.
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SortChildren(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item))); }
  // The image list shown beside the items (TVSIL_NORMAL; items name their images by index).
  // Returns the list's previous handle.
  HIMAGELIST SetImageList(CImageList* list, int type) {
    // A null list takes the images away. Only the handle is passed, so the CImageList stays the
    // caller's and must live as long as the tree shows it.
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(type),
                                                    reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
  }
  HIMAGELIST GetImageList(int type) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(type)));
  }
  // Label editing (TVS_EDITLABELS, which may be switched on and off at run time): starts
  // editing the item's label (selecting it) and returns the editor, NULL when the style is off,
  // the item unknown or the parent refused; the editor of the running edit; ends the running
  // edit (cancel: without its text).
  CEdit* EditLabel(HTREEITEM item);
  CEdit* GetEditControl() const;
  BOOL EndEditLabelNow(BOOL cancel) { return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(cancel))); }
};

// A row of tabs addressed by index from 0. It shows no pages itself: the owner places and switches
// them.
class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, "", style, rect, parent, id);
  }
  // Returns the new tab's index, or -1 on failure. Tabs from i onwards move up by one.
  LONG InsertItem(int i, LPCSTR text);
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Returns the previously selected tab. The parent gets no TCN_SELCHANGE for this call, so the
  // caller switches the page itself.
  int SetCurSel(int i) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(i))); }
  BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(i))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  // Works on rect in place: FALSE turns the control's rectangle into the area left for a page,
  // TRUE turns a page area into the control rectangle it needs.
  void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect)); }
  // The width of fixed-width tabs (TCS_FIXEDWIDTH); the old size.
  CSize SetItemSize(CSize size) {
    // Width goes in the low word and height in the high one, and the old size comes back the same
    // way: 80 by 24 is 0x00180050.
    LRESULT old = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
    return CSize(LOWORD(old), HIWORD(old));
  }
  // No tab is narrower (-1: the default); the old minimum.
  int SetMinTabWidth(int width) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, width)); }
  // The caller's mask chooses what is read; for text it also supplies a buffer and its size.
  BOOL GetItem(int i, TCITEM* item) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int i, TCITEM* item) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
  }
};
