// The property grid's list of rows: laid out, painted and hit-tested on the grid's own thread
// (the program's value drawing runs here, into the picture the painted face shows), with an
// in-place "Edit" or "ComboBox" child over the selected item's value.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/ScrollBar.h"

namespace {

constexpr int kIndent = 14;          // the gutter, and one step of indentation
// Each column keeps at least 30 pixels, the 14-pixel gutter plus 16; GetDividerPos enforces it.
constexpr int kMinColumn = kIndent + 16;
constexpr int kDividerSlack = 3;     // how near the divider a press starts dragging it
constexpr int kListDropHeight = 200;
constexpr UINT kEditId = 100;
constexpr UINT kListId = 101;
constexpr int kWheelStep = 3;

constexpr UINT kVkPrior = 0x21;
constexpr UINT kVkNext = 0x22;
constexpr UINT kVkEnd = 0x23;
constexpr UINT kVkHome = 0x24;
constexpr UINT kVkAdd = 0x6B;
constexpr UINT kVkSubtract = 0x6D;
constexpr UINT kVkF2 = 0x71;

COLORREF LineColour() { return ::GetSysColor(COLOR_3DFACE); }

// The selected row of a list without the focus: the highlight faded into the window colour.
COLORREF InactiveSelection() {
  COLORREF h = ::GetSysColor(COLOR_HIGHLIGHT), w = ::GetSysColor(COLOR_WINDOW);
  // Each colour channel is three parts highlight to seven parts window, in whole numbers: 0 over
  // 255 gives (0 + 1785) / 10 = 178.
  auto mix = [](int a, int b) { return (a * 3 + b * 7) / 10; };
  return RGB(mix(GetRValue(h), GetRValue(w)), mix(GetGValue(h), GetGValue(w)), mix(GetBValue(h), GetBValue(w)));
}

// Walks up the parent links from the item, so it also answers true for the item itself and false
// for a null item. Folding and removing use it to see whether a remembered item lies in the
// affected subtree.
bool IsAncestorOrSelf(const CXTPPropertyGridItem* ancestor, const CXTPPropertyGridItem* item) {
  for (const CXTPPropertyGridItem* p = item; p; p = p->GetParentItem()) {
    if (p == ancestor) return true;
  }
  return false;
}

// Indentation of an item's caption: one step per parent that is not a category.
int Level(const CXTPPropertyGridItem* item) {
  // An item directly under a category has level 0, and a child of that item has level 1.
  int level = 0;
  for (const CXTPPropertyGridItem* p = item->GetParentItem(); p; p = p->GetParentItem()) {
    if (!p->IsCategory()) ++level;
  }
  return level;
}

}  // namespace

CXTPPropertyGridView::~CXTPPropertyGridView() {
  // Just the bold font was created by the view. m_hFont belongs to the parent window or is a stock
  // font, so it must not be deleted here.
  if (m_hBoldFont) ::DeleteObject(m_hBoldFont);
}

