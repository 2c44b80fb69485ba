// The toolkit's report control: a grid of records (each owning its items, one per column
// index) shown as rows after filtering, sorting and grouping. Records are added without
// effect on the rows; Populate rebuilds the rows, and only then do they appear.
//
// The records, columns and rows belong to the report's thread. The face is a Qt tree view
// over a model that reads the captions of the rows it shows: directly when the report lives
// on the GUI thread, else from captions its thread hands over on request.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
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
#define XTP_NM_REPORT_VALUECHANGED (NM_FIRST - 54)
#define XTP_NM_REPORT_ROWEXPANDED (NM_FIRST - 60)
// Dragging records: BEGINDRAG (a non-zero answer keeps the drag from starting), DROP before
// the records move (a non-zero answer refuses the drop), RECORDS_DROPPED after they moved.
// Their lParam is an XTP_NM_REPORTDRAGDROP.
#define XTP_NM_REPORT_BEGINDRAG (NM_FIRST - 61)
#define XTP_NM_REPORT_DROP (NM_FIRST - 62)
#define XTP_NM_REPORT_RECORDS_DROPPED (NM_FIRST - 63)

// EnableDragDrop's flags.
#define xtpReportAllowDrag 1
#define xtpReportAllowDrop 2

struct XTP_NM_REPORTRECORDITEM {
  NMHDR hdr;
  CXTPReportRow* pRow;
  CXTPReportRecordItem* pItem;
  CXTPReportColumn* pColumn;
  int nHyperlink;
  POINT pt;
};

class CXTPReportRecords;
class CXTPReportRecordItemPreview;

// What an item's hooks are told: the report, the row, the column and the cell's rectangle in
// the report's client coordinates.
struct XTP_REPORTRECORDITEM_ARGS {
  CXTPReportControl* pControl = nullptr;
  CXTPReportRow* pRow = nullptr;
  CXTPReportColumn* pColumn = nullptr;
  CXTPReportRecordItem* pItem = nullptr;
  CRect rcItem;
};

// A click on a cell: ptClient in the report's client coordinates. The cell's own coordinates
// (those its Draw had) are CellPoint(): (0, 0) is the cell's top-left corner.
struct XTP_REPORTRECORDITEM_CLICKARGS : XTP_REPORTRECORDITEM_ARGS {
  CPoint ptClient;
  CPoint CellPoint() const { return CPoint(ptClient.x - rcItem.left, ptClient.y - rcItem.top); }
};

// Drawing of a self-drawn cell: the context draws into the cell's picture and rcItem is the
// cell as (0, 0, width, height) of that picture. Drawing runs on the report's thread each
// time the cell is shown anew; it must change no state.
struct XTP_REPORTRECORDITEM_DRAWARGS {
  CDC* pDC = nullptr;
  CXTPReportControl* pControl = nullptr;
  CXTPReportRow* pRow = nullptr;
  CXTPReportColumn* pColumn = nullptr;
  CXTPReportRecordItem* pItem = nullptr;
  CRect rcItem;
  int nTextAlign = DT_LEFT;
};

// The lParam of the drag notifications.
struct XTP_NM_REPORTDRAGDROP {
  NMHDR hdr;
  CXTPReportRecords* pRecords;        // the dragged records, in row order
  CXTPReportRecord* pTargetRecord;    // the record dropped on; NULL below the last row
  BOOL bAbove;                        // the records go before the target (else after it)
  CPoint pt;
};

// --- items ---------------------------------------------------------------------------------

// The exchange of an item's state with a bag of named values: storing writes the values into
// the bag, loading reads them back (a name the bag lacks gives the default).
class CXTPPropExchange {
 public:
  explicit CXTPPropExchange(BOOL bLoading) : m_bLoading(bLoading) {}
  BOOL IsLoading() const { return m_bLoading; }
  BOOL IsStoring() const { return !m_bLoading; }
  std::map<std::string, std::string> m_values;

 private:
  BOOL m_bLoading;
};
BOOL PX_Int(CXTPPropExchange* pPX, LPCSTR pszPropName, int& nValue, int nDefault = 0);
BOOL PX_String(CXTPPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault = "");

class CXTPReportRecordItem : public CCmdTarget {
  DECLARE_DYNAMIC(CXTPReportRecordItem)

 public:
  CXTPReportRecordItem() = default;
  ~CXTPReportRecordItem() override = default;
  // The item's caption, text colour, check state and icon to or from the exchange.
  virtual void DoPropExchange(CXTPPropExchange* pPX);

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

