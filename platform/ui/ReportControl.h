// The toolkit's report control: a grid of records (each owning its items, one per column
// index) shown as rows after filtering, sorting and grouping. Records are added without
// effect on the rows; Populate rebuilds the rows, and only then do they appear.
//
// The records, columns and rows belong to the report's thread. The face is a Qt tree view
// over a model that reads the captions of the rows it shows: directly when the report lives
// on the GUI thread, else from captions its thread hands over on request.
#pragma once

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CXTPReportControl;
struct ReportLayout;
class CXTPReportColumn;
class CXTPReportRecord;
class CXTPReportRow;
class CXTPReportGroupRow;
class CXTPReportRecordItem;

#define XTP_REPORT_COLOR_DEFAULT static_cast<COLORREF>(0xFF000000)
#define XTP_REPORT_NOICON (-1)

// Notifications (WM_NOTIFY to the parent, XTP_NM_REPORTRECORDITEM).
#define XTP_NM_REPORT_CHECKED (NM_FIRST - 51)
#define XTP_NM_REPORT_COLUMNORDERCHANGED (NM_FIRST - 52)
#define XTP_NM_REPORT_SORTORDERCHANGED (NM_FIRST - 53)
#define XTP_NM_REPORT_SELCHANGED (NM_FIRST - 57)
#define XTP_NM_REPORT_FOCUS_CHANGING (NM_FIRST - 58)
#define XTP_NM_REPORT_FOCUSCHANGED (NM_FIRST - 59)

struct XTP_NM_REPORTRECORDITEM {
  NMHDR hdr;
  CXTPReportRow* pRow;
  CXTPReportRecordItem* pItem;
  CXTPReportColumn* pColumn;
  int nHyperlink;
  POINT pt;
};

// --- items ---------------------------------------------------------------------------------

class CXTPReportRecordItem : public CCmdTarget {
 public:
  CXTPReportRecordItem() = default;
  ~CXTPReportRecordItem() override = default;

  // The text shown in the cell.
  virtual CString GetCaption(CXTPReportColumn* pColumn);
  virtual void SetCaption(LPCSTR caption) { m_strCaption = caption ? caption : ""; }
  // The caption of the group row when the report is grouped by the item's column.
  virtual CString GetGroupCaption(CXTPReportColumn* pColumn);
  // Order of two items of one column: negative, 0 or positive.
  virtual int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem);
  virtual int GetIconIndex() const { return m_nIconIndex; }
  void SetIconIndex(int index) { m_nIconIndex = index; }
  COLORREF GetTextColor() const { return m_clrText; }
  void SetTextColor(COLORREF color) { m_clrText = color; }
  void HasCheckbox(BOOL has, BOOL tristate = FALSE) {
    m_bHasCheckbox = has;
    (void)tristate;
  }
  BOOL GetHasCheckbox() const { return m_bHasCheckbox; }
  BOOL IsChecked() const { return m_bChecked; }
  void SetChecked(BOOL checked) { m_bChecked = checked; }
  CXTPReportRecord* GetRecord() const { return m_pRecord; }

 protected:
  CString m_strCaption;
  COLORREF m_clrText = XTP_REPORT_COLOR_DEFAULT;
  int m_nIconIndex = XTP_REPORT_NOICON;
  BOOL m_bHasCheckbox = FALSE;
  BOOL m_bChecked = FALSE;
  CXTPReportRecord* m_pRecord = nullptr;
  friend class CXTPReportRecord;
};

class CXTPReportRecordItemText : public CXTPReportRecordItem {
 public:
  explicit CXTPReportRecordItemText(LPCSTR text = "") : m_strText(text ? text : "") {}
  CString GetCaption(CXTPReportColumn* pColumn) override;
  void SetValue(LPCSTR text) { m_strText = text ? text : ""; }
  CString GetValue() const { return m_strText; }

 protected:
  CString m_strText;
};