// Picks the fonts and measures the row height once; a set m_hBoldFont marks the work as done. The
// normal font comes from the parent of the whole grid, or from the system when that window names
// none.
void CXTPPropertyGridView::EnsureFonts() {
  if (m_hBoldFont) return;
  HWND parent = m_pGrid->GetSafeHwnd() ? ::GetParent(m_pGrid->GetSafeHwnd()) : nullptr;
  m_hFont = parent ? reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
  if (!m_hFont) m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONT lf{};
  ::GetObject(m_hFont, sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  m_hBoldFont = ::CreateFontIndirect(&lf);
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SelectObject(dc, m_hFont);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::DeleteDC(dc);
  // The row is the text height plus 6 pixels, but at least 18: a 13-pixel font gives 19, a
  // 10-pixel font gives 18.
  m_nItemHeight = std::max(18, static_cast<int>(tm.tmHeight) + 6);
}

// --- rows ---------------------------------------------------------------------------------------

int CXTPPropertyGridView::RowHeight(const CXTPPropertyGridItem* item) const {
  if (m_pGrid->IsVariableItemsHeight() && item->m_nHeight > 0) return item->m_nHeight;
  return m_nItemHeight;
}

// Appends the item and then, depth first, the children of expanded items. y is the running top in
// unscrolled list coordinates, shared by the whole recursion, so rows come out in ascending order
// without gaps. The sort works on a copy of the child list, which leaves the item's own order as
// it was added; children with equal captions keep that order too.
void CXTPPropertyGridView::AddRows(std::vector<Row>& rows, CXTPPropertyGridItem* item, int& y, bool sorted) {
  int height = RowHeight(item);
  rows.push_back({item, y, height});
  y += height;
  if (!item->m_bExpanded) return;
  std::vector<CXTPPropertyGridItem*> children = item->m_children.m_items;
  if (sorted) {
    std::stable_sort(children.begin(), children.end(), [](const auto* a, const auto* b) {
      return std::strcmp(a->m_strCaption.GetString(), b->m_strCaption.GetString()) < 0;
    });
  }
  for (CXTPPropertyGridItem* child : children) AddRows(rows, child, y, sorted);
}

// Rebuilds the cached rows when m_rowsValid is off, and sets m_nTotalHeight along with them. The
// result refers to the cache itself and its rows hold plain item pointers, so don't keep it across
// a call that can run program code or change the items.
const std::vector<CXTPPropertyGridView::Row>& CXTPPropertyGridView::Rows() {
  if (m_rowsValid) return m_rows;
  m_rows.clear();
  int y = 0;
  XTPPropertyGridSortOrder sort = m_pGrid->GetPropertySort();
  const std::vector<CXTPPropertyGridItem*>& top = m_pGrid->m_top.m_items;
  if (sort == xtpGridSortAlphabetical) {
    // No category rows: their items, all sorted together.
    std::vector<CXTPPropertyGridItem*> items;
    // The children of a top-level category are taken whether or not the category is expanded,
    // since it has no row here that could be unfolded.
    for (CXTPPropertyGridItem* item : top) {
      if (!item->m_bCategory) items.push_back(item);
      else items.insert(items.end(), item->m_children.m_items.begin(), item->m_children.m_items.end());
    }
    std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
      return std::strcmp(a->m_strCaption.GetString(), b->m_strCaption.GetString()) < 0;
    });
    for (CXTPPropertyGridItem* item : items) AddRows(m_rows, item, y, true);
  } else {
    // Top-level rows stay in the order they were added; the sort flag affects the children alone.
    for (CXTPPropertyGridItem* item : top) AddRows(m_rows, item, y, sort == xtpGridSortCategorized);
  }
  m_nTotalHeight = y;
  m_rowsValid = true;
  return m_rows;
}

int CXTPPropertyGridView::GetCount() { return static_cast<int>(Rows().size()); }

CXTPPropertyGridItem* CXTPPropertyGridView::GetItem(int row) {
  const std::vector<Row>& rows = Rows();
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].item : nullptr;
}

// Gives -1 for an item without a row now, such as one under a folded parent. RowRect,
// EnsureVisible and GetItem accept that value.
int CXTPPropertyGridView::RowOf(const CXTPPropertyGridItem* item) {
  const std::vector<Row>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].item == item) return static_cast<int>(i);
  }
  return -1;
}

// Turns a row's list position into client coordinates by subtracting the scroll offset. The result
// may lie partly or wholly outside the client area; an invalid row gives an empty rectangle.
CRect CXTPPropertyGridView::RowRect(int row) {
  const std::vector<Row>& rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return CRect();
  CRect client;
  GetClientRect(&client);
  const Row& r = rows[static_cast<size_t>(row)];
  return CRect(0, r.top - m_nScroll, client.right, r.top - m_nScroll + r.height);
}

// Points outside the client area are refused first, so a row that is scrolled out of sight can't
// be hit. With a scroll offset of 40, y = 15 becomes 55 and finds the row covering 40 to 59; a
// row's bottom edge already belongs to the next one.
CXTPPropertyGridItem* CXTPPropertyGridView::ItemFromPoint(CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return nullptr;
  int y = point.y + m_nScroll;
  for (const Row& r : Rows()) {
    if (y >= r.top && y < r.top + r.height) return r.item;
  }
  return nullptr;
}

int CXTPPropertyGridView::GetDividerPos() const {
  CRect client;
  GetClientRect(&client);
  int x = static_cast<int>(client.Width() * m_pGrid->GetViewDivider());
  // In a list 300 pixels wide, a fraction of 0.5 gives 150 and 0.02 gives 30 instead of 6. When
  // the list is too narrow for two minimum columns, the caption column's minimum wins: a width of
  // 50 still gives 30.
  return std::max(kMinColumn, std::min(x, client.Width() - kMinColumn));
}

