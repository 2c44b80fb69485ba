/*
 * Holds a report's records, columns and rows, and turns them into what the face shows and what the
 * parent window hears. Populate filters, sorts and groups the records into a tree of rows,
 * ListShownRows numbers those that no collapsed group hides, and PushRows hands their layout to
 * the face. The face asks for cell contents as rows come into sight (OnFaceFetch) and sends back
 * what the user did (OnFaceEvent). Selection, focus and edits cross that border as positions in
 * the shown list, so RowsChanging has to run before rows are renumbered. An added record gets its
 * row at the next Populate.
 */
#include "platform/ui/ReportControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <unordered_set>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/UiApp.h"
#include "platform/shell/Clipboard.h"
#include "platform/ui/UiText.h"

#ifndef VK_ADD
#define VK_ADD 0x6B
#endif
#ifndef VK_SUBTRACT
#define VK_SUBTRACT 0x6D
#endif

// --- property exchange -----------------------------------------------------------------------

BOOL PX_Int(CXTPPropExchange* pPX, LPCSTR pszPropName, int& nValue, int nDefault) {
  // A refused call leaves nValue as it was, so the caller's old value survives a null exchange.
  if (!pPX || !pszPropName) return FALSE;
  if (pPX->IsStoring()) {
    pPX->m_values[pszPropName] = std::to_string(nValue);
    return TRUE;
  }
  // Loading a name that was never stored gives the default. Stored text is read by atoi, which
  // stops at the first character that is no digit: "12abc" loads as 12 and "abc" as 0, not as the
  // default.
  auto it = pPX->m_values.find(pszPropName);
  nValue = it == pPX->m_values.end() ? nDefault : std::atoi(it->second.c_str());
  return TRUE;
}

// Works as PX_Int does, with the text stored as it stands. An empty stored string is still a
// stored value and wins over lpszDefault.
BOOL PX_String(CXTPPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault) {
  if (!pPX || !pszPropName) return FALSE;
  if (pPX->IsStoring()) {
    pPX->m_values[pszPropName] = strValue.GetString();
    return TRUE;
  }
  auto it = pPX->m_values.find(pszPropName);
  strValue = it == pPX->m_values.end() ? CString(lpszDefault) : CString(it->second);
  return TRUE;
}

// --- items -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPReportRecordItem, CCmdTarget)
IMPLEMENT_DYNAMIC(CXTPReportRecordItemText, CXTPReportRecordItem)
IMPLEMENT_DYNAMIC(CXTPReportRecordItemNumber, CXTPReportRecordItem)
IMPLEMENT_DYNAMIC(CXTPReportRecord, CCmdTarget)

void CXTPReportRecordItem::DoPropExchange(CXTPPropExchange* pPX) {
  PX_String(pPX, "Caption", m_strCaption);
  // The colour and the check state pass through int locals because PX_Int takes an int reference.
  // The same lines serve both directions: when storing, the locals come back unchanged and the two
  // assignments at the end change nothing.
  int color = static_cast<int>(m_clrText), checked = m_bChecked;
  PX_Int(pPX, "TextColor", color, static_cast<int>(XTP_REPORT_COLOR_DEFAULT));
  PX_Int(pPX, "Checked", checked);
  PX_Int(pPX, "IconIndex", m_nIconIndex, XTP_REPORT_NOICON);
  m_clrText = static_cast<COLORREF>(color);
  m_bChecked = checked;
}

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) { return m_strCaption; }
CString CXTPReportRecordItem::GetGroupCaption(CXTPReportColumn* pColumn) { return GetCaption(pColumn); }

// Compares the bytes of the two captions, so upper and lower case differ and "10" comes before
// "9". A missing item counts as smaller than this one. Populate reads the sign as the order of two
// records.
int CXTPReportRecordItem::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
  if (!pItem) return 1;
  return std::strcmp(GetCaption(pColumn), pItem->GetCaption(pColumn));
}

// Populate asks this whether a record belongs in the group that is open: 0 keeps it there,
// anything else starts a new group row. A null group row is compared as an empty caption.
int CXTPReportRecordItem::CompareGroupCaption(CXTPReportColumn* pColumn, CXTPReportGroupRow* pGroupRow) {
  return std::strcmp(GetGroupCaption(pColumn), pGroupRow ? pGroupRow->GetCaption().GetString() : "");
}

// Draws into the memory picture that DrawItemPicture prepares, so rcItem starts at 0,0 and is not
// the cell's place in the window. An item without a colour of its own takes the system's window
// text colour.
int CXTPReportRecordItem::Draw(XTP_REPORTRECORDITEM_DRAWARGS* pDrawArgs) {
  CDC* dc = pDrawArgs->pDC;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_clrText == XTP_REPORT_COLOR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_clrText);
  CRect text = pDrawArgs->rcItem;
  text.DeflateRect(4, 0);
  dc->DrawText(GetCaption(pDrawArgs->pColumn), &text,
               static_cast<UINT>(pDrawArgs->nTextAlign) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  return 0;
}

void CXTPReportRecordItem::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCSTR szText) { SetCaption(szText); }

// A caption set by hand hides the value in GetCaption, so it is emptied first; otherwise the cell
// would go on showing the old caption after the edit.
void CXTPReportRecordItemText::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCSTR szText) {
  m_strCaption.Empty();
  SetValue(szText);
}

// Empties the caption for the same reason as the text item. atof reads the leading number:
// "12.5kg" gives 12.5, and text without a number, or null, gives 0.
void CXTPReportRecordItemNumber::OnEditChanged(XTP_REPORTRECORDITEM_ARGS*, LPCSTR szText) {
  m_strCaption.Empty();
  SetValue(szText ? std::atof(szText) : 0);
}

int CXTPReportRecordItemPreview::GetLineCount() const {
  if (m_strCaption.IsEmpty()) return 0;
  int lines = 1;
  // The loop stops one short of the end, so a line break that closes the text adds no empty line:
  // "a\nb\n" has four characters, the second is counted and the fourth is not, which gives 2
  // lines.
  for (int i = 0; i < m_strCaption.GetLength() - 1; ++i) lines += m_strCaption[i] == '\n' ? 1 : 0;
  return lines;
}

CString CXTPReportRecordItemText::GetCaption(CXTPReportColumn*) {
  return m_strCaption.IsEmpty() ? m_strText : m_strCaption;
}

int CXTPReportRecordItemText::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
  // A derived item may show another caption: only two plain text items are read in place.
  if (!pItem || typeid(*this) != typeid(CXTPReportRecordItemText) || typeid(*pItem) != typeid(CXTPReportRecordItemText))
    return CXTPReportRecordItem::Compare(pColumn, pItem);
  // The typeid test above makes this cast valid. The captions are then bound by reference instead
  // of copied through GetCaption, as a sort compares many pairs; the choice between caption and
  // text must stay the same as in GetCaption.
  auto* other = static_cast<CXTPReportRecordItemText*>(pItem);
  const CString& mine = m_strCaption.IsEmpty() ? m_strText : m_strCaption;
  const CString& theirs = other->m_strCaption.IsEmpty() ? other->m_strText : other->m_strCaption;
  return std::strcmp(mine, theirs);
}

// A caption set by hand wins; otherwise the value is formatted anew at each call. The format
// string must therefore take exactly one double.
CString CXTPReportRecordItemNumber::GetCaption(CXTPReportColumn*) {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  CString text;
  text.Format(m_strFormatString, m_dValue);
  return text;
}

// Two numbers are ordered by value and not by their text, so 9 comes before 10 whatever the
// format. Against an item of another kind the captions are compared.
int CXTPReportRecordItemNumber::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
  auto* other = dynamic_cast<CXTPReportRecordItemNumber*>(pItem);
  if (!other) return CXTPReportRecordItem::Compare(pColumn, pItem);
  return m_dValue < other->m_dValue ? -1 : m_dValue > other->m_dValue ? 1 : 0;
}

// --- records ---------------------------------------------------------------------------------

CString CXTPReportRecord::GetItemCaption(CXTPReportColumn* pColumn) {
  CXTPReportRecordItem* item = GetItem(pColumn);
  return item ? item->GetCaption(pColumn) : CString();
}

// Returns 0 both for equal items and when one of the records has no item in the column; pCompared
// tells the two apart. Populate passes on to its next sort column in either case.
int CXTPReportRecord::CompareItem(CXTPReportColumn* pColumn, CXTPReportRecord* pOther, BOOL* pCompared) {
  CXTPReportRecordItem* mine = GetItem(pColumn);
  CXTPReportRecordItem* theirs = pOther ? pOther->GetItem(pColumn) : nullptr;
  *pCompared = mine && theirs;
  return *pCompared ? mine->Compare(pColumn, theirs) : 0;
}

// The record owns its cell items and its preview item. The preview is not among the items
// RemoveAll deletes, so it is freed separately.
CXTPReportRecord::~CXTPReportRecord() {
  RemoveAll();
  delete m_pPreviewItem;
}

// Takes ownership of the new preview and deletes the one before. Setting the same item again has
// to return early, or the item would be deleted and then kept.
void CXTPReportRecord::SetPreviewItem(CXTPReportRecordItemPreview* pItemPreview) {
  if (pItemPreview == m_pPreviewItem) return;
  delete m_pPreviewItem;
  m_pPreviewItem = pItemPreview;
  if (pItemPreview) pItemPreview->m_pRecord = this;
}

// The record owns the item from here on, and RemoveAll deletes it. An item added after lazy places
// gets an index behind them, although it sits next to the earlier items in m_items.
CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* pItem) {
  if (!pItem) return nullptr;
  pItem->m_pRecord = this;
  m_items.push_back(pItem);
  return pItem;
}