class CXTPReportRecordItemNumber : public CXTPReportRecordItem {
 public:
  explicit CXTPReportRecordItemNumber(double value = 0, LPCSTR format = "%0.f")
      : m_dValue(value), m_strFormatString(format) {}
  CString GetCaption(CXTPReportColumn* pColumn) override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
  void SetValue(double value) { m_dValue = value; }
  double GetValue() const { return m_dValue; }
  void SetFormatString(LPCSTR format) { m_strFormatString = format; }

 protected:
  double m_dValue;
  CString m_strFormatString;
};

// --- records ---------------------------------------------------------------------------------

class CXTPReportRecord : public CCmdTarget {
 public:
  CXTPReportRecord() = default;
  ~CXTPReportRecord() override;
  // The record owns the item from now on.
  CXTPReportRecordItem* AddItem(CXTPReportRecordItem* pItem);
  CXTPReportRecordItem* GetItem(int index) const;
  CXTPReportRecordItem* GetItem(CXTPReportColumn* pColumn) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  void RemoveAll();
  BOOL IsVisible() const { return m_bVisible; }
  void SetVisible(BOOL visible) { m_bVisible = visible; }
  int GetIndex() const { return m_nIndex; }

 protected:
  std::vector<CXTPReportRecordItem*> m_items;
  BOOL m_bVisible = TRUE;
  int m_nIndex = -1;
  friend class CXTPReportRecords;
};

class CXTPReportRecords {
 public:
  ~CXTPReportRecords() { RemoveAll(); }
  CXTPReportRecord* Add(CXTPReportRecord* pRecord);
  // Deletes the record.
  void RemoveAt(int index);
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_records.size()); }
  CXTPReportRecord* GetAt(int index) const;
  // Takes the record out without deleting it; FALSE when it is not here.
  BOOL Detach(CXTPReportRecord* pRecord);

 private:
  void Renumber(int from);
  std::vector<CXTPReportRecord*> m_records;
};

// --- columns ---------------------------------------------------------------------------------

class CXTPReportColumn : public CCmdTarget {
 public:
  CXTPReportColumn(int nItemIndex, LPCSTR caption, int nWidth, BOOL bAutoSize = TRUE,
                   int nIconID = XTP_REPORT_NOICON, BOOL bSortable = TRUE, BOOL bVisible = TRUE);
  int GetItemIndex() const { return m_nItemIndex; }
  CString GetCaption() const { return m_strCaption; }
  void SetCaption(LPCSTR caption);
  int GetWidth() const { return m_nWidth; }
  void SetWidth(int width);
  BOOL IsAutoSize() const { return m_bAutoSize; }
  void SetAutoSize(BOOL autoSize) { m_bAutoSize = autoSize; }
  BOOL IsSortable() const { return m_bSortable; }
  void SetSortable(BOOL sortable) { m_bSortable = sortable; }
  BOOL IsVisible() const { return m_bVisible; }
  // Shows or hides the column (the report's field chooser lists the hidden ones).
  void SetVisible(BOOL visible = TRUE);
  BOOL IsSortedIncreasing() const { return m_bSortIncreasing; }
  int GetAlignment() const { return m_nAlignment; }
  void SetAlignment(int alignment) { m_nAlignment = alignment; }
  // The column's place among the report's columns (its display position).
  int GetIndex() const;
  CXTPReportControl* GetControl() const { return m_pControl; }

 protected:
  int m_nItemIndex;
  CString m_strCaption;
  int m_nWidth;
  BOOL m_bAutoSize;
  BOOL m_bSortable;
  BOOL m_bVisible;
  BOOL m_bSortIncreasing = TRUE;
  int m_nAlignment = DT_LEFT;
  CXTPReportControl* m_pControl = nullptr;
  friend class CXTPReportColumns;
  friend class CXTPReportColumnOrder;
  friend class CXTPReportControl;
};

// An ordered list of columns (sort order, group order); it does not own them.
class CXTPReportColumnOrder {
 public:
  void Add(CXTPReportColumn* pColumn, BOOL bSortIncreasing = TRUE);
  void Clear() { m_columns.clear(); }
  int GetCount() const { return static_cast<int>(m_columns.size()); }
  CXTPReportColumn* GetAt(int index) const;
  void RemoveAt(int index);
  int IndexOf(const CXTPReportColumn* pColumn) const;