// The 9-pixel box starts at x = 2 for categories and level 0, and at 16 for level 1. It is centred
// in the normal row height, so in a taller row it stays beside the caption at the top. Painting
// and clicking both use this rectangle.
CRect CXTPPropertyGridView::ExpandBox(const Row& row) const {
  int x = row.item->m_bCategory ? 2 : Level(row.item) * kIndent + 2;
  int top = row.top - m_nScroll + (std::min(row.height, m_nItemHeight) - 9) / 2;
  return CRect(x, top, x + 9, top + 9);
}

// Searches the whole tree, folded items included, with a list of its own instead of recursion. The
// pointer asked about is compared but not dereferenced, so the question may be put for an item
// that has been deleted meanwhile.
bool CXTPPropertyGridView::Contains(const CXTPPropertyGridItem* item) const {
  std::vector<const CXTPPropertyGridItems*> lists{&m_pGrid->m_top};
  while (!lists.empty()) {
    const CXTPPropertyGridItems* list = lists.back();
    lists.pop_back();
    for (const CXTPPropertyGridItem* child : list->m_items) {
      if (child == item) return true;
      lists.push_back(&child->m_children);
    }
  }
  return false;
}

// The cache must be dropped first, because the scroll bar is computed from fresh rows. That step
// may also correct the scroll offset, which the editor's place depends on. Without a window,
// marking the rows stale is enough.
void CXTPPropertyGridView::LayoutChanged() {
  m_rowsValid = false;
  if (!GetSafeHwnd()) return;
  UpdateScrollBar();
  PlaceEditor();
  Invalidate(FALSE);
}

void CXTPPropertyGridView::UpdateScrollBar() {
  Rows();
  CRect client;
  GetClientRect(&client);
  int maxScroll = std::max(0, m_nTotalHeight - client.Height());
  // Rows that fold away can leave the old offset past the end: with 500 pixels of rows in a
  // 200-pixel client area, an offset of 350 comes back to 300.
  m_nScroll = std::clamp(m_nScroll, 0, maxScroll);
  // The scroll bar's upper limit is inclusive and its last position is limit - page + 1. For 500
  // pixels of rows and a page of 200 that is 499 - 200 + 1 = 300, the same as maxScroll.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, m_nTotalHeight - 1),
                static_cast<UINT>(std::max(0, static_cast<int>(client.Height()))), m_nScroll, 0};
  SetScrollInfo(SB_VERT, &si, TRUE);
}

// Takes any position and clamps it, so callers needn't check the ends. It relies on m_nTotalHeight
// as last computed by Rows. The child editor doesn't move with the painted rows and has to be
// placed again.
void CXTPPropertyGridView::ScrollTo(int pos) {
  CRect client;
  GetClientRect(&client);
  int maxScroll = std::max(0, m_nTotalHeight - client.Height());
  pos = std::clamp(pos, 0, maxScroll);
  if (pos == m_nScroll) return;
  m_nScroll = pos;
  SetScrollPos(SB_VERT, pos, TRUE);
  PlaceEditor();
  Invalidate(FALSE);
}

// Scrolls no further than needed: a row at 300 to 320 in a 200-pixel client area with offset 0
// gives an offset of 120. A row number out of range does nothing.
void CXTPPropertyGridView::EnsureVisible(int row) {
  const std::vector<Row>& rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  CRect client;
  GetClientRect(&client);
  const Row& r = rows[static_cast<size_t>(row)];
  if (r.top < m_nScroll) ScrollTo(r.top);
  else if (r.top + r.height > m_nScroll + client.Height()) ScrollTo(r.top + r.height - client.Height());
}

// --- selection and editors -------------------------------------------------------------------------

void CXTPPropertyGridView::Notify(WPARAM code, CXTPPropertyGridItem* item) {
  CWnd* owner = m_pGrid->GetOwner();
  // SendMessage returns after the owner has handled the code, so the owner may have changed the
  // grid by then. The item is null when a selection was cleared.
  if (owner && owner->GetSafeHwnd()) owner->SendMessage(XTPWM_PROPERTYGRID_NOTIFY, code, reinterpret_cast<LPARAM>(item));
}