// Reserves places whose items GetItem makes when first asked for. A record has one unbroken block
// of such places, starting at m_nLazyAt. A further call lengthens the block while no ordinary item
// follows it; once one does, the call changes nothing, since a longer block would shift that
// item's index.
void CXTPReportRecord::AddLazyItems(int count) {
  if (count <= 0) return;
  if (m_nLazyCount == 0) m_nLazyAt = static_cast<int>(m_items.size());
  else if (m_nLazyAt != static_cast<int>(m_items.size())) return;
  if (m_pLazyItems) {
    // Items made already keep their places in the longer array.
    std::unique_ptr<CXTPReportRecordItem*[]> longer(new CXTPReportRecordItem*[static_cast<size_t>(m_nLazyCount + count)]());
    std::copy(m_pLazyItems.get(), m_pLazyItems.get() + m_nLazyCount, longer.get());
    m_pLazyItems = std::move(longer);
  }
  m_nLazyCount += count;
}

// Looks an item up without making it, so an untouched lazy place gives null. Indexes behind the
// lazy block are moved back by its length: with two items, three lazy places and one more item,
// m_nLazyAt is 2 and m_nLazyCount 3, so index 5 reads m_items[2].
CXTPReportRecordItem* CXTPReportRecord::PeekItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  if (index < m_nLazyAt) return m_items[static_cast<size_t>(index)];
  if (index >= m_nLazyAt + m_nLazyCount) return m_items[static_cast<size_t>(index - m_nLazyCount)];
  return m_pLazyItems ? m_pLazyItems[index - m_nLazyAt] : nullptr;
}

// Gives the item at an index and makes it through CreateItem if its place is lazy and still empty.
// It is const to callers but stores the new item, hence the cast. If CreateItem returns null
// nothing is stored, and the next call asks again.
CXTPReportRecordItem* CXTPReportRecord::GetItem(int index) const {
  CXTPReportRecordItem* item = PeekItem(index);
  if (item || index < m_nLazyAt || index >= m_nLazyAt + m_nLazyCount) return item;
  // A lazy place: the item is made now, once.
  auto* self = const_cast<CXTPReportRecord*>(this);
  item = self->CreateItem(index);
  if (item) {
    item->m_pRecord = self;
    // The array is allocated with the first item made, so a record whose cells were never asked
    // for carries just the count. The closing parentheses set all places to null, which is how
    // PeekItem knows an item is not made yet.
    if (!m_pLazyItems) self->m_pLazyItems.reset(new CXTPReportRecordItem*[static_cast<size_t>(m_nLazyCount)]());
    self->m_pLazyItems[index - m_nLazyAt] = item;
  }
  return item;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(CXTPReportColumn* pColumn) const {
  return pColumn ? GetItem(pColumn->GetItemIndex()) : nullptr;
}

// Deletes the items that were added before ReleaseAddedItems forgets them; afterwards their
// pointers would be lost.
void CXTPReportRecord::RemoveAll() {
  for (CXTPReportRecordItem* item : m_items) delete item;
  ReleaseAddedItems();
}

// Lets go of the added items without deleting them, for callers that free or keep them themselves.
// Items made for lazy places came from the record's own CreateItem, so they are deleted here. The
// lazy block is forgotten too, and the record is empty afterwards.
void CXTPReportRecord::ReleaseAddedItems() {
  m_items.clear();
  if (m_pLazyItems) {
    for (int i = 0; i < m_nLazyCount; ++i) delete m_pLazyItems[i];
    m_pLazyItems.reset();
  }
  m_nLazyAt = 0;
  m_nLazyCount = 0;
}

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* pRecord) {
  if (!pRecord) return nullptr;
  // A list made with m_bArray set only borrows records that belong to another list, as the drag
  // lists do. It must leave m_nIndex alone, because that number is the record's place in the
  // owning list.
  if (!m_bArray) pRecord->m_nIndex = GetCount();
  m_records.push_back(pRecord);
  return pRecord;
}

// An index outside the list is clamped: -3 inserts at the front and 99 in a list of five inserts
// at the end. The records from there on have moved by one and are renumbered.
void CXTPReportRecords::InsertAt(int index, CXTPReportRecord* pRecord) {
  if (!pRecord) return;
  index = std::max(0, std::min(index, GetCount()));
  m_records.insert(m_records.begin() + index, pRecord);
  Renumber(index);
}

// Deletes the record as well as its entry, unlike Detach. A row may still point to the record, so
// a report that is already populated removes records through RemoveRecordEx, which takes the row
// away too.
void CXTPReportRecords::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  delete m_records[static_cast<size_t>(index)];
  m_records.erase(m_records.begin() + index);
  Renumber(index);
}

void CXTPReportRecords::RemoveAll() {
  if (!m_bArray) {
    for (CXTPReportRecord* r : m_records) delete r;
  }
  m_records.clear();
}

CXTPReportRecord* CXTPReportRecords::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_records[static_cast<size_t>(index)] : nullptr;
}

// Takes the record out without deleting it, and ownership passes to the caller: RemoveRecordEx
// deletes it, DropRecords puts it back elsewhere. FALSE means the record was not in this list.
BOOL CXTPReportRecords::Detach(CXTPReportRecord* pRecord) {
  auto it = std::find(m_records.begin(), m_records.end(), pRecord);
  if (it == m_records.end()) return FALSE;
  int index = static_cast<int>(it - m_records.begin());
  m_records.erase(it);
  Renumber(index);
  return TRUE;
}

void CXTPReportRecords::Renumber(int from) {
  if (m_bArray) return;
  for (size_t i = static_cast<size_t>(from); i < m_records.size(); ++i) m_records[i]->m_nIndex = static_cast<int>(i);
}

// --- columns ---------------------------------------------------------------------------------

CXTPReportColumn::CXTPReportColumn(int nItemIndex, LPCSTR caption, int nWidth, BOOL bAutoSize, int, BOOL bSortable,
                                   BOOL bVisible)
    : m_nItemIndex(nItemIndex),
      m_strCaption(caption ? caption : ""),
      m_nWidth(nWidth),
      m_bAutoSize(bAutoSize),
      m_bSortable(bSortable),
      m_bVisible(bVisible) {}

void CXTPReportColumn::SetCaption(LPCSTR caption) {
  m_strCaption = caption ? caption : "";
  if (m_pControl) m_pControl->AdjustColumns();
}

void CXTPReportColumn::SetWidth(int width) {
  m_nWidth = width;
  if (m_pControl) m_pControl->AdjustColumns();
}

// The sub list shows the hidden columns, so it is filled again whenever a column changes sides. An
// unchanged value returns early and spares the new layout.
void CXTPReportColumn::SetVisible(BOOL visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  if (m_pControl) {
    m_pControl->AdjustColumns();
    if (CXTPReportSubListControl* list = m_pControl->GetSubListCtrl()) list->UpdateList();
  }
}

int CXTPReportColumn::GetIndex() const { return m_pControl ? m_pControl->GetColumns()->IndexOf(this) : -1; }

// The direction is kept on the column and not in this list. A column that is both grouped and
// sorted therefore has one direction, the one set last.
void CXTPReportColumnOrder::Add(CXTPReportColumn* pColumn, BOOL bSortIncreasing) {
  if (!pColumn) return;
  pColumn->m_bSortIncreasing = bSortIncreasing;
  m_columns.push_back(pColumn);
}

CXTPReportColumn* CXTPReportColumnOrder::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_columns[static_cast<size_t>(index)] : nullptr;
}

// The order lists only point to columns; CXTPReportColumns owns them. Removing an entry here
// leaves the column itself in the report.
void CXTPReportColumnOrder::RemoveAt(int index) {
  if (index >= 0 && index < GetCount()) m_columns.erase(m_columns.begin() + index);
}

int CXTPReportColumnOrder::IndexOf(const CXTPReportColumn* pColumn) const {
  auto it = std::find(m_columns.begin(), m_columns.end(), pColumn);
  return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

// Takes ownership and gives the column its way back to the control. Until then the column's
// setters change their own fields and lay nothing out.
CXTPReportColumn* CXTPReportColumns::Add(CXTPReportColumn* pColumn) {
  if (!pColumn) return nullptr;
  pColumn->m_pControl = m_pControl;
  m_columns.push_back(pColumn);
  return pColumn;
}

// The group and sort orders point to the columns deleted below, so they are emptied first.
void CXTPReportColumns::Clear() {
  m_groupsOrder.Clear();
  m_sortOrder.Clear();
  for (CXTPReportColumn* c : m_columns) delete c;
  m_columns.clear();
}

CXTPReportColumn* CXTPReportColumns::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_columns[static_cast<size_t>(index)] : nullptr;
}

// Searches by the item index the column was made with, which stays the same when columns are
// dragged about, and not by the position that GetAt takes.
CXTPReportColumn* CXTPReportColumns::Find(int nItemIndex) const {
  for (CXTPReportColumn* c : m_columns) {
    if (c->GetItemIndex() == nItemIndex) return c;
  }
  return nullptr;
}

int CXTPReportColumns::GetVisibleColumnsCount() const {
  return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(), [](CXTPReportColumn* c) { return c->IsVisible(); }));
}

