#include "platform/ui/ReportControl.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"

// --- items -----------------------------------------------------------------------------------

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) { return m_strCaption; }
CString CXTPReportRecordItem::GetGroupCaption(CXTPReportColumn* pColumn) { return GetCaption(pColumn); }

int CXTPReportRecordItem::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
  if (!pItem) return 1;
  return std::strcmp(GetCaption(pColumn), pItem->GetCaption(pColumn));
}

CString CXTPReportRecordItemText::GetCaption(CXTPReportColumn*) {
  return m_strCaption.IsEmpty() ? m_strText : m_strCaption;
}

CString CXTPReportRecordItemNumber::GetCaption(CXTPReportColumn*) {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  CString text;
  text.Format(m_strFormatString, m_dValue);
  return text;
}

int CXTPReportRecordItemNumber::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) {
  auto* other = dynamic_cast<CXTPReportRecordItemNumber*>(pItem);
  if (!other) return CXTPReportRecordItem::Compare(pColumn, pItem);
  return m_dValue < other->m_dValue ? -1 : m_dValue > other->m_dValue ? 1 : 0;
}

// --- records ---------------------------------------------------------------------------------

CXTPReportRecord::~CXTPReportRecord() { RemoveAll(); }

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* pItem) {
  if (!pItem) return nullptr;
  pItem->m_pRecord = this;
  m_items.push_back(pItem);
  return pItem;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(CXTPReportColumn* pColumn) const {
  return pColumn ? GetItem(pColumn->GetItemIndex()) : nullptr;
}

void CXTPReportRecord::RemoveAll() {
  for (CXTPReportRecordItem* item : m_items) delete item;
  m_items.clear();
}

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* pRecord) {
  if (!pRecord) return nullptr;
  pRecord->m_nIndex = GetCount();
  m_records.push_back(pRecord);
  return pRecord;
}

void CXTPReportRecords::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  delete m_records[static_cast<size_t>(index)];
  m_records.erase(m_records.begin() + index);
  Renumber(index);
}

void CXTPReportRecords::RemoveAll() {
  for (CXTPReportRecord* r : m_records) delete r;
  m_records.clear();
}

CXTPReportRecord* CXTPReportRecords::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_records[static_cast<size_t>(index)] : nullptr;
}

BOOL CXTPReportRecords::Detach(CXTPReportRecord* pRecord) {
  auto it = std::find(m_records.begin(), m_records.end(), pRecord);
  if (it == m_records.end()) return FALSE;
  int index = static_cast<int>(it - m_records.begin());
  m_records.erase(it);
  Renumber(index);
  return TRUE;
}

void CXTPReportRecords::Renumber(int from) {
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

void CXTPReportColumn::SetVisible(BOOL visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  if (m_pControl) {
    m_pControl->AdjustColumns();
    if (CXTPReportSubListControl* list = m_pControl->GetSubListCtrl()) list->UpdateList();
  }
}

int CXTPReportColumn::GetIndex() const { return m_pControl ? m_pControl->GetColumns()->IndexOf(this) : -1; }

void CXTPReportColumnOrder::Add(CXTPReportColumn* pColumn, BOOL bSortIncreasing) {
  if (!pColumn) return;
  pColumn->m_bSortIncreasing = bSortIncreasing;
  m_columns.push_back(pColumn);
}

CXTPReportColumn* CXTPReportColumnOrder::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_columns[static_cast<size_t>(index)] : nullptr;
}

void CXTPReportColumnOrder::RemoveAt(int index) {
  if (index >= 0 && index < GetCount()) m_columns.erase(m_columns.begin() + index);
}

int CXTPReportColumnOrder::IndexOf(const CXTPReportColumn* pColumn) const {
  auto it = std::find(m_columns.begin(), m_columns.end(), pColumn);
  return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

CXTPReportColumn* CXTPReportColumns::Add(CXTPReportColumn* pColumn) {
  if (!pColumn) return nullptr;
  pColumn->m_pControl = m_pControl;
  m_columns.push_back(pColumn);
  return pColumn;
}

void CXTPReportColumns::Clear() {
  m_groupsOrder.Clear();
  m_sortOrder.Clear();
  for (CXTPReportColumn* c : m_columns) delete c;
  m_columns.clear();
}

CXTPReportColumn* CXTPReportColumns::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_columns[static_cast<size_t>(index)] : nullptr;
}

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