// The old item stays selected while its OnDeselect runs, and that call can reach program code
// through a committed value. If m_pSelected has changed afterwards, a nested selection or a
// removal has taken over and this one gives way. A next item that was deleted meanwhile turns into
// no selection. The new item is stored before OnSelect, so IsSelected and the drawing can agree
// with it, and the owner is told last.
void CXTPPropertyGridView::SelectItem(CXTPPropertyGridItem* item) {
  if (item == m_pSelected) return;
  CXTPPropertyGridItem* old = m_pSelected;
  if (old) {
    old->RedrawItem();
    old->OnDeselect();
    // Deselecting may have changed the rows (an edited value reached the program), even
    // taken the item to select next.
    if (m_pSelected != old) return;
    if (item && !Contains(item)) item = nullptr;
  }
  m_pSelected = item;
  if (item) {
    EnsureVisible(RowOf(item));
    item->RedrawItem();
    item->OnSelect();
  }
  if (m_pGrid->GetSafeHwnd() && m_pGrid->IsHelpVisible()) m_pGrid->Invalidate(FALSE);
  Notify(XTP_PGN_SELECTION_CHANGED, item);
}

// Another item's open editor is closed and its text committed before m_pEditing changes. The combo
// flag alone picks the control here: an item without it gets the edit box.
void CXTPPropertyGridView::OpenEditor(CXTPPropertyGridItem* item) {
  if (!GetSafeHwnd() || !item) return;
  if (m_pEditing && m_pEditing != item) CloseEditor(TRUE);
  m_pEditing = item;
  EnsureFonts();
  bool list = item->m_nFlags & xtpGridItemHasComboButton;
  if (list) {
    if (m_edit.GetSafeHwnd()) m_edit.ShowWindow(SW_HIDE);
    // One list per kind (typing allowed or not), made when first needed.
    DWORD kind = item->m_bConstraintEdit ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    // The low two style bits hold the combo box kind. A kind can't be changed on an existing
    // window, so the list is destroyed and made again when an item needs the other one.
    if (m_list.GetSafeHwnd() && (m_list.GetStyle() & 3) != kind) m_list.DestroyWindow();
    if (!m_list.GetSafeHwnd()) {
      m_list.m_pView = this;
      m_list.Create(WS_CHILD | WS_VSCROLL | kind, CRect(0, 0, 0, kListDropHeight), this, kListId);
      m_list.SetFont(CFont::FromHandle(m_hFont), FALSE);
    }
    m_bFilling = true;
    m_list.ResetContent();
    CXTPPropertyGridItemConstraints* constraints = item->GetConstraints();
    for (int i = 0; i < constraints->GetCount(); ++i) m_list.AddString(constraints->GetAt(i));
    // The entries are added without a sorting style, so constraint positions and list positions
    // match. A value that isn't listed gives -1, which clears the selection; where typing is
    // allowed, the next step still shows its text.
    int current = constraints->FindConstraint(item->GetValue());
    m_list.SetCurSel(current);
    if (item->m_bConstraintEdit) m_list.SetWindowText(item->GetValue());
    m_bFilling = false;
  } else {
    if (m_list.GetSafeHwnd()) m_list.ShowWindow(SW_HIDE);
    if (!m_edit.GetSafeHwnd()) {
      m_edit.m_pView = this;
      m_edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kEditId);
      m_edit.SetFont(CFont::FromHandle(m_hFont), FALSE);
    }
    // Setting the text makes the edit box send EN_CHANGE. The flag keeps WindowProc from reporting
    // that to the owner as typing.
    m_bFilling = true;
    m_edit.SetWindowText(item->GetValue());
    m_bFilling = false;
  }
  PlaceEditor();
}