int CXTPReportColumns::IndexOf(const CXTPReportColumn* pColumn) const {
  auto it = std::find(m_columns.begin(), m_columns.end(), pColumn);
  return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

// nNewIndex is the place the column has after the move, not the gap it is dropped into. In A, B,
// C, D, moving index 0 to 2 takes A out and inserts it at 2 of B, C, D, which gives B, C, A, D.
void CXTPReportColumns::ChangeColumnOrder(int nNewIndex, int nOldIndex) {
  if (nOldIndex < 0 || nOldIndex >= GetCount() || nNewIndex < 0 || nNewIndex >= GetCount()) return;
  CXTPReportColumn* c = m_columns[static_cast<size_t>(nOldIndex)];
  m_columns.erase(m_columns.begin() + nOldIndex);
  m_columns.insert(m_columns.begin() + nNewIndex, c);
}

// --- rows ------------------------------------------------------------------------------------

CXTPReportRow::CXTPReportRow() = default;
// Frees the list of children. The child rows themselves are entries of the control's m_allRows and
// are deleted from there by ClearRows.
CXTPReportRow::~CXTPReportRow() { delete m_pChilds; }

BOOL CXTPReportRow::HasChildren() const { return m_pChilds && m_pChilds->GetCount() > 0; }

// A row without children gives one empty list shared by all such rows, so callers can loop without
// a null check.
CXTPReportRows* CXTPReportRow::GetChilds() const {
  static CXTPReportRows* const none = new CXTPReportRows;  // never changed, never freed
  return m_pChilds ? m_pChilds : none;
}

void CXTPReportRow::SetExpanded(BOOL expanded) {
  if (m_pControl) m_pControl->SetRowExpanded(this, expanded);
  else m_bExpanded = expanded;
}

// The face holds the selection by position, so the row asks with its index in the shown list. A
// row inside a collapsed group has index -1.
BOOL CXTPReportRow::IsSelected() const {
  return m_pControl && UiReportIsSelected(m_pControl->GetSafeHwnd(), m_nIndex);
}

void CXTPReportRow::SetSelected(BOOL selected) {
  if (m_pControl) UiReportSelect(m_pControl->GetSafeHwnd(), m_nIndex, selected != FALSE, false);
}

CXTPReportRow* CXTPReportRows::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_rows[static_cast<size_t>(index)] : nullptr;
}

// Walks the list from the start. The control's own list holds the shown rows, so a record whose
// group is collapsed is not found there.
CXTPReportRow* CXTPReportRows::Find(const CXTPReportRecord* pRecord) const {
  for (CXTPReportRow* r : m_rows) {
    if (r->GetRecord() == pRecord) return r;
  }
  return nullptr;
}

CXTPReportRow* CXTPReportSelectedRows::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_rows[static_cast<size_t>(index)] : nullptr;
}

BOOL CXTPReportSelectedRows::Contains(const CXTPReportRow* pRow) const {
  return std::find(m_rows.begin(), m_rows.end(), pRow) != m_rows.end();
}

// --- header ------------------------------------------------------------------------------------

void CXTPReportHeader::SetAutoColumnSizing(BOOL bAutoColumnSizing) {
  m_bAutoColumnSizing = bAutoColumnSizing;
  m_pControl->AdjustColumns();
}

void CXTPReportHeader::AllowColumnReorder(BOOL allow) {
  m_bAllowColumnReorder = allow;
  m_pControl->AdjustColumns();
}

// --- filter edit and field chooser -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPReportFilterEditControl, CEdit)
  ON_CONTROL_REFLECT(EN_CHANGE, OnTextChanged)
END_MESSAGE_MAP()

BOOL CXTPReportFilterEditControl::SetReportCtrl(CXTPReportControl* pReport) {
  m_pReport = pReport;
  if (pReport) pReport->SetFilterEditCtrl(this);
  return pReport != nullptr;
}

// Each change of the text filters again from all records, so deleting a letter brings back records
// that the longer text had left out.
void CXTPReportFilterEditControl::OnTextChanged() {
  if (!m_pReport) return;
  CString text;
  GetWindowText(text);
  m_pReport->SetFilterText(text);
  m_pReport->Populate();
}

BEGIN_MESSAGE_MAP(CXTPReportSubListControl, CListBox)
  ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

BOOL CXTPReportSubListControl::SetReportCtrl(CXTPReportControl* pReport) {
  m_pReport = pReport;
  if (!pReport) return FALSE;
  pReport->SetSubListCtrl(this);
  UpdateList();
  return TRUE;
}

// Lists the columns that are not visible. Each line carries the column's item index, so that
// OnDblClk finds the right column even when line numbers and column positions no longer agree.
void CXTPReportSubListControl::UpdateList() {
  if (!m_pReport || !m_hWnd) return;
  ResetContent();
  CXTPReportColumns* columns = m_pReport->GetColumns();
  for (int i = 0; i < columns->GetCount(); ++i) {
    CXTPReportColumn* c = columns->GetAt(i);
    if (c->IsVisible()) continue;
    int line = AddString(c->GetCaption());
    SetItemData(line, static_cast<DWORD_PTR>(c->GetItemIndex()));
  }
}

void CXTPReportSubListControl::OnDblClk() {
  int line = GetCurSel();
  if (line < 0 || !m_pReport) return;
  // Showing the column calls UpdateList on this list through SetVisible, and that removes the line
  // just clicked. The line number must not be used after this.
  if (CXTPReportColumn* c = m_pReport->GetColumns()->Find(static_cast<int>(GetItemData(line)))) c->SetVisible(TRUE);
}

// --- the control -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPReportControl, CWnd)
  ON_MESSAGE(UIM_REPORTEVENT, OnFaceEvent)
  ON_MESSAGE(UIM_REPORTFETCH, OnFaceFetch)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPReportControl::CXTPReportControl() : m_columns(this) {}

// The window goes first: its OnDestroy detaches the face, which reads the rows, and only then are
// the rows freed.
CXTPReportControl::~CXTPReportControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  ClearRows();
}

BOOL CXTPReportControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::Create(XTPREPORTCTRL_CLASSNAME, "", dwStyle, rect, pParentWnd, nID)) return FALSE;
  // Columns and rows set up before there was a window could not be pushed, as PushRows does
  // nothing without one. They reach the face here.
  PushRows();
  return TRUE;
}

void CXTPReportControl::OnDestroy() {
  // The face must no longer read this object.
  UiReportDetach(m_hWnd);
  CWnd::OnDestroy();
}

CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* pColumn) {
  CXTPReportColumn* c = m_columns.Add(pColumn);
  AdjustColumns();
  return c;
}

CXTPReportRecord* CXTPReportControl::AddRecord(CXTPReportRecord* pRecord) { return m_records.Add(pRecord); }

// Removes and deletes one record together with its row, without the full rebuild of Populate. Any
// pointer to the record or its row is dead afterwards. Returns FALSE, with nothing changed, if the
// record is not in this report.
BOOL CXTPReportControl::RemoveRecordEx(CXTPReportRecord* pRecord, BOOL) {
  if (!m_records.Detach(pRecord)) return FALSE;
  // Edits still waiting in the face name rows by position, so they are applied before the row is
  // taken out and the ones below move up.
  RowsChanging();
  // A drag in progress holds plain record pointers. If the removed record is among them the whole
  // drag is given up, so that a later drop cannot touch a deleted record.
  if (std::find(m_dragRecords.begin(), m_dragRecords.end(), pRecord) != m_dragRecords.end()) {
    m_dragRecords.clear();
    m_bDragArmed = m_bDragging = FALSE;
  }
  // Its row goes at once (shown or under a collapsed group); the other rows keep their order.
  auto own = std::find_if(m_allRows.begin(), m_allRows.end(), [&](CXTPReportRow* r) { return r->GetRecord() == pRecord; });
  int removed = -1;
  if (own != m_allRows.end()) {
    CXTPReportRow* row = *own;
    // A grouped row is listed by its parent and an ungrouped one among the top rows. It has to
    // leave that list as well, or the next ListShownRows would visit a deleted row.
    auto& siblings = row->m_pParent ? row->m_pParent->m_pChilds->m_rows : m_topRows;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), row), siblings.end());
    auto& rows = m_rows.m_rows;
    // An index of -1 means that a collapsed group hides the row. Nothing shown changes position
    // then, and the closing test sends the whole layout instead of removing one row.
    removed = row->m_nIndex;
    if (removed >= 0) {
      rows.erase(rows.begin() + removed);
      for (size_t i = static_cast<size_t>(removed); i < rows.size(); ++i) rows[i]->m_nIndex = static_cast<int>(i);
    }
    if (m_pFocusedRow == row) m_pFocusedRow = nullptr;
    m_allRows.erase(own);
    delete row;
  }
  delete pRecord;
  // The face loses that one row and keeps the rest (selection, scroll position).
  if (removed >= 0 && m_hWnd && m_nLockUpdateCount == 0) {
    ReportLayout layout;
    BuildLayout(&layout);
    UiReportRemoveRow(m_hWnd, removed, layout);
  } else {
    PushRows();
  }
  return TRUE;
}

// Empties the report. The rows go before the records they point to, and the face's selection is
// cleared because its positions would otherwise fall on whatever rows come next. With
// bUpdateControl FALSE the face keeps its last layout until something else pushes one.
void CXTPReportControl::ResetContent(BOOL bUpdateControl) {
  RowsChanging();
  m_dragRecords.clear();
  m_bDragArmed = m_bDragging = FALSE;
  ClearRows();
  if (m_hWnd) UiReportSetSelection(m_hWnd, {}, -1);
  m_records.RemoveAll();
  if (bUpdateControl) PushRows();
}

// m_allRows is the list that owns the rows, hidden ones included. The others hold pointers into it
// and are emptied with it, so none is left pointing to a deleted row.
void CXTPReportControl::ClearRows() {
  for (CXTPReportRow* r : m_allRows) delete r;
  m_allRows.clear();
  m_topRows.clear();
  m_rows.m_rows.clear();
  m_selectedRows.m_rows.clear();
  m_pFocusedRow = nullptr;
}

void CXTPReportControl::EndUpdate() {
  // Updates nest: with the count at 2 the first call lowers it to 1 and returns, and the second
  // brings it to 0 and does the work. A call outside any update is ignored.
  if (m_nLockUpdateCount <= 0 || --m_nLockUpdateCount > 0) return;
  // The rows are laid out again only when they changed inside the update; new values of
  // records show with the next redraw, which is gathered.
  if (m_bPushPending) PushRows();
  RedrawControl();
}