 private:
  std::vector<CXTPReportColumn*> m_columns;
};

class CXTPReportColumns {
 public:
  explicit CXTPReportColumns(CXTPReportControl* control) : m_pControl(control) {}
  ~CXTPReportColumns() { Clear(); }
  // The columns own their column objects; the order is the display order.
  CXTPReportColumn* Add(CXTPReportColumn* pColumn);
  void Clear();
  int GetCount() const { return static_cast<int>(m_columns.size()); }
  CXTPReportColumn* GetAt(int index) const;
  CXTPReportColumn* Find(int nItemIndex) const;
  int GetVisibleColumnsCount() const;
  int IndexOf(const CXTPReportColumn* pColumn) const;
  // Moves the column to a new display position.
  void ChangeColumnOrder(int nNewIndex, int nOldIndex);
  CXTPReportColumnOrder* GetGroupsOrder() { return &m_groupsOrder; }
  CXTPReportColumnOrder* GetSortOrder() { return &m_sortOrder; }

 private:
  CXTPReportControl* m_pControl;
  std::vector<CXTPReportColumn*> m_columns;
  CXTPReportColumnOrder m_groupsOrder;
  CXTPReportColumnOrder m_sortOrder;
};

// --- rows ------------------------------------------------------------------------------------

class CXTPReportRow : public CCmdTarget {
 public:
  virtual BOOL IsGroupRow() const { return FALSE; }
  CXTPReportRecord* GetRecord() const { return m_pRecord; }
  // Position among the report's rows.
  int GetIndex() const { return m_nIndex; }
  BOOL IsSelected() const;
  void SetSelected(BOOL selected);
  CXTPReportRow* GetParentRow() const { return m_pParent; }
  int GetTreeDepth() const { return m_pParent ? 1 : 0; }
  CXTPReportControl* GetControl() const { return m_pControl; }

 protected:
  CXTPReportRecord* m_pRecord = nullptr;
  CXTPReportRow* m_pParent = nullptr;
  CXTPReportControl* m_pControl = nullptr;
  int m_nIndex = -1;
  friend class CXTPReportControl;
};

class CXTPReportGroupRow : public CXTPReportRow {
 public:
  BOOL IsGroupRow() const override { return TRUE; }
  CString GetCaption() const { return m_strCaption; }

 protected:
  CString m_strCaption;
  friend class CXTPReportControl;
};

class CXTPReportRows {
 public:
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  CXTPReportRow* GetAt(int index) const;
  CXTPReportRow* Find(const CXTPReportRecord* pRecord) const;

 private:
  std::vector<CXTPReportRow*> m_rows;
  friend class CXTPReportControl;
};

class CXTPReportSelectedRows {
 public:
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  CXTPReportRow* GetAt(int index) const;
  BOOL Contains(const CXTPReportRow* pRow) const;

 private:
  std::vector<CXTPReportRow*> m_rows;
  friend class CXTPReportControl;
};

// The header's switches.
class CXTPReportHeader {
 public:
  explicit CXTPReportHeader(CXTPReportControl* control) : m_pControl(control) {}
  // On (the default): the auto-size columns share the width the fixed ones leave, in
  // proportion to their widths, so no sideways scrolling is needed. Off: every column keeps
  // its width and the report scrolls sideways.
  void SetAutoColumnSizing(BOOL bAutoColumnSizing);
  BOOL IsAutoColumnSizing() const { return m_bAutoColumnSizing; }
  void AllowColumnReorder(BOOL allow);
  BOOL IsAllowColumnReorder() const { return m_bAllowColumnReorder; }
  void AllowColumnRemove(BOOL allow) { m_bAllowColumnRemove = allow; }
  BOOL IsAllowColumnRemove() const { return m_bAllowColumnRemove; }

