#pragma once

#include <map>
// CGoodsReportCtrlBase: the report under every list of items. Column 0 numbers the rows (again
// below every group row), column 1 holds the check boxes when the report has them; it adds a
// floating field chooser and a floating keyword filter (AND/OR), the texts of an empty or
// loading report, a progress bar along the bottom of the rows, the check commands and the
// right-button behaviour. Derived reports fill in the columns, the saved layout and the menu.

#include <vector>

#include "foundation/GoodsNumIID.h"
#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/ReportFieldsChooserDlg.h"
#include "itemlists/ReportFilterTextDlg.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ReportControl.h"

// The check commands of the item reports' context menus: every row ticked, turned over,
// cleared; a separator; the same for the selected rows.
void AppendCheckCommands(CMenu& menu);

class CGoodsReportCtrlBase : public CXTPReportControl {
 public:
  CGoodsReportCtrlBase();
  ~CGoodsReportCtrlBase() override;

  // The one set-up call after the report's window exists; 0.
  int InitReport(int view, int checkColumn);
  // 0: "没有找到符合条件的订单", below 0: "空白表格", above 0: "正在加载数据......".
  void SetStatusText(int state);
  void Clear();
  int IsLoaded() const { return m_bLoaded; }
  void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
  void SetMouseActionsEnabled(int enabled) { m_bMouseActions = enabled; }
  void SetLocalView(int local) { m_bLocalView = local; }
  void SetView(int view) { m_nView = view; }
  int GetView() const { return m_nView; }
  int HasCheckColumn() const { return m_bCheckColumn; }
  int IsFieldChooserVisible() const;
  int IsFilterDlgVisible() const;

  // Check modes: 1 checks, 2 turns over, anything else unchecks.
  void SetCheckAllRows(int mode);
  void SetCheckAllRecords(int mode);
  void SetCheckSelectedRows(int mode);
  // The group row's mode goes to every row below it, nested groups included.
  static void SetCheckRows(CXTPReportRow* pRow, int mode);
  int RemoveCheckedRecords();
  CBatchGoodsReportRecordBase* GetFirstSelectedRecord();
  int CanPaste() const;
  void RestoreColumns();
  // Hiding remembers which floating windows are open; then those are shown or hidden.
  void ShowFloatingDialogs(int show);
  // Shortcuts: every row checked; every record turned over.
  void CheckAllRows() { SetCheckAllRows(1); }
  void InvertAllRecords() { SetCheckAllRecords(2); }

  virtual void CreateColumns() {}
  virtual void LoadColumnLayout(int reset) {}
  virtual void ShowContextMenu(int x, int y, int flag) {}

  // Row numbers 1, 2, ... within every group, written for the rows about to be drawn.
  void DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) override;
  void DrawNoItems(CDC* pDC, const CRect& rcClient) override;
  // Keywords, one a line, each a case-sensitive substring of a searched column's caption;
  // AND or OR as the filter window says.
  BOOL IsRecordFiltered(CXTPReportRecord* pRecord, CString strFilterText, BOOL bIncludePreview) override;
  using CXTPReportControl::IsRecordFiltered;
  void Populate() override;

  CReportFieldsChooserDlg* GetFieldChooser() { return &m_wndFieldChooser; }
  CReportFilterTextDlg* GetFilterDlg() { return &m_wndFilterDlg; }
  CProgressCtrl* GetProgressCtrl() { return &m_wndProgress; }
  static CImageList* GetSharedImageList();

  DECLARE_MESSAGE_MAP()

 protected:
  void SetupAppearance();
  // The width a column needs to show the text in the report's font (measured once).
  int FitTextWidth(const CString& text);
  // Every record goes (with its rows); derived reports drop what they keep about them.
  virtual void ResetRecords();
  // One record goes at once.
  virtual void RemoveRecord(CXTPReportRecord* pRecord);

  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnToggleFieldChooser();
  void OnToggleGroupBox();
  void OnToggleFilterDlg();
  void OnCheckSelected() { SetCheckSelectedRows(1); }
  void OnInvertSelected() { SetCheckSelectedRows(2); }
  void OnUncheckSelected() { SetCheckSelectedRows(0); }
  void OnCheckAll() { SetCheckAllRows(1); }
  void OnInvertAll() { SetCheckAllRows(2); }
  void OnUncheckAll() { SetCheckAllRows(0); }
  void OnConsumedCommand() {}
  void OnShowWindow(BOOL bShow, UINT nStatus);
  LRESULT OnLoadBegin(WPARAM wParam, LPARAM lParam);
  LRESULT OnLoadEnd(WPARAM wParam, LPARAM lParam);

  std::map<CString, int> m_fitWidths;
  CProgressCtrl m_wndProgress;
  CXTPReportSubListControl m_wndSubList;
  CReportFieldsChooserDlg m_wndFieldChooser;
  CXTPReportFilterEditControl m_wndFilterEdit;
  CReportFilterTextDlg m_wndFilterDlg;
  int m_bChooserWasVisible = 0;
  int m_bFilterWasVisible = 0;
  int m_bMouseActions = 1;
  CWnd* m_pNotifyWnd = nullptr;
  int m_bLocalView = 0;
  int m_nView = 0;
  int m_bCheckColumn = 1;
  CString m_strQuery;
  int m_bLoaded = 0;

 private:
  // The keywords of the filter text last split, and the join read as a populate starts.
  CString m_strKeywordsOf;
  std::vector<CString> m_keywords;
  int m_bAndMode = 1;
};