// TRUE means that the record is left out. It stays if the filter text occurs anywhere in the
// caption of a searched column, or in its preview when asked for; case is ignored because both
// sides are lowered. An empty filter leaves nothing out.
BOOL CXTPReportControl::IsRecordFiltered(CXTPReportRecord* pRecord, CString strFilterText, BOOL bIncludePreview) {
  if (!pRecord || strFilterText.IsEmpty()) return FALSE;
  CString needle = strFilterText;
  needle.MakeLower();
  auto contains = [&](CString text) {
    text.MakeLower();
    return text.Find(needle) >= 0;
  };
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    CXTPReportColumn* c = m_columns.GetAt(i);
    if (!c->IsVisible() && !m_bFilterHiddenColumns) continue;
    if (contains(pRecord->GetItemCaption(c))) return FALSE;
  }
  if (bIncludePreview && pRecord->GetItemPreview() && contains(pRecord->GetItemPreview()->GetPreviewText())) return FALSE;
  return TRUE;
}

// Empty here and meant for derived reports: PrepareRows calls it before the face's captions are
// read, so captions set in an override are the ones shown.
void CXTPReportControl::DrawRows(CDC*, CRect&, int, int) {}

// Writes running numbers into the first item of the record rows in the given range, starting again
// at 1 after each group row. For the rows group, record, record, group, record with nTopRow 2 and
// nRowCount 3, the first loop arrives at 1, so the records in the range get "2" and "1".
void CXTPReportControl::NumberRows(int nTopRow, int nRowCount) {
  const std::vector<CXTPReportRow*>& rows = m_rows.m_rows;
  int count = static_cast<int>(rows.size());
  int number = 0;
  if (m_columns.GetGroupsOrder()->GetCount() == 0) {
    number = std::min(nTopRow, count);  // no group rows: the position is the number
  } else {
    // With groups the number depends on how many records lie above the range in the same group, so
    // the rows before it are walked from the top.
    for (int i = 0; i < nTopRow && i < count; ++i) number = rows[static_cast<size_t>(i)]->IsGroupRow() ? 0 : number + 1;
  }
  for (int i = std::max(0, nTopRow); i < nTopRow + nRowCount && i < count; ++i) {
    CXTPReportRow* row = rows[static_cast<size_t>(i)];
    if (row->IsGroupRow()) {
      number = 0;
      continue;
    }
    CXTPReportRecordItem* item = row->GetRecord() ? row->GetRecord()->GetItem(0) : nullptr;
    if (!item) continue;
    CString text;
    text.Format("%d", ++number);
    item->SetCaption(text);
  }
}
// Empty here as well. BuildLayout calls it just before it reads the no-items text, so an override
// can still set that text.
void CXTPReportControl::DrawNoItems(CDC*, const CRect&) {}

// A position in this list is what the face calls a column or a section. VisibleColumnAt counts the
// same way, and the two must agree.
std::vector<CXTPReportColumn*> CXTPReportControl::VisibleColumns() const {
  std::vector<CXTPReportColumn*> visible;
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    if (m_columns.GetAt(i)->IsVisible()) visible.push_back(m_columns.GetAt(i));
  }
  return visible;
}

// Makes all rows anew from the records: it notes the selection, drops the old rows, filters and
// sorts the records, builds the group tree, and restores the selection by record and by group
// path. Row pointers from before the call are dead afterwards, so callers should keep records
// instead.
void CXTPReportControl::Populate() {
  // The selection and the focus stay with their records (and group rows with their groups),
  // as the rows are made anew.
  std::unordered_set<CXTPReportRecord*> selectedRecords;
  std::set<CString> selectedGroups;
  CXTPReportRecord* focusedRecord = nullptr;
  CString focusedGroup;
  if (m_hWnd) {
    int focused = -1;
    for (int index : UiReportSelection(m_hWnd, &focused)) {
      CXTPReportRow* r = m_rows.GetAt(index);
      if (!r) continue;
      if (r->GetRecord()) selectedRecords.insert(r->GetRecord());
      else selectedGroups.insert(GroupPath(r));
    }
    if (CXTPReportRow* r = m_rows.GetAt(focused)) {
      focusedRecord = r->GetRecord();
      if (!focusedRecord) focusedGroup = GroupPath(r);
    }
  }
  // Waiting edits are applied while the old rows still exist. Their new values then already count
  // in the filter and the sort below.
  RowsChanging();
  ClearRows();
  std::vector<CXTPReportRecord*> records;
  records.reserve(static_cast<size_t>(m_records.GetCount()));
  for (int i = 0; i < m_records.GetCount(); ++i) {
    CXTPReportRecord* r = m_records.GetAt(i);
    // The preview text is searched only while previews are shown, so no record stays in the list
    // for a reason the user cannot see.
    if (r->IsVisible() && !IsRecordFiltered(r, m_strFilterText, m_bPreviewMode)) records.push_back(r);
  }
  // Grouped columns order first, then the sort columns; ties keep the records' order.
  std::vector<CXTPReportColumn*> keys;
  CXTPReportColumnOrder* groups = m_columns.GetGroupsOrder();
  CXTPReportColumnOrder* sorts = m_columns.GetSortOrder();
  for (int i = 0; i < groups->GetCount(); ++i) keys.push_back(groups->GetAt(i));
  for (int i = 0; i < sorts->GetCount(); ++i) keys.push_back(sorts->GetAt(i));
  if (!keys.empty()) {
    std::stable_sort(records.begin(), records.end(), [&](CXTPReportRecord* a, CXTPReportRecord* b) {
      for (CXTPReportColumn* c : keys) {
        BOOL compared = FALSE;
        int order = a->CompareItem(c, b, &compared);
        // Columns without an order between the two records are passed over. A falling column turns
        // the test round instead of the result, so equal records are never reported as smaller,
        // which stable_sort requires.
        if (compared && order != 0) return c->IsSortedIncreasing() ? order < 0 : order > 0;
      }
      return false;
    });
  }
  // The tree: one level of group rows per grouped column, the record rows below the last.
  int levels = groups->GetCount();
  // For each level, open holds the group row that records are being added to, and paths its
  // captions from the top down. The records come sorted by the grouped columns, so one open group
  // per level is enough.
  std::vector<CXTPReportGroupRow*> open(static_cast<size_t>(levels), nullptr);
  std::vector<CString> paths(static_cast<size_t>(levels));
  m_allRows.reserve(records.size() + 16);
  // Hangs a row under its parent, or among the top rows, and enters it in m_allRows, which owns
  // it. The child list is made with the first child, so record rows carry none.
  auto attach = [&](CXTPReportRow* row, CXTPReportRow* parent, int depth) {
    row->m_pParent = parent;
    row->m_pControl = this;
    row->m_nDepth = depth;
    if (parent && !parent->m_pChilds) parent->m_pChilds = new CXTPReportRows;
    (parent ? parent->m_pChilds->m_rows : m_topRows).push_back(row);
    m_allRows.push_back(row);
  };
  for (CXTPReportRecord* r : records) {
    CXTPReportRow* parent = nullptr;
    for (int g = 0; g < levels; ++g) {
      CXTPReportColumn* c = groups->GetAt(g);
      CXTPReportRecordItem* item = r->GetItem(c);
      CXTPReportGroupRow* group = open[static_cast<size_t>(g)];
      // A record without an item in the grouped column belongs to the group with the empty
      // caption.
      bool same = group && (item ? item->CompareGroupCaption(c, group) == 0 : group->m_strCaption.IsEmpty());
      if (!same) {
        group = new CXTPReportGroupRow;
        group->m_strCaption = item ? item->GetGroupCaption(c) : CString();
        group->m_pColumn = c;
        attach(group, parent, g);
        paths[static_cast<size_t>(g)] = (g ? paths[static_cast<size_t>(g) - 1] + "\x1f" : CString()) + group->m_strCaption;
        // The rows are new, so the collapsed state comes from m_collapsedGroups, found by path. A
        // group the user closed stays closed through sorting and filtering, even if it was gone
        // for a while.
        group->m_bExpanded = m_collapsedGroups.count(paths[static_cast<size_t>(g)]) == 0;
        open[static_cast<size_t>(g)] = group;
        // A new group closes the deeper levels. For the records (A, x), (A, y), (B, y) the third
        // opens B; without this reset its y would match the open y of A and the record would land
        // under A.
        for (int h = g + 1; h < levels; ++h) open[static_cast<size_t>(h)] = nullptr;
      }
      parent = group;
    }
    auto* row = new CXTPReportRow;
    row->m_pRecord = r;
    attach(row, parent, levels);
  }
  ListShownRows();
  if (m_hWnd) {
    std::vector<int> selected;
    int focused = -1;
    for (CXTPReportRow* r : m_rows.m_rows) {
      bool group = r->GetRecord() == nullptr;
      // Paths are put together only if a group row was selected or focused before, which saves
      // building strings for each group in the common case.
      CString path = group && (!selectedGroups.empty() || !focusedGroup.IsEmpty()) ? GroupPath(r) : CString();
      if (group ? selectedGroups.count(path) > 0 : selectedRecords.count(r->GetRecord()) > 0) selected.push_back(r->GetIndex());
      // When a group row had the focus, focusedRecord is null and matches no record row; the path
      // decides then. A record now filtered out or hidden by a collapsed group is not found, and
      // the focus is -1.
      if (group ? (!focusedGroup.IsEmpty() && path == focusedGroup) : r->GetRecord() == focusedRecord) focused = r->GetIndex();
    }
    UiReportSetSelection(m_hWnd, selected, focused);
  }
  PushRows();
}