 private:
  CXTPReportControl* m_pControl;
  BOOL m_bAutoColumnSizing = TRUE;
  BOOL m_bAllowColumnReorder = TRUE;
  BOOL m_bAllowColumnRemove = TRUE;
};

// Grid line styles.
enum XTPReportGridStyle {
  xtpReportGridNoLines = 0,
  xtpReportGridSmallDots = 1,
  xtpReportGridLargeDots = 2,
  xtpReportGridDashes = 3,
  xtpReportGridSolid = 4,
};

class CXTPReportPaintManager {
 public:
  CString m_strNoItems = "没有项目可显示。";
  CString m_strNoGroupBy = "拖动列标题到这里进行分组";
  CString m_strSortBy = "Sort by:";
  int m_nHorizontalGrid = xtpReportGridSolid;
  int m_nVerticalGrid = xtpReportGridNoLines;
  void SetGridStyle(BOOL bVertical, int style) { (bVertical ? m_nVerticalGrid : m_nHorizontalGrid) = style; }
  int GetGridStyle(BOOL bVertical) const { return bVertical ? m_nVerticalGrid : m_nHorizontalGrid; }
};

// The edit that gives a report its filter text.
class CXTPReportFilterEditControl : public CEdit {
 public:
  BOOL SetReportCtrl(CXTPReportControl* pReport);
  void SetHint(LPCSTR hint) { m_strHint = hint; }
  CString GetHint() const { return m_strHint; }
  DECLARE_MESSAGE_MAP()

 protected:
  void OnTextChanged();
  CXTPReportControl* m_pReport = nullptr;
  CString m_strHint;
};

// The list of a report's hidden columns; a double click shows the column again.
class CXTPReportSubListControl : public CListBox {
 public:
  BOOL SetReportCtrl(CXTPReportControl* pReport);
  // Lists the report's hidden columns again.
  void UpdateList();
  DECLARE_MESSAGE_MAP()

 protected:
  void OnDblClk();
  CXTPReportControl* m_pReport = nullptr;
};

// --- the control -------------------------------------------------------------------------------