  // Whether the record falls into the group row when grouped by the column: 0 when it does.
  // The default compares the item's group caption with the group row's caption.
  virtual int CompareGroupCaption(CXTPReportColumn* pColumn, CXTPReportGroupRow* pGroupRow);

  // Self-drawn items: the report calls Draw for the cell instead of showing its caption.
  // The default draws the caption as text.
  virtual BOOL IsSelfDrawn() const { return m_bSelfDrawn; }
  void SetSelfDrawn(BOOL selfDrawn) { m_bSelfDrawn = selfDrawn; }
  virtual int Draw(XTP_REPORTRECORDITEM_DRAWARGS* pDrawArgs);
  // Every left click on the cell (after the check box's handling), before NM_CLICK.
  virtual void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) {}
  // The check box was turned over by a click; called before XTP_NM_REPORT_CHECKED.
  virtual void OnCheckedChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs) {}

  // In-cell editing (the editor starts with the caption): the hook that takes the edited
  // text, before XTP_NM_REPORT_VALUECHANGED. The default takes it as the caption.
  virtual void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCSTR szText);
  BOOL IsEditable() const { return m_bEditable; }
  void SetEditable(BOOL editable = TRUE) { m_bEditable = editable; }

 protected:
  CString m_strCaption;
  COLORREF m_clrText = XTP_REPORT_COLOR_DEFAULT;
  int m_nIconIndex = XTP_REPORT_NOICON;
  BOOL m_bHasCheckbox = FALSE;
  BOOL m_bChecked = FALSE;
  BOOL m_bSelfDrawn = FALSE;
  BOOL m_bEditable = TRUE;
  CXTPReportRecord* m_pRecord = nullptr;
  friend class CXTPReportRecord;
};

class CXTPReportRecordItemText : public CXTPReportRecordItem {
  DECLARE_DYNAMIC(CXTPReportRecordItemText)

 public:
  explicit CXTPReportRecordItemText(LPCSTR text = "") : m_strText(text ? text : "") {}
  CString GetCaption(CXTPReportColumn* pColumn) override;
  // By caption, as the default, without copying the captions of two plain text items.
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
  void SetValue(LPCSTR text) { m_strText = text ? text : ""; }
  CString GetValue() const { return m_strText; }
  // The edited text becomes the value.
  void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCSTR szText) override;

 protected:
  CString m_strText;
};

class CXTPReportRecordItemNumber : public CXTPReportRecordItem {
  DECLARE_DYNAMIC(CXTPReportRecordItemNumber)

 public:
  explicit CXTPReportRecordItemNumber(double value = 0, LPCSTR format = "%0.f")
      : m_dValue(value), m_strFormatString(format) {}
  CString GetCaption(CXTPReportColumn* pColumn) override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
  void SetValue(double value) { m_dValue = value; }
  double GetValue() const { return m_dValue; }
  void SetFormatString(LPCSTR format) { m_strFormatString = format; }
  // The edited text is read as a number (text that is no number gives 0).
  void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCSTR szText) override;

 protected:
  double m_dValue;
  CString m_strFormatString;
};

// The line under a record's row in preview mode; "\r\n" in the text starts a new line.
class CXTPReportRecordItemPreview : public CXTPReportRecordItem {
 public:
  explicit CXTPReportRecordItemPreview(LPCSTR text = "") { m_strCaption = text ? text : ""; }
  CString GetPreviewText() const { return m_strCaption; }
  void SetPreviewText(LPCSTR text) { m_strCaption = text ? text : ""; }
  // The number of lines the text takes (0 for an empty text).
  int GetLineCount() const;
};

// --- records ---------------------------------------------------------------------------------

class CXTPReportRecord : public CCmdTarget {
  DECLARE_DYNAMIC(CXTPReportRecord)