void CXTPReportControl::ListShownRows() {
  // The indexes are cleared first, so that rows not reached below keep -1. That value is what the
  // rest of the code takes as hidden.
  for (CXTPReportRow* r : m_allRows) r->m_nIndex = -1;
  std::vector<CXTPReportRow*> shown;
  shown.reserve(m_allRows.size());
  for (CXTPReportRow* top : m_topRows) AddExpandedRows(top, &shown);
  m_rows.m_rows.swap(shown);
}

// Lists a row before its children, so a row's index is the number of rows listed before it. A
// collapsed row is listed itself, but the walk does not go below it.
void CXTPReportControl::AddExpandedRows(CXTPReportRow* pRow, std::vector<CXTPReportRow*>* shown) {
  pRow->m_nIndex = static_cast<int>(shown->size());
  shown->push_back(pRow);
  if (!pRow->m_bExpanded) return;
  if (!pRow->m_pChilds) return;
  for (CXTPReportRow* child : pRow->m_pChilds->m_rows) AddExpandedRows(child, shown);
}

// Joins the captions from the outermost group down to this one, with the character 0x1f between
// them: y inside A gives "A\x1fy". Populate builds the same strings in paths, and both must keep
// one form, or collapsed groups would not be recognised after a rebuild.
CString CXTPReportControl::GroupPath(const CXTPReportRow* pRow) const {
  CString path;
  for (const CXTPReportRow* r = pRow; r; r = r->m_pParent) {
    if (!r->IsGroupRow()) continue;
    CString caption = static_cast<const CXTPReportGroupRow*>(r)->GetCaption();
    path = path.IsEmpty() && r == pRow ? caption : caption + "\x1f" + path;
  }
  return path;
}

// Brings the face up to date after groups were opened or closed. The rows themselves survive,
// unlike in Populate, so the selection is remembered as row pointers and only turned into new
// positions.
void CXTPReportControl::ShowExpandedRows() {
  std::vector<CXTPReportRow*> selectedRows;
  CXTPReportRow* focusedRow = nullptr;
  if (m_hWnd) {
    int focused = -1;
    for (int index : UiReportSelection(m_hWnd, &focused)) {
      if (CXTPReportRow* r = m_rows.GetAt(index)) selectedRows.push_back(r);
    }
    focusedRow = m_rows.GetAt(focused);
  }
  // Comes before ListShownRows, while the positions in waiting edits still name the rows the user
  // saw.
  RowsChanging();
  ListShownRows();
  if (m_hWnd) {
    // Rows a collapsed group hides lose their selection; the focus moves up to that group.
    std::vector<int> selected;
    for (CXTPReportRow* r : selectedRows) {
      if (r->m_nIndex >= 0) selected.push_back(r->m_nIndex);
    }
    std::sort(selected.begin(), selected.end());
    while (focusedRow && focusedRow->m_nIndex < 0) focusedRow = focusedRow->m_pParent;
    UiReportSetSelection(m_hWnd, selected, focusedRow ? focusedRow->m_nIndex : -1);
  }
  PushRows();
}

void CXTPReportControl::SetRowExpanded(CXTPReportRow* pRow, BOOL expanded) {
  // BOOL values other than 1 also mean true, so both sides are reduced to a yes or no before they
  // are compared. Without a change the parent hears nothing.
  if (!pRow || (pRow->m_bExpanded != FALSE) == (expanded != FALSE)) return;
  pRow->m_bExpanded = expanded != FALSE;
  if (pRow->IsGroupRow()) {
    CString path = GroupPath(pRow);
    // The path is remembered even for a group that is itself hidden, so it appears in the right
    // state when its parent opens.
    if (expanded) m_collapsedGroups.erase(path);
    else m_collapsedGroups.insert(path);
  }
  if (pRow->m_nIndex < 0) return;  // inside a collapsed group: nothing shown changes
  ShowExpandedRows();
  NotifyReportParent(XTP_NM_REPORT_ROWEXPANDED, pRow);
}

// Changes the flag of all groups first and lays the rows out once at the end. Unlike
// SetRowExpanded it sends the parent no XTP_NM_REPORT_ROWEXPANDED.
void CXTPReportControl::ExpandAll(BOOL expand) {
  for (CXTPReportRow* r : m_allRows) {
    if (!r->IsGroupRow()) continue;
    r->m_bExpanded = expand != FALSE;
    if (expand) m_collapsedGroups.erase(GroupPath(r));
    else m_collapsedGroups.insert(GroupPath(r));
  }
  ShowExpandedRows();
}

void CXTPReportControl::EnablePreviewMode(BOOL enable) {
  m_bPreviewMode = enable;
  PushRows();
}

void CXTPReportControl::AllowEdit(BOOL allow) {
  m_bAllowEdit = allow;
  PushRows();
}

// The flags alone decide whether rows may be dragged and dropped inside the report. Without a
// format name no clipboard format is registered and 0 is returned, but the flags still apply.
UINT CXTPReportControl::EnableDragDrop(LPCSTR lpszClipboardFormat, DWORD dwFlags) {
  m_dwDragDropFlags = dwFlags;
  m_cfDragDrop = lpszClipboardFormat && *lpszClipboardFormat ? RegisterClipboardFormat(lpszClipboardFormat) : 0;
  PushRows();
  return m_cfDragDrop;
}

// Sends the complete layout to the face. Calls made inside an update are gathered into one by the
// flag, and calls before there is a window are made good by Create.
void CXTPReportControl::PushRows() {
  if (!m_hWnd) return;
  if (m_nLockUpdateCount > 0) {
    m_bPushPending = TRUE;  // the last EndUpdate lays the rows out
    return;
  }
  m_bPushPending = FALSE;
  ReportLayout layout;
  BuildLayout(&layout);
  UiReportApplyLayout(m_hWnd, layout);
}

// Describes the shown rows and visible columns in parallel arrays, one entry for each column or
// row. Cell texts are not part of it; the face fetches those for the rows it shows. Entries of
// record rows that are not set here keep the zero that resize gave them.
void CXTPReportControl::BuildLayout(ReportLayout* out) {
  ReportLayout& layout = *out;
  for (CXTPReportColumn* c : VisibleColumns()) {
    layout.headers.push_back(UiQString(c->GetCaption()));
    layout.widths.push_back(c->GetWidth());
    layout.alignments.push_back(c->GetAlignment());
    layout.autoSize.push_back(c->IsAutoSize() ? 1 : 0);
  }
  layout.autoSizing = m_header.IsAutoColumnSizing() != FALSE;
  layout.reorder = m_header.IsAllowColumnReorder() != FALSE;
  const auto& rows = m_rows.m_rows;
  layout.groupRow.resize(rows.size());
  layout.groupCaptions.resize(rows.size());
  layout.depth.resize(rows.size());
  layout.expanded.resize(rows.size());
  layout.previewLines.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    CXTPReportRow* row = rows[i];
    // The depth is stored in one byte, so it is capped: 300 levels would be sent as 255 instead of
    // wrapping to 44. The preview's line count is capped for the same reason.
    layout.depth[i] = static_cast<unsigned char>(std::min(row->m_nDepth, 255));
    if (!row->IsGroupRow()) {
      CXTPReportRecordItemPreview* preview = m_bPreviewMode && row->GetRecord() ? row->GetRecord()->GetItemPreview() : nullptr;
      int lines = preview ? std::min(preview->GetLineCount(), 255) : 0;
      layout.previewLines[i] = static_cast<unsigned char>(lines);
      layout.anyPreview = layout.anyPreview || lines > 0;
      continue;
    }
    layout.groupRow[i] = 1;
    layout.expanded[i] = row->m_bExpanded ? 1 : 0;
    layout.groupCaptions[i] = UiQString(static_cast<CXTPReportGroupRow*>(row)->GetCaption());
  }
  layout.editing = m_bAllowEdit != FALSE;
  // Edits come back from the face with this number. ApplyEdits compares it with the current one to
  // tell whether their row positions still hold.
  layout.generation = m_nRowsGeneration;
  layout.dragRows = (m_dwDragDropFlags & xtpReportAllowDrag) != 0;
  if (rows.empty()) {
    // An empty report is about to show its no-items text.
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    DrawNoItems(&dc, client);
  }
  layout.noItems = UiQString(m_paintManager.m_strNoItems);
  if (m_pImageList) layout.icons = GdiImageListImages(*m_pImageList);
  layout.frozen = m_nFreezeColumnsCount;
  layout.groupBox = m_bGroupByVisible != FALSE;
  CXTPReportColumnOrder* groups = m_columns.GetGroupsOrder();
  for (int g = 0; g < groups->GetCount(); ++g) layout.groupColumns.push_back(UiQString(groups->GetAt(g)->GetCaption()));
  layout.groupBoxText = UiQString(m_paintManager.m_strNoGroupBy);
  layout.horizontalGrid = m_paintManager.GetGridStyle(FALSE);
  layout.verticalGrid = m_paintManager.GetGridStyle(TRUE);
  layout.header = m_bHeaderVisible != FALSE;
}

void CXTPReportControl::AdjustColumns() { PushRows(); }

void CXTPReportControl::SetImageList(CImageList* pImageList) {
  m_pImageList = pImageList;
  PushRows();
}

namespace {

// The timer of a report's gathered redraw (with its own procedure, so a derived report's
// WM_TIMER handler never sees it).
constexpr UINT_PTR kRedrawTimer = 0x5852;
// A redraw waits this long at most: about a frame, so the captions that changed in between are
// read once for the rows in sight however many updates came.
constexpr UINT kRedrawDelayMs = 15;

// A timer goes on firing until it is killed, so it is stopped first and each request gives one
// redraw. The window is looked up again, and nothing happens if no report belongs to it any more.
void RedrawTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(hwnd, id);
  if (auto* report = dynamic_cast<CXTPReportControl*>(CWnd::FromHandlePermanent(hwnd))) report->FlushRedraw();
}

}  // namespace