class CXTPReportControl : public CWnd {
 public:
  CXTPReportControl();
  ~CXTPReportControl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  CXTPReportColumns* GetColumns() { return &m_columns; }
  CXTPReportColumn* AddColumn(CXTPReportColumn* pColumn);
  CXTPReportRecords* GetRecords() { return &m_records; }
  // The report owns the record; the rows change only at the next Populate.
  CXTPReportRecord* AddRecord(CXTPReportRecord* pRecord);
  // Removes and deletes the record and its row at once.
  BOOL RemoveRecordEx(CXTPReportRecord* pRecord, BOOL bAdjustLayout = TRUE);
  // Removes every record (and row).
  void ResetContent(BOOL bUpdateControl = TRUE);
  // Rebuilds the rows from the records: filter, sort, group.
  virtual void Populate();
  void BeginUpdate() { ++m_nLockUpdateCount; }
  void EndUpdate();
  // Shows the items' current captions again.
  void RedrawControl();
  // Whether the record is left out of the rows; the default looks for the filter text in the
  // captions of the visible columns.
  virtual BOOL IsRecordFiltered(CXTPReportRecord* pRecord);
  void SetFilterText(LPCSTR text) { m_strFilterText = text ? text : ""; }
  CString GetFilterText() const { return m_strFilterText; }
  // Called before rows are shown with the first row and the number of rows about to be drawn;
  // derived reports write per-row texts (row numbers) here.
  virtual void DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount);
  // Called when the report goes empty, before it shows the paint manager's no-items text
  // (which derived reports may set here).
  virtual void DrawNoItems(CDC* pDC, const CRect& rcClient);
  void SetGridStyle(BOOL bVertical, int style) {
    m_paintManager.SetGridStyle(bVertical, style);
    PushRows();
  }
  void ShowHeader(BOOL show = TRUE) {
    m_bHeaderVisible = show;
    PushRows();
  }

  CXTPReportRows* GetRows() { return &m_rows; }
  CXTPReportSelectedRows* GetSelectedRows();
  CXTPReportRow* GetFocusedRow();
  void SetFocusedRow(CXTPReportRow* pRow, BOOL bSelect = TRUE);
  int GetTopRowIndex();
  void SetTopRow(int nIndex);
  void EnsureVisible(CXTPReportRow* pRow);
  // The row (and column) under a point of the client area, or NULL.
  CXTPReportRow* HitTest(CPoint pt, CXTPReportColumn** ppColumn = nullptr);
  void SetMultipleSelection(BOOL multiple);
  // The box above the header into which columns are dragged to group by them.
  void ShowGroupBy(BOOL show = TRUE) {
    m_bGroupByVisible = show;
    PushRows();
  }
  BOOL IsGroupByVisible() const { return m_bGroupByVisible; }
  // Leading columns that keep their display positions.
  void SetFreezeColumnsCount(int count) { m_nFreezeColumnsCount = count; }
  int GetFreezeColumnsCount() const { return m_nFreezeColumnsCount; }
  CXTPReportPaintManager* GetPaintManager() { return &m_paintManager; }
  CXTPReportHeader* GetReportHeader() { return &m_header; }
  // The pictures the items' icon indexes name (the report does not own the list).
  void SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const { return m_pImageList; }
  void SetFilterEditCtrl(CXTPReportFilterEditControl* pEdit) { m_pFilterEdit = pEdit; }
  void SetSubListCtrl(CXTPReportSubListControl* pList) { m_pSubList = pList; }
  CXTPReportSubListControl* GetSubListCtrl() const { return m_pSubList; }

  // The column layout changed (visibility, order, width, caption): the face follows.
  void AdjustColumns();
  // Sorts by the column (clicking its header): ascending first, descending on a second click.
  void SortByColumn(CXTPReportColumn* pColumn);

  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT OnFaceEvent(WPARAM wParam, LPARAM lParam);
  LRESULT OnFaceFetch(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnDestroy();
  LRESULT NotifyReportParent(UINT code, CXTPReportRow* pRow = nullptr, CXTPReportRecordItem* pItem = nullptr,
                            CXTPReportColumn* pColumn = nullptr, CPoint pt = CPoint(0, 0));
  void ClearRows();
  // Hands the rows' layout (count, group rows, captions when needed) to the face.
  void PushRows();
  // The face's layout of the rows and columns as they are now.
  void BuildLayout(ReportLayout* layout);

 public:
  // For the face (GUI thread, on the report's own thread only when that is the GUI thread):
  // the captions of one row in display order of the visible columns.
  void RowCaptions(int row, std::vector<CString>* captions, std::vector<COLORREF>* colors, std::vector<int>* checks,
                   std::vector<int>* icons);
  // Runs DrawRows for the rows about to be shown.
  void PrepareRows(int nTopRow, int nRowCount);
  // The visible columns in display order.
  std::vector<CXTPReportColumn*> VisibleColumns() const;
  CXTPReportColumn* VisibleColumnAt(int position) const;

 protected:
  CXTPReportColumns m_columns;
  CXTPReportRecords m_records;
  CXTPReportRows m_rows;
  CXTPReportSelectedRows m_selectedRows;
  CXTPReportPaintManager m_paintManager;
  CXTPReportHeader m_header{this};
  CString m_strFilterText;
  int m_nLockUpdateCount = 0;
  int m_nFreezeColumnsCount = 0;
  BOOL m_bGroupByVisible = FALSE;
  BOOL m_bHeaderVisible = TRUE;
  BOOL m_bMultipleSelection = TRUE;
  CXTPReportFilterEditControl* m_pFilterEdit = nullptr;
  CXTPReportSubListControl* m_pSubList = nullptr;
  CXTPReportRow* m_pFocusedRow = nullptr;
  CImageList* m_pImageList = nullptr;
};

// The class of report windows.
#define XTPREPORTCTRL_CLASSNAME "XTPReport"