// Keeps the open editor over its item's value (rows move when others fold or scroll).
void CXTPPropertyGridView::PlaceEditor() {
  if (!m_pEditing || !GetSafeHwnd()) return;
  bool list = m_pEditing->m_nFlags & xtpGridItemHasComboButton;
  CWnd& editor = list ? static_cast<CWnd&>(m_list) : static_cast<CWnd&>(m_edit);
  if (!editor.GetSafeHwnd()) return;
  CRect rc = m_pEditing->IsVisible() ? m_pEditing->GetValueRect() : CRect();
  CRect client;
  GetClientRect(&client);
  // A folded or scrolled-off row just hides the control. m_pEditing stays set, so the same editor,
  // with its text, reappears when the row comes back.
  if (rc.IsRectEmpty() || rc.bottom <= 0 || rc.top >= client.bottom) {
    editor.ShowWindow(SW_HIDE);
    return;
  }
  // A combo box's window height includes its dropped list, hence the fixed height instead of the
  // row's.
  if (list) editor.MoveWindow(rc.left, rc.top, rc.Width(), kListDropHeight, TRUE);
  else editor.MoveWindow(rc.left + 2, rc.top + 1, rc.Width() - 2, rc.Height() - 1, TRUE);
  editor.ShowWindow(SW_SHOW);
}

void CXTPPropertyGridView::CloseEditor(BOOL commit) {
  CXTPPropertyGridItem* item = m_pEditing;
  if (!item) return;
  bool list = item->m_nFlags & xtpGridItemHasComboButton;
  CString text;
  // A list without typing has nothing left to read: its choice was committed when it was picked.
  bool typed = !list || item->m_bConstraintEdit;
  CWnd& editor = list ? static_cast<CWnd&>(m_list) : static_cast<CWnd&>(m_edit);
  if (typed && editor.GetSafeHwnd()) editor.GetWindowText(text);
  // Cleared before the window is hidden, because hiding or refocusing can send EN_KILLFOCUS. With
  // m_pEditing still set, its handler would commit the text even when the caller asked for no
  // commit.
  m_pEditing = nullptr;
  bool hadFocus = editor.GetSafeHwnd() && ::GetFocus() == editor.GetSafeHwnd();
  if (editor.GetSafeHwnd()) editor.ShowWindow(SW_HIDE);
  if (hadFocus) SetFocus();
  if (commit && typed) Commit(item, text);
}

// A value the seller typed or picked reaches the item, once, and only when it differs.
void CXTPPropertyGridView::Commit(CXTPPropertyGridItem* item, const CString& text) {
  // Text for a read-only item is dropped. Once OnValueChanged has stored a text, a second commit
  // of it stops here; EditorKey and the EN_KILLFOCUS handler count on that, as both may deliver
  // the same text.
  if (!item || item->m_bReadOnly || text == item->GetValue()) return;
  item->OnValueChanged(text);
}

// Clears the view's pointers into the subtree about to go. It must run while the parent links are
// still intact, since IsAncestorOrSelf follows them. The item gets no OnDeselect and the owner no
// selection message from here.
void CXTPPropertyGridView::ItemRemoving(CXTPPropertyGridItem* item) {
  if (m_pEditing && IsAncestorOrSelf(item, m_pEditing)) {
    // Reset before hiding, so the focus loss can't commit a text to an item that is being removed.
    m_pEditing = nullptr;
    if (m_edit.GetSafeHwnd()) m_edit.ShowWindow(SW_HIDE);
    if (m_list.GetSafeHwnd()) m_list.ShowWindow(SW_HIDE);
  }
  if (m_pSelected && IsAncestorOrSelf(item, m_pSelected)) {
    m_pSelected = nullptr;
    if (m_pGrid->GetSafeHwnd()) m_pGrid->Invalidate(FALSE);
  }
  if (m_pPressed && IsAncestorOrSelf(item, m_pPressed)) m_pPressed = nullptr;
  m_rowsValid = false;
}

// Items without children are left alone, and the owner hears of the change after it has happened.
void CXTPPropertyGridView::ToggleExpand(CXTPPropertyGridItem* item) {
  if (!item->HasChilds()) return;
  if (item->IsExpanded()) {
    // A selected row folded away leaves the selection to the folded item.
    if (m_pSelected && m_pSelected != item && IsAncestorOrSelf(item, m_pSelected)) SelectItem(item);
    item->Collapse();
  } else {
    item->Expand();
  }
  Notify(XTP_PGN_ITEMEXPANDCHANGED, item);
}

// --- painting ---------------------------------------------------------------------------------------