void CXTPReportColumns::ChangeColumnOrder(int nNewIndex, int nOldIndex) {
  if (nOldIndex < 0 || nOldIndex >= GetCount() || nNewIndex < 0 || nNewIndex >= GetCount()) return;
  CXTPReportColumn* c = m_columns[static_cast<size_t>(nOldIndex)];
  m_columns.erase(m_columns.begin() + nOldIndex);
  m_columns.insert(m_columns.begin() + nNewIndex, c);
}

// --- rows ------------------------------------------------------------------------------------

BOOL CXTPReportRow::IsSelected() const {
  return m_pControl && UiReportIsSelected(m_pControl->GetSafeHwnd(), m_nIndex);
}

void CXTPReportRow::SetSelected(BOOL selected) {
  if (m_pControl) UiReportSelect(m_pControl->GetSafeHwnd(), m_nIndex, selected != FALSE, false);
}

CXTPReportRow* CXTPReportRows::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_rows[static_cast<size_t>(index)] : nullptr;
}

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
  if (CXTPReportColumn* c = m_pReport->GetColumns()->Find(static_cast<int>(GetItemData(line)))) c->SetVisible(TRUE);
}

// --- the control -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPReportControl, CWnd)
  ON_MESSAGE(UIM_REPORTEVENT, OnFaceEvent)
  ON_MESSAGE(UIM_REPORTFETCH, OnFaceFetch)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPReportControl::CXTPReportControl() : m_columns(this) {}

CXTPReportControl::~CXTPReportControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  ClearRows();
}

BOOL CXTPReportControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::Create(XTPREPORTCTRL_CLASSNAME, "", dwStyle, rect, pParentWnd, nID)) return FALSE;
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

BOOL CXTPReportControl::RemoveRecordEx(CXTPReportRecord* pRecord, BOOL) {
  if (!m_records.Detach(pRecord)) return FALSE;
  // Its row goes at once; the other rows keep their order.
  auto& rows = m_rows.m_rows;
  auto it = std::find_if(rows.begin(), rows.end(), [&](CXTPReportRow* r) { return r->GetRecord() == pRecord; });
  int removed = -1;
  if (it != rows.end()) {
    removed = static_cast<int>(it - rows.begin());
    if (m_pFocusedRow == *it) m_pFocusedRow = nullptr;
    delete *it;
    rows.erase(it);
    for (size_t i = static_cast<size_t>(removed); i < rows.size(); ++i) rows[i]->m_nIndex = static_cast<int>(i);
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

void CXTPReportControl::ResetContent(BOOL bUpdateControl) {
  ClearRows();
  if (m_hWnd) UiReportSetSelection(m_hWnd, {}, -1);
  m_records.RemoveAll();
  if (bUpdateControl) PushRows();
}

void CXTPReportControl::ClearRows() {
  for (CXTPReportRow* r : m_rows.m_rows) delete r;
  m_rows.m_rows.clear();
  m_selectedRows.m_rows.clear();
  m_pFocusedRow = nullptr;
}

void CXTPReportControl::EndUpdate() {
  if (m_nLockUpdateCount > 0 && --m_nLockUpdateCount == 0) PushRows();
}

BOOL CXTPReportControl::IsRecordFiltered(CXTPReportRecord* pRecord) {
  if (m_strFilterText.IsEmpty()) return FALSE;
  CString needle = m_strFilterText;
  needle.MakeLower();
  for (CXTPReportColumn* c : VisibleColumns()) {
    CXTPReportRecordItem* item = pRecord->GetItem(c);
    if (!item) continue;
    CString caption = item->GetCaption(c);
    caption.MakeLower();
    if (caption.Find(needle) >= 0) return FALSE;
  }
  return TRUE;
}

void CXTPReportControl::DrawRows(CDC*, CRect&, int, int) {}
void CXTPReportControl::DrawNoItems(CDC*, const CRect&) {}

std::vector<CXTPReportColumn*> CXTPReportControl::VisibleColumns() const {
  std::vector<CXTPReportColumn*> visible;
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    if (m_columns.GetAt(i)->IsVisible()) visible.push_back(m_columns.GetAt(i));
  }
  return visible;
}

void CXTPReportControl::Populate() {
  // The selection stays with its records, as the rows are made anew.
  std::unordered_set<CXTPReportRecord*> selectedRecords;
  CXTPReportRecord* focusedRecord = nullptr;
  if (m_hWnd) {
    int focused = -1;
    for (int index : UiReportSelection(m_hWnd, &focused)) {
      if (CXTPReportRow* r = m_rows.GetAt(index)) selectedRecords.insert(r->GetRecord());
    }
    if (CXTPReportRow* r = m_rows.GetAt(focused)) focusedRecord = r->GetRecord();
  }
  ClearRows();
  std::vector<CXTPReportRecord*> records;
  records.reserve(static_cast<size_t>(m_records.GetCount()));
  for (int i = 0; i < m_records.GetCount(); ++i) {
    CXTPReportRecord* r = m_records.GetAt(i);
    if (r->IsVisible() && !IsRecordFiltered(r)) records.push_back(r);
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
        CXTPReportRecordItem* ia = a->GetItem(c);
        CXTPReportRecordItem* ib = b->GetItem(c);
        if (!ia || !ib) continue;
        int order = ia->Compare(c, ib);
        if (order != 0) return c->IsSortedIncreasing() ? order < 0 : order > 0;
      }
      return false;
    });
  }
  auto& rows = m_rows.m_rows;
  rows.reserve(records.size() + 16);
  CXTPReportGroupRow* group = nullptr;
  for (CXTPReportRecord* r : records) {
    if (groups->GetCount() > 0) {
      CString caption;
      for (int g = 0; g < groups->GetCount(); ++g) {
        CXTPReportColumn* c = groups->GetAt(g);
        CXTPReportRecordItem* item = r->GetItem(c);
        if (g) caption += ", ";
        caption += item ? item->GetGroupCaption(c) : CString();
      }
      if (!group || group->m_strCaption != caption) {
        group = new CXTPReportGroupRow;
        group->m_strCaption = caption;
        group->m_pControl = this;
        group->m_nIndex = static_cast<int>(rows.size());
        rows.push_back(group);
      }
    }
    auto* row = new CXTPReportRow;
    row->m_pRecord = r;
    row->m_pParent = group;
    row->m_pControl = this;
    row->m_nIndex = static_cast<int>(rows.size());
    rows.push_back(row);
  }
  if (m_hWnd) {
    std::vector<int> selected;
    int focused = -1;
    for (CXTPReportRow* r : rows) {
      if (!r->GetRecord()) continue;
      if (selectedRecords.count(r->GetRecord())) selected.push_back(r->GetIndex());
      if (r->GetRecord() == focusedRecord) focused = r->GetIndex();
    }
    UiReportSetSelection(m_hWnd, selected, focused);
  }
  PushRows();
}