// Asks for a redraw and gathers requests: while a timer runs, further calls only leave the flag
// set. Without a window or inside an update no timer starts; EndUpdate calls again. If no timer
// can be had, the redraw is done at once.
void CXTPReportControl::RedrawControl() {
  m_bRedrawPending = TRUE;
  if (!m_hWnd || m_nLockUpdateCount > 0 || m_bRedrawQueued) return;
  m_bRedrawQueued = ::SetTimer(m_hWnd, kRedrawTimer, kRedrawDelayMs, RedrawTimerProc) != 0;
  if (!m_bRedrawQueued) FlushRedraw();
}

void CXTPReportControl::FlushRedraw() {
  // Cleared before the test, so that a flush which comes during an update does not keep later
  // requests from starting a new timer. The pending flag stays set in that case.
  m_bRedrawQueued = FALSE;
  // Inside an update the last EndUpdate asks again.
  if (!m_bRedrawPending || m_nLockUpdateCount > 0 || !m_hWnd) return;
  m_bRedrawPending = FALSE;
  UiReportRefresh(m_hWnd);
}

// Gives derived reports their chance to set captions for the rows about to be read. The context
// belongs to no window, so what DrawRows paints on it is not seen.
void CXTPReportControl::PrepareRows(int nTopRow, int nRowCount) {
  CRect rows;
  GetClientRect(&rows);
  // The face draws the cells; the context is there for derived reports that measure text.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  if (nRowCount > 0) DrawRows(&dc, rows, nTopRow, nRowCount);
}

// Adds one entry per visible column to each of the four lists, so that they stay in step. A group
// row or a position outside the list has no record and gives blank entries. A check value of -1
// means no check box, 0 unchecked and 1 checked.
void CXTPReportControl::RowCaptions(int row, std::vector<CString>* captions, std::vector<COLORREF>* colors,
                                    std::vector<int>* checks, std::vector<int>* icons) {
  CXTPReportRow* r = m_rows.GetAt(row);
  CXTPReportRecord* record = r ? r->GetRecord() : nullptr;
  for (CXTPReportColumn* c : VisibleColumns()) {
    CXTPReportRecordItem* item = record ? record->GetItem(c) : nullptr;
    captions->push_back(item ? item->GetCaption(c) : CString());
    colors->push_back(item ? item->GetTextColor() : XTP_REPORT_COLOR_DEFAULT);
    checks->push_back(item && item->GetHasCheckbox() ? (item->IsChecked() ? 1 : 0) : -1);
    icons->push_back(item ? item->GetIconIndex() : XTP_REPORT_NOICON);
  }
}

namespace {

// The picture of a self-drawn cell at the size the face shows it.
QImage ItemPicture(CXTPReportControl* report, CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                   int position) {
  SIZE size = UiReportCellSize(report->GetSafeHwnd(), position);
  if (size.cx <= 0 || size.cy <= 0) return QImage();
  QImage picture(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before the item draws. Places the item
  // leaves untouched stay transparent.
  picture.fill(Qt::transparent);
  HDC dc = GdiDcForImage(&picture);
  report->DrawItemPicture(row, column, item, dc, size.cx, size.cy);
  DeleteDC(dc);
  return picture;
}

}  // namespace

void UiReportRowCells(CXTPReportControl* report, int row, ReportRowCells* cells) {
  std::vector<CString> captions;
  report->RowCaptions(row, &captions, &cells->colors, &cells->checks, &cells->icons);
  cells->texts.reserve(captions.size());
  for (const CString& c : captions) cells->texts.push_back(UiQString(c));
  cells->pictures.resize(captions.size());
  cells->editable.resize(captions.size());
  CXTPReportRow* r = report->GetRows()->GetAt(row);
  CXTPReportRecord* record = r ? r->GetRecord() : nullptr;
  // A group row ends here with blank entries already in place for each column, so the face can
  // index all the lists alike.
  if (!record) return;
  std::vector<CXTPReportColumn*> visible = report->VisibleColumns();
  for (size_t i = 0; i < visible.size() && i < captions.size(); ++i) {
    CXTPReportRecordItem* item = record->GetItem(visible[i]);
    if (item && item->IsSelfDrawn()) cells->pictures[i] = ItemPicture(report, r, visible[i], item, static_cast<int>(i));
    cells->editable[i] = report->IsItemEditable(r, visible[i]) ? 1 : 0;
  }
  cells->preview = UiReportPreview(report, row);
}

// Fetches a single cell, by the same rules as UiReportRowCells uses for a whole row. The cell is
// left untouched if the position has no row, record, column or item.
void UiReportCell(CXTPReportControl* report, int row, int column, ReportCell* cell) {
  CXTPReportRow* r = report->GetRows()->GetAt(row);
  CXTPReportColumn* c = report->VisibleColumnAt(column);
  CXTPReportRecordItem* item = r && r->GetRecord() && c ? r->GetRecord()->GetItem(c) : nullptr;
  if (!item) return;
  cell->text = UiQString(item->GetCaption(c));
  cell->color = item->GetTextColor();
  cell->check = item->GetHasCheckbox() ? (item->IsChecked() ? 1 : 0) : -1;
  cell->icon = item->GetIconIndex();
  if (item->IsSelfDrawn()) cell->picture = ItemPicture(report, r, c, item, column);
  cell->editable = report->IsItemEditable(r, c) != FALSE;
}

QString UiReportPreview(CXTPReportControl* report, int row) {
  CXTPReportRow* r = report->GetRows()->GetAt(row);
  CXTPReportRecord* record = r ? r->GetRecord() : nullptr;
  if (!report->IsPreviewMode() || !record || !record->GetItemPreview()) return QString();
  return UiFromWindowsLines(UiQString(record->GetItemPreview()->GetPreviewText()));
}

void CXTPReportControl::DrawItemPicture(CXTPReportRow* pRow, CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem,
                                        HDC picture, int width, int height) {
  CDC dc;
  dc.Attach(picture);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  XTP_REPORTRECORDITEM_DRAWARGS args;
  args.pDC = &dc;
  args.pControl = this;
  args.pRow = pRow;
  args.pColumn = pColumn;
  args.pItem = pItem;
  args.rcItem = CRect(0, 0, width, height);
  args.nTextAlign = pColumn->GetAlignment();
  pItem->Draw(&args);
  // The context belongs to ItemPicture, which deletes it after the call, so the CDC must let go of
  // it before it goes out of scope.
  dc.Detach();
}

// The report, the column and the item must all allow editing. Self-drawn items are refused, since
// their cell shows a picture. All null arguments are answered with FALSE, which lets callers pass
// lookups on unchecked.
BOOL CXTPReportControl::IsItemEditable(CXTPReportRow* pRow, CXTPReportColumn* pColumn) {
  if (!m_bAllowEdit || !pRow || !pRow->GetRecord() || !pColumn || !pColumn->IsEditable()) return FALSE;
  CXTPReportRecordItem* item = pRow->GetRecord()->GetItem(pColumn);
  return item && item->IsEditable() && !item->IsSelfDrawn();
}

void CXTPReportControl::EditItem(XTP_REPORTRECORDITEM_ARGS* pItemArgs) {
  if (!pItemArgs || !IsItemEditable(pItemArgs->pRow, pItemArgs->pColumn) || pItemArgs->pRow->GetIndex() < 0) return;
  std::vector<CXTPReportColumn*> visible = VisibleColumns();
  auto it = std::find(visible.begin(), visible.end(), pItemArgs->pColumn);
  if (it == visible.end()) return;
  // The face counts columns among the visible ones, so the column is passed as its position there.
  // A column hidden at the moment has no such position, and the call has ended above.
  UiReportEdit(m_hWnd, pItemArgs->pRow->GetIndex(), static_cast<int>(it - visible.begin()));
}

// Takes the finished edits from the face and applies those made for the present rows. If the
// parent rebuilds the rows while it hears of the first edit, the number goes from 7 to 8, say, and
// the other edits taken with 7 are dropped, as their positions may now name other records.
void CXTPReportControl::ApplyEdits() {
  if (!m_hWnd) return;
  for (const ReportEdit& e : UiReportTakeEdits(m_hWnd)) {
    if (e.generation == m_nRowsGeneration) OnItemEdited(e.row, e.column, UiGbk(e.text));
  }
}

// Must be called before rows are removed, rebuilt or renumbered. The order matters: raising the
// number first would make all waiting edits look outdated, and ApplyEdits would drop them.
void CXTPReportControl::RowsChanging() {
  ApplyEdits();
  ++m_nRowsGeneration;
}

void CXTPReportControl::OnItemEdited(int row, int column, const CString& text) {
  CXTPReportRow* r = m_rows.GetAt(row);
  CXTPReportColumn* c = VisibleColumnAt(column);
  // Checked again although the face was told which cells are editable, because editing may have
  // been turned off since. It also covers a row or column that no longer exists.
  if (!IsItemEditable(r, c)) return;
  XTP_REPORTRECORDITEM_ARGS args;
  args.pControl = this;
  args.pRow = r;
  args.pColumn = c;
  args.pItem = r->GetRecord()->GetItem(c);
  // The item takes the text first; the parent hears of the new value after it.
  args.pItem->OnEditChanged(&args, text);
  RedrawControl();
  NotifyReportParent(XTP_NM_REPORT_VALUECHANGED, r, args.pItem, c);
}

// Counts down over the visible columns and stops at 0. A negative position never reaches 0 and
// gives null, so the -1 of a missed hit test can be passed straight in.
CXTPReportColumn* CXTPReportControl::VisibleColumnAt(int position) const {
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    CXTPReportColumn* c = m_columns.GetAt(i);
    if (!c->IsVisible()) continue;
    if (position-- == 0) return c;
  }
  return nullptr;
}