void CXTPPropertyGridView::PaintRow(CDC& dc, const Row& row, const CRect& client) {
  CXTPPropertyGridItem* item = row.item;
  CRect rc(0, row.top - m_nScroll, client.right, row.top - m_nScroll + row.height);
  bool selected = item == m_pSelected;
  // While an in-place editor has the focus the list hasn't, so the selected row is drawn in the
  // faded colour.
  bool focused = ::GetFocus() == GetSafeHwnd();
  COLORREF face = LineColour();
  dc.SetBkMode(TRANSPARENT);
  if (item->m_bCategory) {
    dc.FillSolidRect(&rc, face);
    CRect text(kIndent + 2, rc.top, rc.right, rc.bottom);
    if (selected) {
      CRect mark = text;
      mark.right = std::min<LONG>(mark.right, text.left + dc.GetTextExtent(item->m_strCaption).cx + 8);
      dc.FillSolidRect(&mark, focused ? ::GetSysColor(COLOR_HIGHLIGHT) : InactiveSelection());
    }
    dc.SelectObject(m_hBoldFont);
    dc.SetTextColor(::GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    text.left += 2;
    dc.DrawText(item->m_strCaption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else {
    int divider = GetDividerPos();
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    dc.FillSolidRect(0, rc.top, kIndent, rc.Height(), face);
    CRect name(kIndent, rc.top, divider, rc.bottom - 1);
    if (selected) dc.FillSolidRect(&name, focused ? ::GetSysColor(COLOR_HIGHLIGHT) : InactiveSelection());
    dc.SelectObject(m_hFont);
    dc.SetTextColor(::GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT
                                  : item->m_bReadOnly ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    CRect text = name;
    // Captions start at 16 pixels for level 0 and at 30 for level 1, to the right of their expand
    // boxes.
    text.left = (Level(item) + 1) * kIndent + 2;
    // In a taller row the caption keeps to the top strip of normal height: with 60 pixels and a
    // normal height of 20, it is centred in the first 20.
    text.bottom = text.top + std::min(rc.Height(), m_nItemHeight);
    dc.DrawText(item->m_strCaption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.FillSolidRect(divider, rc.top, 1, rc.Height(), face);
    dc.FillSolidRect(kIndent, rc.bottom - 1, rc.right - kIndent, 1, face);
    // The value, drawn by the item (the program's drawing runs here).
    CRect value(divider + 1, rc.top, rc.right, rc.bottom - 1);
    dc.SetTextColor(::GetSysColor(item->m_bReadOnly ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    item->OnDrawItemValue(dc, value);
    // The item may have selected a font of its own while drawing, so the list's font is put back.
    dc.SelectObject(m_hFont);
  }
  if (item->HasChilds()) {
    CRect box = ExpandBox(row);
    CBrush frame(::GetSysColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(&box, ::GetSysColor(COLOR_WINDOW));
    dc.FrameRect(&box, &frame);
    COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    // The bar is 5 pixels wide with 2 free on either side of the 9-pixel box: a minus. A folded
    // item gets the upright bar as well, which makes it a plus.
    dc.FillSolidRect(box.left + 2, box.top + 4, 5, 1, ink);
    if (!item->m_bExpanded) dc.FillSolidRect(box.left + 4, box.top + 2, 1, 5, ink);
  }
}

void CXTPPropertyGridView::Paint(CDC& dc) {
  EnsureFonts();
  // Rows can be stale without LayoutChanged having run, as after ItemRemoving. The scroll range
  // and the editor are brought up to date before anything is drawn with the offset.
  if (!m_rowsValid) {
    UpdateScrollBar();
    PlaceEditor();
  }
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  HGDIOBJ oldFont = dc.SelectObject(m_hFont);
  for (const Row& row : Rows()) {
    // Rows are in ascending order, so those above the view are skipped and the first one below it
    // ends the loop.
    if (row.top + row.height <= m_nScroll) continue;
    if (row.top - m_nScroll >= client.bottom) break;
    PaintRow(dc, row, client);
  }
  // The gutter continues below the last row.
  int end = m_nTotalHeight - m_nScroll;
  if (end < client.bottom) dc.FillSolidRect(0, std::max(0, end), kIndent, client.bottom - std::max(0, end), LineColour());
  dc.SelectObject(oldFont);
}

// --- input -------------------------------------------------------------------------------------------

void CXTPPropertyGridView::OnButtonDown(UINT message, UINT flags, CPoint point) {
  // Taking the focus ends an open edit first: its value may change the rows.
  if (::GetFocus() != GetSafeHwnd()) SetFocus();
  // With the divider at 150, a press from 147 to 153 starts the drag. Category rows are excluded
  // because they are drawn without a divider, and so is the empty space below the last row.
  if (message == WM_LBUTTONDOWN && std::abs(point.x - GetDividerPos()) <= kDividerSlack && ItemFromPoint(point) &&
      !ItemFromPoint(point)->m_bCategory) {
    m_bDividerDrag = true;
    ::SetCapture(GetSafeHwnd());
    return;
  }
  CXTPPropertyGridItem* item = ItemFromPoint(point);
  if (!item) return;
  int row = RowOf(item);
  bool onBox = item->HasChilds() && ExpandBox(Rows()[static_cast<size_t>(row)]).PtInRect(point);
  if (message == WM_LBUTTONDOWN && onBox) {
    ToggleExpand(item);
    return;
  }
  SelectItem(item);
  if (m_pSelected != item) return;  // the program's selection handling changed the rows
  if (message == WM_RBUTTONDOWN) {
    Notify(XTP_PGN_RCLICK, item);
    return;
  }
  if (message == WM_LBUTTONDBLCLK) {
    // An item that returns TRUE from OnLButtonDblClk has dealt with the double click, and the
    // owner isn't told.
    if (item->m_bCategory) ToggleExpand(item);
    else if (!item->OnLButtonDblClk(flags, point)) Notify(XTP_PGN_DBLCLICK, item);
    return;
  }
  // Remembered before the item's handler runs, so that ItemRemoving can clear it if the handler
  // removes the item.
  m_pPressed = item;
  item->OnLButtonDown(flags, point);
}

void CXTPPropertyGridView::OnButtonUp(UINT flags, CPoint point) {
  if (m_bDividerDrag) {
    m_bDividerDrag = false;
    ::ReleaseCapture();
    return;
  }
  CXTPPropertyGridItem* pressed = m_pPressed;
  m_pPressed = nullptr;
  // The release goes to the row it was pressed on, wherever the pointer went.
  if (pressed) pressed->OnLButtonUp(flags, point);
}

void CXTPPropertyGridView::OnKey(UINT key) {
  int count = GetCount();
  int row = m_pSelected ? RowOf(m_pSelected) : -1;
  CRect client;
  GetClientRect(&client);
  int page = std::max(1, static_cast<int>(client.Height()) / std::max(1, m_nItemHeight));
  // Without a selection the row is -1: Down then leads to row 0, while Up gives -2, which the
  // final clamp also turns into 0.
  int target = row;
  switch (key) {
    case VK_UP: target = row - 1; break;
    case VK_DOWN: target = row + 1; break;
    case kVkPrior: target = row - page; break;
    case kVkNext: target = row + page; break;
    case kVkHome: target = 0; break;
    case kVkEnd: target = count - 1; break;
    case VK_LEFT:
    case kVkSubtract:
      // Left folds an open item first and, when there is nothing to fold, moves to the parent. The
      // minus key folds but doesn't move.
      if (m_pSelected && m_pSelected->IsExpanded() && m_pSelected->HasChilds()) ToggleExpand(m_pSelected);
      else if (key == VK_LEFT && m_pSelected && m_pSelected->GetParentItem()) m_pSelected->GetParentItem()->Select();
      return;
    case VK_RIGHT:
    case kVkAdd:
      if (m_pSelected && !m_pSelected->IsExpanded() && m_pSelected->HasChilds()) ToggleExpand(m_pSelected);
      return;
    case VK_RETURN:
    case kVkF2:
      if (!m_pSelected) return;
      // Enter and F2 fold or unfold a category, and also a parent item with no editor open.
      // Otherwise they move the focus into the visible editor.
      if (m_pSelected->HasChilds() && (m_pSelected->m_bCategory || !m_pEditing)) ToggleExpand(m_pSelected);
      else if (GetInplaceEdit()) m_edit.SetFocus();
      else if (GetInplaceList()) m_list.SetFocus();
      return;
    default: return;
  }
  if (count == 0) return;
  SelectItem(GetItem(std::clamp(target, 0, count - 1)));
}

void CXTPPropertyGridView::OnScroll(UINT code) {
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  // The thumb position is read from the scroll bar because the message itself carries just 16 bits
  // of it, too few for a long list.
  GetScrollInfo(SB_VERT, &si, SIF_ALL);
  switch (code) {
    case SB_LINEUP: ScrollTo(m_nScroll - m_nItemHeight); break;
    case SB_LINEDOWN: ScrollTo(m_nScroll + m_nItemHeight); break;
    case SB_PAGEUP: ScrollTo(m_nScroll - client.Height()); break;
    case SB_PAGEDOWN: ScrollTo(m_nScroll + client.Height()); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(m_nTotalHeight); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(si.nTrackPos); break;
    default: break;
  }
}

LRESULT CXTPPropertyGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The halves are taken as signed numbers: while the mouse is captured for a divider drag, the
  // pointer can be left of or above the client area.
  CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
  switch (message) {
    case WM_PAINT: {
      CPaintDC dc(this);
      Paint(dc);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would merely flicker.
      return TRUE;
    case WM_SIZE:
      m_rowsValid = false;
      UpdateScrollBar();
      PlaceEditor();
      Invalidate(FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, static_cast<UINT>(wParam), point);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(static_cast<UINT>(wParam), point);
      return 0;
    case WM_MOUSEMOVE:
      if (m_bDividerDrag) {
        CRect client;
        GetClientRect(&client);
        // A pointer at 90 in a list 300 pixels wide sets 0.3. The width check avoids dividing by
        // zero.
        if (client.Width() > 0) m_pGrid->SetViewDivider(static_cast<double>(point.x) / client.Width());
      }
      return 0;
    case WM_MOUSEWHEEL:
      // One notch is 120 and moves three rows; turning the wheel away from the user is positive
      // and lowers the offset. With 20-pixel rows, 120 scrolls up by 60 pixels and -240 down by
      // 120.
      ScrollTo(m_nScroll - static_cast<short>(HIWORD(wParam)) / 120 * kWheelStep * m_nItemHeight);
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // Inside a dialog this brings the arrow keys and Enter to OnKey instead of letting the
      // dialog use them.
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m_pSelected) m_pSelected->RedrawItem();
      return 0;
    case WM_COMMAND: {
      UINT id = LOWORD(wParam), code = HIWORD(wParam);
      // The editor stays open after this commit. CloseEditor has already reset m_pEditing when it
      // causes the focus loss, so that case passes by.
      if (id == kEditId && code == EN_KILLFOCUS && m_pEditing) {
        // Leaving the edit box takes its text.
        CXTPPropertyGridItem* item = m_pEditing;
        CString text;
        m_edit.GetWindowText(text);
        Commit(item, text);
        return 0;
      }
      if (id == kEditId && code == EN_CHANGE && m_pEditing && !m_bFilling) {
        Notify(XTP_PGN_EDIT_CHANGED, m_pEditing);
        return 0;
      }
      if (id == kListId && code == CBN_SELCHANGE && m_pEditing) {
        // The text is fetched from the chosen entry, because a combo box's edit part isn't updated
        // yet when this notification arrives.
        int index = m_list.GetCurSel();
        CString text;
        if (index >= 0) m_list.GetLBText(index, text);
        Commit(m_pEditing, text);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Enter takes an editor's typed text, Escape gives it up; both return to the list.
void CXTPPropertyGridView::EditorKey(CWnd& editor, WPARAM key) {
  CXTPPropertyGridItem* item = m_pEditing;
  bool typed = item && (&editor == &m_edit || item->m_bConstraintEdit);
  CString text;
  if (typed && key == VK_ESCAPE) {
    m_bFilling = true;
    editor.SetWindowText(item->GetValue());
    m_bFilling = false;
  }
  if (typed && key == VK_RETURN) editor.GetWindowText(text);
  SetFocus();  // an edit box's focus loss commits its text
  if (typed && key == VK_RETURN && m_pEditing == item) Commit(item, text);
}

// The grid wants every key, so a dialog around it leaves Enter and Escape to the editors.
LRESULT CXTPPropertyGridView::CInplaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN && m_pView && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    m_pView->EditorKey(*this, wParam);
    return 0;
  }
  // The key press was handled above, but its character message still follows; a single-line edit
  // box would answer it with a beep.
  if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

// In a list without typing, EditorKey just returns the focus for both keys, as the choice was
// committed when it was picked.
LRESULT CXTPPropertyGridView::CInplaceList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN && m_pView && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    m_pView->EditorKey(*this, wParam);
    return 0;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}