void CXTPReportControl::PushRows() {
  if (!m_hWnd || m_nLockUpdateCount > 0) return;
  ReportLayout layout;
  BuildLayout(&layout);
  UiReportApplyLayout(m_hWnd, layout);
}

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
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]->IsGroupRow()) continue;
    layout.groupRow[i] = 1;
    layout.groupCaptions[i] = UiQString(static_cast<CXTPReportGroupRow*>(rows[i])->GetCaption());
  }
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
  CString boxText;
  for (int g = 0; g < groups->GetCount(); ++g) boxText += (g ? "  >  " : "") + groups->GetAt(g)->GetCaption();
  layout.groupBoxText = UiQString(groups->GetCount() ? boxText : m_paintManager.m_strNoGroupBy);
  layout.horizontalGrid = m_paintManager.GetGridStyle(FALSE);
  layout.verticalGrid = m_paintManager.GetGridStyle(TRUE);
  layout.header = m_bHeaderVisible != FALSE;
}

void CXTPReportControl::AdjustColumns() { PushRows(); }

void CXTPReportControl::SetImageList(CImageList* pImageList) {
  m_pImageList = pImageList;
  PushRows();
}

void CXTPReportControl::RedrawControl() { UiReportRefresh(m_hWnd); }

void CXTPReportControl::PrepareRows(int nTopRow, int nRowCount) {
  CRect rows;
  GetClientRect(&rows);
  // The face draws the cells; the context is there for derived reports that measure text.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  if (nRowCount > 0) DrawRows(&dc, rows, nTopRow, nRowCount);
}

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

void UiReportRowCells(CXTPReportControl* report, int row, ReportRowCells* cells) {
  std::vector<CString> captions;
  report->RowCaptions(row, &captions, &cells->colors, &cells->checks, &cells->icons);
  cells->texts.reserve(captions.size());
  for (const CString& c : captions) cells->texts.push_back(UiQString(c));
}