 public:
  CXTPReportRecord() = default;
  ~CXTPReportRecord() override;
  // The record owns the item from now on.
  CXTPReportRecordItem* AddItem(CXTPReportRecordItem* pItem);
  CXTPReportRecordItem* GetItem(int index) const;
  CXTPReportRecordItem* GetItem(CXTPReportColumn* pColumn) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()) + m_nLazyCount; }
  void RemoveAll();
  BOOL IsVisible() const { return m_bVisible; }
  void SetVisible(BOOL visible) { m_bVisible = visible; }
  int GetIndex() const { return m_nIndex; }
  // The record owns its preview item (the previous one is deleted).
  void SetPreviewItem(CXTPReportRecordItemPreview* pItemPreview);
  CXTPReportRecordItemPreview* GetItemPreview() const { return m_pPreviewItem; }
  // What filtering and sorting read of the item under a column: its caption, and its order
  // against another record's item there (*pCompared FALSE when either has none). By default
  // the items are made and asked; a record that keeps the values of items it has not made
  // yet answers from them, so that a sort or a search makes no items.
  virtual CString GetItemCaption(CXTPReportColumn* pColumn);
  virtual int CompareItem(CXTPReportColumn* pColumn, CXTPReportRecord* pOther, BOOL* pCompared);

 protected:
  // Places for items made only when first asked for, after the items added so far: GetItem
  // fills an empty place with CreateItem(index), and the record owns that item as it owns
  // those of AddItem. A record of many columns so keeps only the items that are shown, sorted
  // or searched, and the places take no room until the first of them is filled. A record has
  // one run of such places: a later call lengthens it while no item has been added after it,
  // and is ignored once one has.
  void AddLazyItems(int count);
  virtual CXTPReportRecordItem* CreateItem(int index) { return nullptr; }
  // The item at the index as it is now: a lazy place not filled yet gives NULL (none is made).
  CXTPReportRecordItem* PeekItem(int index) const;
  // Empties the item list as RemoveAll does, but the items of AddItem are forgotten without
  // being deleted (a derived record whose items are its members lets go of them so); the
  // lazy items made are deleted, as they are the record's.
  void ReleaseAddedItems();
  // Calls fn(item) for each item there is now: those of AddItem and the lazy ones made.
  template <typename Fn>
  void ForEachItem(Fn fn) const {
    for (CXTPReportRecordItem* item : m_items) fn(item);
    if (m_pLazyItems) {
      for (int i = 0; i < m_nLazyCount; ++i) {
        if (m_pLazyItems[i]) fn(m_pLazyItems[i]);
      }
    }
  }

  CXTPReportRecordItemPreview* m_pPreviewItem = nullptr;
  BOOL m_bVisible = TRUE;
  int m_nIndex = -1;

 private:
  std::vector<CXTPReportRecordItem*> m_items;  // the items of AddItem, in order
  // The lazy places: item indexes m_nLazyAt to m_nLazyAt + m_nLazyCount - 1 (the items of
  // AddItem from m_nLazyAt on come after them); their items in an array made with the first.
  std::unique_ptr<CXTPReportRecordItem*[]> m_pLazyItems;
  int m_nLazyAt = 0;
  int m_nLazyCount = 0;
  friend class CXTPReportRecords;
};

class CXTPReportRecords {
 public:
  // An array (bArray) only lists records it does not own; it never renumbers them.
  explicit CXTPReportRecords(BOOL bArray = FALSE) : m_bArray(bArray) {}
  ~CXTPReportRecords() { RemoveAll(); }
  CXTPReportRecords(const CXTPReportRecords&) = delete;
  CXTPReportRecords& operator=(const CXTPReportRecords&) = delete;
  CXTPReportRecord* Add(CXTPReportRecord* pRecord);
  // Puts the record at the index (clamped to the ends).
  void InsertAt(int index, CXTPReportRecord* pRecord);
  // Deletes the record.
  void RemoveAt(int index);
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_records.size()); }
  CXTPReportRecord* GetAt(int index) const;
  // Takes the record out without deleting it; FALSE when it is not here.
  BOOL Detach(CXTPReportRecord* pRecord);

 private:
  void Renumber(int from);
  BOOL m_bArray;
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
  // Whether its cells may be edited in place (the report must allow editing too).
  BOOL IsEditable() const { return m_bEditable; }
  void SetEditable(BOOL editable = TRUE) { m_bEditable = editable; }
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
  BOOL m_bEditable = TRUE;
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

class CXTPReportRows;

