// The property grid's items, their lists and the grid window with its help pane. The list of
// rows is PropertyGridView.cpp's.
#include "platform/ui/PropertyGrid.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHelpHeight = 58;

}  // namespace

// --- constraints ------------------------------------------------------------------------------

CXTPPropertyGridItemConstraint* CXTPPropertyGridItemConstraints::AddConstraint(LPCSTR text, DWORD_PTR data) {
  auto* c = new CXTPPropertyGridItemConstraint;
  c->m_strConstraint = text ? text : "";
  c->m_dwData = data;
  c->m_nIndex = GetCount();
  m_items.push_back(c);
  return c;
}

CString CXTPPropertyGridItemConstraints::GetAt(int index) const {
  CXTPPropertyGridItemConstraint* c = GetConstraintAt(index);
  return c ? c->m_strConstraint : CString();
}

CXTPPropertyGridItemConstraint* CXTPPropertyGridItemConstraints::GetConstraintAt(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CXTPPropertyGridItemConstraints::FindConstraint(LPCSTR text) const {
  CString wanted = text ? text : "";
  for (int i = 0; i < GetCount(); ++i) {
    if (m_items[static_cast<size_t>(i)]->m_strConstraint == wanted) return i;
  }
  return -1;
}

void CXTPPropertyGridItemConstraints::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  delete m_items[static_cast<size_t>(index)];
  m_items.erase(m_items.begin() + index);
  Renumber();
}

void CXTPPropertyGridItemConstraints::RemoveAll() {
  for (CXTPPropertyGridItemConstraint* c : m_items) delete c;
  m_items.clear();
}

void CXTPPropertyGridItemConstraints::Sort() {
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto* a, const auto* b) {
    return std::strcmp(a->m_strConstraint.GetString(), b->m_strConstraint.GetString()) < 0;
  });
  Renumber();
}

void CXTPPropertyGridItemConstraints::Renumber() {
  for (int i = 0; i < GetCount(); ++i) m_items[static_cast<size_t>(i)]->m_nIndex = i;
}

// --- item lists -------------------------------------------------------------------------------