void UiReportCell(CXTPReportControl* report, int row, int column, ReportCell* cell) {
  CXTPReportRow* r = report->GetRows()->GetAt(row);
  CXTPReportColumn* c = report->VisibleColumnAt(column);
  CXTPReportRecordItem* item = r && r->GetRecord() && c ? r->GetRecord()->GetItem(c) : nullptr;
  if (!item) return;
  cell->text = UiQString(item->GetCaption(c));
  cell->color = item->GetTextColor();
  cell->check = item->GetHasCheckbox() ? (item->IsChecked() ? 1 : 0) : -1;
  cell->icon = item->GetIconIndex();
}

CXTPReportColumn* CXTPReportControl::VisibleColumnAt(int position) const {
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    CXTPReportColumn* c = m_columns.GetAt(i);
    if (!c->IsVisible()) continue;
    if (position-- == 0) return c;
  }
  return nullptr;
}

CXTPReportSelectedRows* CXTPReportControl::GetSelectedRows() {
  m_selectedRows.m_rows.clear();
  for (int index : UiReportSelection(m_hWnd, nullptr)) {
    if (CXTPReportRow* r = m_rows.GetAt(index)) m_selectedRows.m_rows.push_back(r);
  }
  return &m_selectedRows;
}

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
  BOOL increasing = !(sort->GetCount() == 1 && sort->GetAt(0) == pColumn && pColumn->IsSortedIncreasing());
  sort->Clear();
  sort->Add(pColumn, increasing);
  Populate();
  NotifyReportParent(XTP_NM_REPORT_SORTORDERCHANGED, nullptr, nullptr, pColumn);
}

LRESULT CXTPReportControl::NotifyReportParent(UINT code, CXTPReportRow* pRow, CXTPReportRecordItem* pItem,
                                             CXTPReportColumn* pColumn, CPoint pt) {
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = code;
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
      size_t section = static_cast<size_t>(lParam);
      if (section < visible.size()) SortByColumn(visible[section]);
      break;
    }
    case kReportMoved: {
      // The visible columns take the order the user dragged them into.
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      std::vector<int> order = UiReportSectionOrder(m_hWnd);
      int position = 0;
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
    case kReportGroupBy: {
      std::vector<CXTPReportColumn*> visible = VisibleColumns();
      size_t section = static_cast<size_t>(lParam);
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
      size_t section = LOWORD(lParam);
      // Widths shared out by auto sizing are the face's; the columns keep their own.
      if (section < visible.size() && !m_header.IsAutoColumnSizing()) visible[section]->m_nWidth = HIWORD(lParam);
      break;
    }
    case kReportSelChanged: {
      CXTPReportRow* focused = GetFocusedRow();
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
  PrepareRows(top, count);
  std::vector<ReportRowCells> cells(static_cast<size_t>(std::max(0, std::min(count, m_rows.GetCount() - top))));
  for (size_t i = 0; i < cells.size(); ++i) UiReportRowCells(this, top + static_cast<int>(i), &cells[i]);
  UiReportStore(m_hWnd, top, std::move(cells));
  return 0;
}

void CXTPReportControl::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  int column = -1;
  RECT cell{};
  int index = UiReportHitTest(m_hWnd, point, &column, &cell);
  CXTPReportRow* row = m_rows.GetAt(index);
  if (!row || row->IsGroupRow()) return;
  std::vector<CXTPReportColumn*> visible = VisibleColumns();
  CXTPReportColumn* c = column >= 0 && column < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(column)] : nullptr;
  CXTPReportRecordItem* item = row->GetRecord()->GetItem(c);
  // A click on the check box at the start of a check cell turns it over.
  if (item && item->GetHasCheckbox() && point.x < cell.left + 20) {
    item->SetChecked(!item->IsChecked());
    RedrawControl();
    NotifyReportParent(XTP_NM_REPORT_CHECKED, row, item, c, point);
  }
  NotifyReportParent(NM_CLICK, row, item, c, point);
}

void CXTPReportControl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDblClk(nFlags, point);
  CXTPReportColumn* c = nullptr;
  CXTPReportRow* row = HitTest(point, &c);
  NotifyReportParent(NM_DBLCLK, row, row && row->GetRecord() ? row->GetRecord()->GetItem(c) : nullptr, c, point);
}

void CXTPReportControl::OnRButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnRButtonUp(nFlags, point);
  CXTPReportColumn* c = nullptr;
  CXTPReportRow* row = HitTest(point, &c);
  NotifyReportParent(NM_RCLICK, row, row && row->GetRecord() ? row->GetRecord()->GetItem(c) : nullptr, c, point);
}