class CXTPReportRow : public CCmdTarget {
 public:
  CXTPReportRow();
  ~CXTPReportRow() override;
  virtual BOOL IsGroupRow() const { return FALSE; }
  CXTPReportRecord* GetRecord() const { return m_pRecord; }
  // Position among the report's shown rows; -1 while a collapsed group hides it.
  int GetIndex() const { return m_nIndex; }
  BOOL IsSelected() const;
  void SetSelected(BOOL selected);
  CXTPReportRow* GetParentRow() const { return m_pParent; }
  // 0 for a row at the top, one more for each group row above it.
  int GetTreeDepth() const { return m_nDepth; }
  CXTPReportControl* GetControl() const { return m_pControl; }
  // The rows under a group row (group rows of the next column, or record rows).
  BOOL HasChildren() const;
  // A row without children answers with a shared empty list.
  CXTPReportRows* GetChilds() const;
  BOOL IsExpanded() const { return m_bExpanded; }
  // Collapses or expands the rows under it; the report shows the change at once.
  void SetExpanded(BOOL expanded);

 protected:
  CXTPReportRecord* m_pRecord = nullptr;
  CXTPReportRow* m_pParent = nullptr;
  CXTPReportControl* m_pControl = nullptr;
  // Made with the first child: most rows are record rows and never have one.
  CXTPReportRows* m_pChilds = nullptr;
  int m_nIndex = -1;
  int m_nDepth = 0;
  BOOL m_bExpanded = TRUE;
  friend class CXTPReportControl;
};

class CXTPReportGroupRow : public CXTPReportRow {
 public:
  BOOL IsGroupRow() const override { return TRUE; }
  CString GetCaption() const { return m_strCaption; }
  // The column whose values make this level of groups.
  CXTPReportColumn* GetColumn() const { return m_pColumn; }

 protected:
  CString m_strCaption;
  CXTPReportColumn* m_pColumn = nullptr;
  friend class CXTPReportControl;
};

// A list of rows; it does not own them (the report does).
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

// What lies under a point of the report (HitTest).
enum XTPReportHitTestInfoCode {
  xtpReportHitTestUnknown = 0,
  xtpReportHitTestHeader = 1,        // a column's header (pColumn), or the header past the last
  xtpReportHitTestGroupBox = 2,      // the group-by box
  xtpReportHitTestGroupRow = 3,      // a group row's caption
  xtpReportHitTestExpandButton = 4,  // a group row's collapse/expand button
  xtpReportHitTestRecordRow = 5,     // a record row's cell (pColumn, pItem)
  xtpReportHitTestPreview = 6,       // the preview lines of a record row
};