// Fills one list owned by the control and returns its address. The next call refills the same
// list, so a caller that changes the selection or the rows while looping should copy the rows
// first.
CXTPReportSelectedRows* CXTPReportControl::GetSelectedRows() {
  m_selectedRows.m_rows.clear();
  for (int index : UiReportSelection(m_hWnd, nullptr)) {
    if (CXTPReportRow* r = m_rows.GetAt(index)) m_selectedRows.m_rows.push_back(r);
  }
  return &m_selectedRows;
}

// Asks the face, which knows the true focus. m_pFocusedRow is only the row last noted, kept to see
// whether a selection event has also moved the focus.
CXTPReportRow* CXTPReportControl::GetFocusedRow() {
  int focused = -1;
  UiReportSelection(m_hWnd, &focused);
  return m_rows.GetAt(focused);
}

void CXTPReportControl::SetFocusedRow(CXTPReportRow* pRow, BOOL bSelect) {
  if (!pRow) return;
  UiReportSelect(m_hWnd, pRow->GetIndex(), bSelect != FALSE, true);
  UiReportEnsureVisible(m_hWnd, pRow->GetIndex());
  m_pFocusedRow = pRow;
}

int CXTPReportControl::GetTopRowIndex() { return std::max(0, UiReportTopRow(m_hWnd, -1)); }
void CXTPReportControl::SetTopRow(int nIndex) { UiReportTopRow(m_hWnd, nIndex); }
void CXTPReportControl::EnsureVisible(CXTPReportRow* pRow) {
  if (pRow) UiReportEnsureVisible(m_hWnd, pRow->GetIndex());
}

BOOL CXTPReportControl::HitTest(CPoint pt, CXTPReportHitTestInfo* pInfo) { return HitTestRows(pt, pInfo, false); }

// Turns the face's answer into a hit code with row, column and item. With atPress set the face
// answers for the rows as they stood when the button went down. Returns FALSE where nothing was
// hit.
BOOL CXTPReportControl::HitTestRows(CPoint pt, CXTPReportHitTestInfo* pInfo, bool atPress) {
  CXTPReportHitTestInfo info;
  int row = -1, column = -1;
  RECT cell{};
  int area = UiReportHitArea(m_hWnd, pt, &row, &column, &cell, atPress);
  info.m_pColumn = VisibleColumnAt(column);
  info.m_pRow = m_rows.GetAt(row);
  switch (area) {
    case 1: info.m_htCode = xtpReportHitTestHeader; break;
    case 2:
      info.m_htCode = xtpReportHitTestGroupBox;
      info.m_pColumn = nullptr;
      break;
    case 3:
    case 4:
      if (!info.m_pRow) break;
      if (info.m_pRow->IsGroupRow()) {
        // The expand button is one indent wide and starts at the group's depth: at depth 1 it
        // reaches from one indent up to, but not including, the second. The rest of the group row
        // counts as the row itself.
        int button = info.m_pRow->GetTreeDepth() * kReportIndent;
        info.m_htCode = pt.x >= button && pt.x < button + kReportIndent ? xtpReportHitTestExpandButton : xtpReportHitTestGroupRow;
        info.m_pColumn = nullptr;
        break;
      }
      info.m_htCode = area == 3 ? xtpReportHitTestRecordRow : xtpReportHitTestPreview;
      info.m_pItem = area == 3 ? info.m_pRow->GetRecord()->GetItem(info.m_pColumn) : info.m_pRow->GetRecord()->GetItemPreview();
      info.m_rcItem = cell;
      break;
    default: break;
  }
  // The row and column were looked up before the area was known. They are wiped here, so that a
  // miss does not carry a stray pointer.
  if (info.m_htCode == xtpReportHitTestUnknown) info = CXTPReportHitTestInfo();
  if (pInfo) *pInfo = info;
  return info.m_htCode != xtpReportHitTestUnknown;
}

CXTPReportRow* CXTPReportControl::HitTest(CPoint pt, CXTPReportColumn** ppColumn) {
  int column = -1;
  int row = UiReportHitTest(m_hWnd, pt, &column, nullptr);
  if (ppColumn) {
    std::vector<CXTPReportColumn*> visible = VisibleColumns();
    *ppColumn = column >= 0 && column < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(column)] : nullptr;
  }
  return m_rows.GetAt(row);
}

void CXTPReportControl::SetMultipleSelection(BOOL multiple) {
  m_bMultipleSelection = multiple;
  UiReportSetMultipleSelection(m_hWnd, multiple != FALSE);
}

void CXTPReportControl::SortByColumn(CXTPReportColumn* pColumn) {
  if (!pColumn || !pColumn->IsSortable()) return;
  CXTPReportColumnOrder* sort = m_columns.GetSortOrder();
  // A click on the one column already sorted upwards turns it downwards; any other click sorts
  // upwards. Clicking the same header three times thus gives up, down, up.
  BOOL increasing = !(sort->GetCount() == 1 && sort->GetAt(0) == pColumn && pColumn->IsSortedIncreasing());
  sort->Clear();
  sort->Add(pColumn, increasing);
  Populate();
  NotifyReportParent(XTP_NM_REPORT_SORTORDERCHANGED, nullptr, nullptr, pColumn);
}

NMHDR CXTPReportControl::NotifyHeader(UINT code) {
  return NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
}

// Returns the parent's answer. Row, item and column are plain pointers that are good during the
// call, and the parent may rebuild the rows before it returns.
LRESULT CXTPReportControl::NotifyReportParent(UINT code, CXTPReportRow* pRow, CXTPReportRecordItem* pItem,
                                             CXTPReportColumn* pColumn, CPoint pt) {
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = NotifyHeader(code);
  nm.pRow = pRow;
  nm.pItem = pItem;
  nm.pColumn = pColumn;
  nm.pt = pt;
  return UiSendNotify(m_hWnd, &nm.hdr);
}

LRESULT CXTPReportControl::OnFaceEvent(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kReportSort: {
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      // A negative position becomes a huge number here, so the single comparison with the size
      // rejects it too. The other column events below use the same trick.
      size_t section = static_cast<size_t>(lParam);
      if (section < visible.size()) SortByColumn(visible[section]);
      break;
    }
    case kReportMoved: {
      // The visible columns take the order the user dragged them into.
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      std::vector<int> order = UiReportSectionOrder(m_hWnd);
      int position = 0;
      // The order lists old positions in their new sequence. With A, B, C visible and the order 2,
      // 0, 1, C moves to 0, and A and B are then already at 1 and 2. The visible list was taken
      // before the moves, so its positions still mean the old ones.
      for (int logical : order) {
        if (logical < 0 || static_cast<size_t>(logical) >= visible.size()) continue;
        int from = m_columns.IndexOf(visible[static_cast<size_t>(logical)]);
        // Hidden columns keep their places between the visible ones.
        while (position < m_columns.GetCount() && !m_columns.GetAt(position)->IsVisible()) ++position;
        m_columns.ChangeColumnOrder(position, from);
        ++position;
      }
      PushRows();
      NotifyReportParent(XTP_NM_REPORT_COLUMNORDERCHANGED);
      break;
    }
    case kReportEdited: ApplyEdits(); break;
    case kReportUngroup: {
      // A column dragged out of the group-by box is grouped by no more.
      CXTPReportColumnOrder* groups = m_columns.GetGroupsOrder();
      if (lParam >= 0 && lParam < groups->GetCount()) {
        groups->RemoveAt(static_cast<int>(lParam));
        Populate();
      }
      break;
    }
    case kReportGroupBy: {
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      size_t section = static_cast<size_t>(lParam);
      // A column already grouped by is not added twice; a second level of the same column would
      // only repeat each group inside itself.
      if (section < visible.size() && m_columns.GetGroupsOrder()->IndexOf(visible[section]) < 0) {
        m_columns.GetGroupsOrder()->Add(visible[section]);
        Populate();
      }
      break;
    }
    case kReportHide: {
      if (!m_header.IsAllowColumnRemove()) break;
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      size_t section = static_cast<size_t>(lParam);
      // Frozen columns stay.
      if (section < visible.size() && static_cast<int>(section) >= m_nFreezeColumnsCount) visible[section]->SetVisible(FALSE);
      break;
    }
    case kReportResized: {
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      // The low half of lParam is the section and the high half its width: 0x00780002 means that
      // section 2 is now 120 wide. The width is written to the field directly, as SetWidth would
      // push a new layout back to the face that has just reported it.
      size_t section = LOWORD(lParam);
      // Widths shared out by auto sizing are the face's; the columns keep their own.
      if (section < visible.size() && !m_header.IsAutoColumnSizing()) visible[section]->m_nWidth = HIWORD(lParam);
      break;
    }
    case kReportSelChanged: {
      CXTPReportRow* focused = GetFocusedRow();
      // The parent hears of a changed focus before it hears of the selection, and of the focus
      // only if the row is another one than last time.
      if (focused != m_pFocusedRow) {
        m_pFocusedRow = focused;
        NotifyReportParent(XTP_NM_REPORT_FOCUSCHANGED, focused);
      }
      NotifyReportParent(XTP_NM_REPORT_SELCHANGED, focused);
      break;
    }
    default: break;
  }
  return 0;
}