CXTPPropertyGridItem* CXTPPropertyGridItems::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CXTPPropertyGridItems::IndexOf(const CXTPPropertyGridItem* item) const {
  auto it = std::find(m_items.begin(), m_items.end(), item);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void CXTPPropertyGridItems::RemoveAt(int index) {
  CXTPPropertyGridItem* item = GetAt(index);
  if (!item) return;
  CXTPPropertyGridView* view = item->m_pGrid;
  // The list lets go of the item (selection, open editor) before it goes.
  if (view) view->ItemRemoving(item);
  m_items.erase(m_items.begin() + index);
  delete item;
  if (view) view->LayoutChanged();
}

void CXTPPropertyGridItems::RemoveAll() {
  if (m_items.empty()) return;
  CXTPPropertyGridView* view = m_items.front()->m_pGrid;
  std::vector<CXTPPropertyGridItem*> items;
  items.swap(m_items);
  for (CXTPPropertyGridItem* item : items) {
    if (view) view->ItemRemoving(item);
    delete item;
  }
  if (view) view->LayoutChanged();
}

CXTPPropertyGridItem* CXTPPropertyGridItems::FindItem(LPCSTR caption) const {
  CString wanted = caption ? caption : "";
  for (CXTPPropertyGridItem* item : m_items) {
    if (item->GetCaption() == wanted) return item;
    if (CXTPPropertyGridItem* found = item->m_children.FindItem(caption)) return found;
  }
  return nullptr;
}

CXTPPropertyGridItem* CXTPPropertyGridItems::FindItem(UINT id) const {
  for (CXTPPropertyGridItem* item : m_items) {
    if (item->GetID() == id) return item;
    if (CXTPPropertyGridItem* found = item->m_children.FindItem(id)) return found;
  }
  return nullptr;
}

// --- items ------------------------------------------------------------------------------------

CXTPPropertyGridItem::CXTPPropertyGridItem(LPCSTR caption, LPCSTR value)
    : m_strCaption(caption ? caption : ""), m_strValue(value ? value : "") {
  m_children.m_pOwnerItem = this;
}

CXTPPropertyGridItem::CXTPPropertyGridItem(UINT id, LPCSTR value) : m_strValue(value ? value : ""), m_nID(id) {
  m_children.m_pOwnerItem = this;
}

CXTPPropertyGridItem::~CXTPPropertyGridItem() {
  // Children go first, each letting the list forget it.
  std::vector<CXTPPropertyGridItem*> children;
  children.swap(m_children.m_items);
  for (CXTPPropertyGridItem* child : children) {
    if (child->m_pGrid) child->m_pGrid->ItemRemoving(child);
    delete child;
  }
}

void CXTPPropertyGridItem::Attach(CXTPPropertyGridView* view, CXTPPropertyGridItem* parent) {
  m_pParent = parent;
  m_pGrid = view;
  m_children.m_pView = view;
  for (CXTPPropertyGridItem* child : m_children.m_items) child->Attach(view, this);
}

CXTPPropertyGridItem* CXTPPropertyGridItem::AddChildItem(CXTPPropertyGridItem* item) {
  if (!item) return nullptr;
  m_children.m_items.push_back(item);
  item->Attach(m_pGrid, this);
  Changed(true);
  return item;
}

void CXTPPropertyGridItem::Remove() {
  CXTPPropertyGridItems* list = m_pParent ? &m_pParent->m_children
                                : m_pGrid ? &m_pGrid->m_pGrid->m_top : nullptr;
  int index = list ? list->IndexOf(this) : -1;
  if (index >= 0) list->RemoveAt(index);
  else delete this;
}

int CXTPPropertyGridItem::GetIndent() const {
  int indent = 0;
  for (CXTPPropertyGridItem* p = m_pParent; p; p = p->m_pParent) ++indent;
  return indent;
}

void CXTPPropertyGridItem::Expand() {
  if (m_bExpanded) return;
  m_bExpanded = TRUE;
  Changed(true);
}

void CXTPPropertyGridItem::Collapse() {
  if (!m_bExpanded) return;
  m_bExpanded = FALSE;
  Changed(true);
}

BOOL CXTPPropertyGridItem::IsVisible() const {
  if (!m_pGrid) return FALSE;
  for (CXTPPropertyGridItem* p = m_pParent; p; p = p->m_pParent) {
    if (!p->m_bExpanded) return FALSE;
  }
  return TRUE;
}

void CXTPPropertyGridItem::SetCaption(LPCSTR caption) {
  m_strCaption = caption ? caption : "";
  // Sorted grids order rows by caption.
  Changed(m_pGrid && m_pGrid->m_pGrid->GetPropertySort() != xtpGridSortNoSort);
}

void CXTPPropertyGridItem::SetDescription(LPCSTR description) {
  m_strDescription = description ? description : "";
  if (m_pGrid && IsSelected()) m_pGrid->m_pGrid->Invalidate();
}

void CXTPPropertyGridItem::SetValue(CString value) {
  m_strValue = value;
  Changed(false);
}

void CXTPPropertyGridItem::SetHeight(int height) {
  m_nHeight = height;
  Changed(true);
}

int CXTPPropertyGridItem::GetHeight() const {
  if (m_pGrid) return m_pGrid->RowHeight(this);
  return m_nHeight > 0 ? m_nHeight : 20;
}

void CXTPPropertyGridItem::SetReadOnly(BOOL readOnly) {
  m_bReadOnly = readOnly;
  if (readOnly && m_pGrid && m_pGrid->m_pEditing == this) m_pGrid->CloseEditor(FALSE);
  Changed(false);
}

void CXTPPropertyGridItem::SetFlags(UINT flags) {
  m_nFlags = flags;
  Changed(false);
}

void CXTPPropertyGridItem::Changed(bool layout) {
  if (!m_pGrid) return;
  if (layout) m_pGrid->LayoutChanged();
  else RedrawItem();
}

void CXTPPropertyGridItem::Select() {
  if (!m_pGrid) return;
  for (CXTPPropertyGridItem* p = m_pParent; p; p = p->m_pParent) p->Expand();
  m_pGrid->SelectItem(this);
}

BOOL CXTPPropertyGridItem::IsSelected() const { return m_pGrid && m_pGrid->GetSelectedItem() == this; }

CRect CXTPPropertyGridItem::GetItemRect() const {
  if (!m_pGrid) return CRect();
  int row = m_pGrid->RowOf(this);
  return row < 0 ? CRect() : m_pGrid->RowRect(row);
}

CRect CXTPPropertyGridItem::GetValueRect() {
  CRect rc = GetItemRect();
  if (rc.IsRectEmpty() || m_bCategory) return CRect();
  rc.left = m_pGrid->GetDividerPos() + 1;
  rc.bottom -= 1;  // the row's grid line
  return rc;
}

void CXTPPropertyGridItem::RedrawItem() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect rc = GetItemRect();
  if (!rc.IsRectEmpty()) m_pGrid->InvalidateRect(&rc, FALSE);
}

void CXTPPropertyGridItem::OnValueChanged(CString value) {
  SetValue(value);
  if (m_pGrid) m_pGrid->Notify(XTP_PGN_ITEMVALUE_CHANGED, this);
}