struct CXTPReportHitTestInfo {
  XTPReportHitTestInfoCode m_htCode = xtpReportHitTestUnknown;
  CXTPReportRow* m_pRow = nullptr;
  CXTPReportColumn* m_pColumn = nullptr;
  CXTPReportRecordItem* m_pItem = nullptr;
  CRect m_rcItem;  // the cell (record rows) in client coordinates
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
  // Between BeginUpdate and the last EndUpdate the rows and captions are not shown again: the
  // last EndUpdate shows them once (the rows laid out again only when they changed inside).
  void BeginUpdate() { ++m_nLockUpdateCount; }
  void EndUpdate();
  // Shows the items' current captions again (once the update ends, inside one). Redraws are
  // gathered: the rows in sight are read anew once a frame at most, however many came, so an
  // update costs the same in a report of 30 rows or 50,000.
  void RedrawControl();
  // Does a redraw that was asked for now (the gathered redraw's timer calls it).
  void FlushRedraw();
  // Whether the record is left out of the rows; the default looks for the filter text in the
  // captions of the visible columns.
  virtual BOOL IsRecordFiltered(CXTPReportRecord* pRecord, CString strFilterText, BOOL bIncludePreview);
  BOOL IsRecordFiltered(CXTPReportRecord* pRecord) {
    return IsRecordFiltered(pRecord, m_strFilterText, IsPreviewMode());
  }
  // Whether the filter text is looked for in hidden columns too (off by default).
  void SetFilterHiddenColumns(BOOL filterHidden) { m_bFilterHiddenColumns = filterHidden; }
  BOOL IsFilterHiddenColumns() const { return m_bFilterHiddenColumns; }
  void SetFilterText(LPCSTR text) { m_strFilterText = text ? text : ""; }
  CString GetFilterText() const { return m_strFilterText; }
  // Called before rows are shown with the first row and the number of rows about to be drawn;
  // derived reports write per-row texts (row numbers) here.
  virtual void DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount);
  // For DrawRows: writes the rows' numbers into item 0 of the rows about to be drawn, "%d"
  // from 1 and again from 1 below every group row.
  void NumberRows(int nTopRow, int nRowCount);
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
  // What lies under the point: header, group-by box, group row (or its button), record row
  // or its preview; FALSE when nothing does.
  BOOL HitTest(CPoint pt, CXTPReportHitTestInfo* pInfo);
  // Collapses or expands every group row.
  void ExpandAll(BOOL expand = TRUE);
  // Preview mode: records with a preview item show its lines under their rows.
  void EnablePreviewMode(BOOL enable);
  BOOL IsPreviewMode() const { return m_bPreviewMode; }
  // In-cell editing of the items of editable columns (off by default); a double click or F2
  // opens the editor.
  void AllowEdit(BOOL allow);
  BOOL IsAllowEdit() const { return m_bAllowEdit; }
  // Opens the editor over the cell, when it may be edited.
  void EditItem(XTP_REPORTRECORDITEM_ARGS* pItemArgs);
  // Records dragged within the report to a new place; the format is registered under the
  // name and returned (0 for no name).
  UINT EnableDragDrop(LPCSTR lpszClipboardFormat, DWORD dwFlags);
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
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnDestroy();
  // A record row's cell was clicked at the point: check box, then the item's OnClick.
  void OnItemClick(const CXTPReportHitTestInfo& info, CPoint point);
  // HitTest; with atPress, the point of the last press is answered as the rows lay then.
  BOOL HitTestRows(CPoint pt, CXTPReportHitTestInfo* pInfo, bool atPress);
  // The texts the seller typed into cells' editors, given to their items; an edit made over
  // rows that have since been made anew is dropped, as it may name another record now.
  void ApplyEdits();
  void OnItemEdited(int row, int column, const CString& text);
  // The rows are about to be made anew: edits still to come name the old rows.
  void RowsChanging();
  // The rows shown: the expanded rows of the tree in order; selection and focus stay with
  // their rows.
  void ShowExpandedRows();
  // Lists the expanded rows of the tree as the rows shown, numbered.
  void ListShownRows();
  void AddExpandedRows(CXTPReportRow* pRow, std::vector<CXTPReportRow*>* shown);
  void DropRecords(CPoint point);
  NMHDR NotifyHeader(UINT code);
  LRESULT NotifyDrag(UINT code, CXTPReportRecords* pRecords, CXTPReportRecord* pTarget, BOOL bAbove, CPoint pt);
  // The caption path of a group row (its captions from the top level down).
  CString GroupPath(const CXTPReportRow* pRow) const;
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
  // Draws a self-drawn cell into a picture of its size (on this thread).
  void DrawItemPicture(CXTPReportRow* pRow, CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem, HDC picture,
                       int width, int height);
  // Whether the cell may be edited now.
  BOOL IsItemEditable(CXTPReportRow* pRow, CXTPReportColumn* pColumn);
  // Collapses or expands a group row (CXTPReportRow::SetExpanded).
  void SetRowExpanded(CXTPReportRow* pRow, BOOL expanded);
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
  BOOL m_bRedrawPending = FALSE;  // a redraw asked for and not done yet
  BOOL m_bRedrawQueued = FALSE;   // its timer runs
  BOOL m_bPushPending = FALSE;    // the rows changed inside an update: laid out as it ends
  int m_nFreezeColumnsCount = 0;
  BOOL m_bGroupByVisible = FALSE;
  BOOL m_bHeaderVisible = TRUE;
  BOOL m_bMultipleSelection = TRUE;
  CXTPReportFilterEditControl* m_pFilterEdit = nullptr;
  CXTPReportSubListControl* m_pSubList = nullptr;
  CXTPReportRow* m_pFocusedRow = nullptr;
  CImageList* m_pImageList = nullptr;
  BOOL m_bFilterHiddenColumns = FALSE;
  BOOL m_bPreviewMode = FALSE;
  BOOL m_bAllowEdit = FALSE;
  DWORD m_dwDragDropFlags = 0;
  UINT m_cfDragDrop = 0;
  std::vector<CXTPReportRow*> m_allRows;  // every row of the tree (owned)
  std::vector<CXTPReportRow*> m_topRows;  // the tree's first level
  std::set<CString> m_collapsedGroups;    // caption paths of collapsed groups, kept by Populate
  // A drag of records: armed by a press on a record row, started by a move away from it.
  CPoint m_ptDragFrom;
  BOOL m_bDragArmed = FALSE;
  BOOL m_bDragging = FALSE;
  std::vector<CXTPReportRecord*> m_dragRecords;
  int m_nRowsGeneration = 0;
};

// The class of report windows.
#define XTPREPORTCTRL_CLASSNAME "XTPReport"