// The face wants the captions of rows it is about to show.
LRESULT CXTPReportControl::OnFaceFetch(WPARAM wParam, LPARAM lParam) {
  int top = static_cast<int>(wParam);
  int count = static_cast<int>(lParam);
  if (top < 0 || count <= 0) return 0;
  // Runs before the cells are read, so that captions set by DrawRows are in them.
  PrepareRows(top, count);
  // The count is cut to the rows that exist: from row 95 of 100 a request for 20 gives 5, and a
  // start beyond the end gives none.
  std::vector<ReportRowCells> cells(static_cast<size_t>(std::max(0, std::min(count, m_rows.GetCount() - top))));
  for (size_t i = 0; i < cells.size(); ++i) UiReportRowCells(this, top + static_cast<int>(i), &cells[i]);
  UiReportStore(m_hWnd, top, std::move(cells));
  return 0;
}

void CXTPReportControl::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  // The row under the pointer when the button went down, whatever scrolled since.
  CXTPReportHitTestInfo info;
  HitTestRows(point, &info, true);
  switch (info.m_htCode) {
    // Opening or closing a group by its button is complete in itself, so the parent gets the
    // expansion notice but no NM_CLICK.
    case xtpReportHitTestExpandButton: SetRowExpanded(info.m_pRow, !info.m_pRow->IsExpanded()); return;
    case xtpReportHitTestGroupRow: NotifyReportParent(NM_CLICK, info.m_pRow, nullptr, nullptr, point); return;
    case xtpReportHitTestRecordRow:
    case xtpReportHitTestPreview: break;
    default: return;
  }
  // The press only arms a drag. OnMouseMove starts it once the pointer has moved far enough, so a
  // plain click stays a click.
  if (m_dwDragDropFlags & xtpReportAllowDrag) {
    m_bDragArmed = TRUE;
    m_ptDragFrom = point;
  }
  CXTPReportRow* row = info.m_pRow;
  // The item acts on the click before the parent is told, so the parent finds the new check state
  // in its handler. A click on the preview skips this and goes to the parent alone.
  if (info.m_htCode == xtpReportHitTestRecordRow) OnItemClick(info, point);
  NotifyReportParent(NM_CLICK, row, info.m_pItem, info.m_pColumn, point);
}

void CXTPReportControl::OnItemClick(const CXTPReportHitTestInfo& info, CPoint point) {
  CXTPReportRecordItem* item = info.m_pItem;
  if (!item) return;
  XTP_REPORTRECORDITEM_CLICKARGS args;
  args.pControl = this;
  args.pRow = info.m_pRow;
  args.pColumn = info.m_pColumn;
  args.pItem = item;
  args.rcItem = info.m_rcItem;
  args.ptClient = point;
  // A click on the check box beside the caption turns it over; the item hears of it before
  // the parent does.
  if (item->GetHasCheckbox() && point.x < info.m_rcItem.left + kReportCheckWidth) {
    // The state is turned over before OnCheckedChanged, so both the item and the parent read the
    // new value. OnClick below is called for a click on the check box as well.
    item->SetChecked(!item->IsChecked());
    item->OnCheckedChanged(&args);
    RedrawControl();
    NotifyReportParent(XTP_NM_REPORT_CHECKED, info.m_pRow, item, info.m_pColumn, point);
  }
  item->OnClick(&args);
  // What a self-drawn cell shows may follow its clicks.
  if (item->IsSelfDrawn()) RedrawControl();
}

void CXTPReportControl::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  if (!m_bDragArmed || m_bDragging) return;
  // The button may have been let go where this window did not see it. The drag is disarmed, so
  // that a later move does not start one.
  if (!(nFlags & MK_LBUTTON)) {
    m_bDragArmed = FALSE;
    return;
  }
  // The distance is the sum of both directions: 2 across and 2 down make 4 and do not start a
  // drag, 3 and 2 make 5 and do.
  if (std::abs(point.x - m_ptDragFrom.x) + std::abs(point.y - m_ptDragFrom.y) <= 4) return;
  m_bDragArmed = FALSE;
  // The selected records go, in row order; the pressed one when none is selected.
  m_dragRecords.clear();
  for (int index : UiReportSelection(m_hWnd, nullptr)) {
    CXTPReportRow* r = m_rows.GetAt(index);
    if (r && r->GetRecord()) m_dragRecords.push_back(r->GetRecord());
  }
  if (m_dragRecords.empty()) {
    CXTPReportRow* pressed = HitTest(m_ptDragFrom);
    if (pressed && pressed->GetRecord()) m_dragRecords.push_back(pressed->GetRecord());
  }
  if (m_dragRecords.empty()) return;
  // A borrowing list, so the parent can look through the records while their indexes and ownership
  // stay with the report.
  CXTPReportRecords dragged(TRUE);
  for (CXTPReportRecord* r : m_dragRecords) dragged.Add(r);
  // Any answer but 0 from the parent forbids the drag. The records are forgotten, and the button
  // must be pressed again for another try.
  if (NotifyDrag(XTP_NM_REPORT_BEGINDRAG, &dragged, nullptr, FALSE, m_ptDragFrom) != 0) {
    m_dragRecords.clear();
    return;
  }
  m_bDragging = TRUE;
  ::SetCapture(m_hWnd);
}

void CXTPReportControl::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  m_bDragArmed = FALSE;
  if (!m_bDragging) return;
  // The drag is marked as ended before the capture is released and the parent is asked about the
  // drop, so moves that arrive meanwhile are not taken as part of it. The records are kept until
  // the drop is done.
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  DropRecords(point);
  m_dragRecords.clear();
}

// Moves the dragged records next to the one under the pointer, or to the end if dropped below the
// last row. The parent is asked first, and an answer other than 0 leaves everything as it was.
void CXTPReportControl::DropRecords(CPoint point) {
  if (!(m_dwDragDropFlags & xtpReportAllowDrop) || m_dragRecords.empty()) return;
  CXTPReportHitTestInfo info;
  HitTest(point, &info);
  CXTPReportRecord* target = nullptr;
  BOOL above = FALSE;
  if (info.m_htCode == xtpReportHitTestRecordRow || info.m_htCode == xtpReportHitTestPreview) {
    target = info.m_pRow->GetRecord();
    // The upper half of the hit area means before the target and the lower half after it. For a
    // cell from 40 with height 20, y 49 is above and 50 is below.
    above = point.y < info.m_rcItem.top + info.m_rcItem.Height() / 2;
  } else if (info.m_htCode != xtpReportHitTestUnknown || point.y < 0) {
    return;  // on a group row, the header or the box: no place for records
  }
  // Dropping onto one of the dragged records moves nothing. It also makes sure that the target
  // stays in the list when the dragged ones are taken out below.
  if (std::find(m_dragRecords.begin(), m_dragRecords.end(), target) != m_dragRecords.end()) return;
  CXTPReportRecords dragged(TRUE);
  for (CXTPReportRecord* r : m_dragRecords) dragged.Add(r);
  if (NotifyDrag(XTP_NM_REPORT_DROP, &dragged, target, above, point) != 0) return;
  for (CXTPReportRecord* r : m_dragRecords) m_records.Detach(r);
  // The target's index is read after all the dragged records are out, since each Detach renumbers
  // the rest. In A, B, C, D, dropping A below C leaves C at index 1, so A goes in at 2 and the
  // order is B, C, A, D.
  int index = target ? target->GetIndex() + (above ? 0 : 1) : m_records.GetCount();
  for (CXTPReportRecord* r : m_dragRecords) m_records.InsertAt(index++, r);
  Populate();
  NotifyDrag(XTP_NM_REPORT_RECORDS_DROPPED, &dragged, target, above, point);
}

LRESULT CXTPReportControl::NotifyDrag(UINT code, CXTPReportRecords* pRecords, CXTPReportRecord* pTarget, BOOL bAbove,
                                      CPoint pt) {
  XTP_NM_REPORTDRAGDROP nm{};
  nm.hdr = NotifyHeader(code);
  nm.pRecords = pRecords;
  nm.pTargetRecord = pTarget;
  nm.bAbove = bAbove;
  nm.pt = pt;
  return UiSendNotify(m_hWnd, &nm.hdr);
}

void CXTPReportControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  CXTPReportRow* row = GetFocusedRow();
  if (!row) return;
  bool collapse = nChar == VK_LEFT || nChar == VK_SUBTRACT;
  bool expand = nChar == VK_RIGHT || nChar == VK_ADD;
  // Left or minus closes an open group, and right or plus opens a closed one. Where there is
  // nothing to close, Left moves the focus up to the parent row, so pressing it repeatedly climbs
  // out of the tree.
  if (row->HasChildren() && collapse && row->IsExpanded()) SetRowExpanded(row, FALSE);
  else if (row->HasChildren() && expand && !row->IsExpanded()) SetRowExpanded(row, TRUE);
  else if (nChar == VK_LEFT && row->GetParentRow() && row->GetParentRow()->GetIndex() >= 0) SetFocusedRow(row->GetParentRow());
}

void CXTPReportControl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDblClk(nFlags, point);
  CXTPReportHitTestInfo info;
  // Uses the rows as they were at the press, as OnLButtonDown does, so both act on the same row
  // even if the first click scrolled the report.
  HitTestRows(point, &info, true);
  CXTPReportColumn* c = info.m_pColumn;
  CXTPReportRow* row = info.m_pRow;
  // A double click on a group row collapses or expands it.
  if (row && row->IsGroupRow()) {
    SetRowExpanded(row, !row->IsExpanded());
    return;
  }
  NotifyReportParent(NM_DBLCLK, row, row && row->GetRecord() ? row->GetRecord()->GetItem(c) : nullptr, c, point);
}

void CXTPReportControl::OnRButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnRButtonUp(nFlags, point);
  CXTPReportColumn* c = nullptr;
  // The row can be null when the click falls beside the rows. The parent is still told, with null
  // pointers and the point, and has to check them.
  CXTPReportRow* row = HitTest(point, &c);
  NotifyReportParent(NM_RCLICK, row, row && row->GetRecord() ? row->GetRecord()->GetItem(c) : nullptr, c, point);
}