BOOL CXTPPropertyGridItem::OnDrawItemValue(CDC& dc, CRect rc) {
  rc.left += 3;
  dc.DrawText(GetValue(), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  return TRUE;
}

BOOL CXTPPropertyGridItem::OnLButtonDown(UINT, CPoint point) {
  // A press in the value of an item with an open editor puts the caret there.
  if (!m_pGrid || m_pGrid->m_pEditing != this || !GetValueRect().PtInRect(point)) return FALSE;
  if (CEdit* edit = m_pGrid->GetInplaceEdit()) edit->SetFocus();
  else if (CComboBox* list = m_pGrid->GetInplaceList()) list->SetFocus();
  return TRUE;
}

void CXTPPropertyGridItem::OnLButtonUp(UINT, CPoint) {}

BOOL CXTPPropertyGridItem::OnLButtonDblClk(UINT, CPoint) {
  if (!m_pGrid) return FALSE;
  if (HasChilds()) {
    m_pGrid->ToggleExpand(this);
    return TRUE;
  }
  return FALSE;
}

void CXTPPropertyGridItem::OnSelect() {
  if (m_pGrid && !m_bReadOnly && (m_nFlags & (xtpGridItemHasEdit | xtpGridItemHasComboButton))) {
    m_pGrid->OpenEditor(this);
  }
}

void CXTPPropertyGridItem::OnDeselect() {
  if (m_pGrid && m_pGrid->m_pEditing == this) m_pGrid->CloseEditor(TRUE);
}

// --- the grid ---------------------------------------------------------------------------------

CXTPPropertyGrid::CXTPPropertyGrid() { m_top.m_pView = &m_view; }

CXTPPropertyGrid::~CXTPPropertyGrid() {
  if (m_view.GetSafeHwnd()) m_view.DestroyWindow();
  m_top.RemoveAll();
}

BOOL CXTPPropertyGrid::Create(const RECT& rect, CWnd* parent, UINT id, DWORD listStyle) {
  (void)listStyle;
  if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
  if (!m_view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_CLIPCHILDREN,
                       CRect(0, 0, 0, 0), this, 0)) {
    DestroyWindow();
    return FALSE;
  }
  m_view.EnsureFonts();
  Layout();
  return TRUE;
}

CXTPPropertyGridItem* CXTPPropertyGrid::AddCategory(LPCSTR caption, CXTPPropertyGridItem* category) {
  if (!category) category = new CXTPPropertyGridItem(caption);
  else category->SetCaption(caption);
  category->m_bCategory = TRUE;
  m_top.m_items.push_back(category);
  category->Attach(&m_view, nullptr);
  m_view.LayoutChanged();
  return category;
}

void CXTPPropertyGrid::ResetContent() { m_top.RemoveAll(); }

void CXTPPropertyGrid::Refresh() {
  m_view.LayoutChanged();
  if (m_bHelpVisible && GetSafeHwnd()) InvalidateRect(HelpRect(), FALSE);
}

void CXTPPropertyGrid::ShowHelp(BOOL show) {
  m_bHelpVisible = show;
  Layout();
}

void CXTPPropertyGrid::SetViewDivider(double divider) {
  m_dDivider = std::clamp(divider, 0.05, 0.95);
  m_view.LayoutChanged();
}

void CXTPPropertyGrid::SetVariableItemsHeight(BOOL variable) {
  m_bVariableHeight = variable;
  m_view.LayoutChanged();
}

void CXTPPropertyGrid::SetPropertySort(XTPPropertyGridSortOrder sort) {
  if (m_sort == sort) return;
  m_sort = sort;
  m_view.LayoutChanged();
  m_view.Notify(XTP_PGN_SORTORDER_CHANGED, nullptr);
}

CRect CXTPPropertyGrid::HelpRect() const {
  CRect client;
  GetClientRect(&client);
  if (!m_bHelpVisible) return CRect(client.left, client.bottom, client.right, client.bottom);
  return CRect(client.left, std::max(client.top, client.bottom - kHelpHeight), client.right, client.bottom);
}

void CXTPPropertyGrid::Layout() {
  if (!GetSafeHwnd() || !m_view.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CRect help = HelpRect();
  m_view.MoveWindow(client.left, client.top, client.Width(), help.top - client.top - (m_bHelpVisible ? 3 : 0));
  Invalidate();
}

// The help pane: the selected item's caption in bold over its description.
void CXTPPropertyGrid::PaintHelp(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  if (!m_bHelpVisible) return;
  CRect help = HelpRect();
  dc.FillSolidRect(&help, ::GetSysColor(COLOR_WINDOW));
  CBrush frame(::GetSysColor(COLOR_BTNSHADOW));
  dc.FrameRect(&help, &frame);
  CXTPPropertyGridItem* item = m_view.GetSelectedItem();
  if (!item) return;
  m_view.EnsureFonts();
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  CRect text = help;
  text.DeflateRect(6, 4);
  dc.SelectObject(m_view.m_hBoldFont);
  CRect caption = text;
  int height = dc.DrawText(item->GetCaption(), &caption, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  text.top += height + 2;
  dc.SelectObject(m_view.m_hFont);
  dc.DrawText(item->GetDescription(), &text, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
}

LRESULT CXTPPropertyGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      break;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      CPaintDC dc(this);
      PaintHelp(dc);
      return 0;
    }
    case WM_SETFOCUS:
      if (m_view.GetSafeHwnd()) m_view.SetFocus();
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
