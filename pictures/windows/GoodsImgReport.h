// The report of the batch main-picture replacement: one row per item with its check box, its
// number, result, title and five picture paths. Rows are numbered again below every group row;
// the context menu carries the item reports' check commands (all rows or the selected ones,
// the rows under a selected group row too); a double click on a row opens its five pictures
// for correction.
#pragma once

#include "itemlists/ItemListMessages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ReportControl.h"

class CGoodsImgReportRecord;

class CGoodsImgReport : public CXTPReportControl {
 public:
  // The report's window (child, visible, bordered, tab stop) with its columns, texts and menu.
  BOOL CreateReport(CWnd* parent, const RECT& rect, UINT id);

  // 1 ticks, 2 turns over, 0 clears.
  void SetCheckAll(int mode);
  void SetCheckSelected(int mode);

  // The records in the order they were added.
  int GetRecordCount() { return GetRecords()->GetCount(); }
  CGoodsImgReportRecord* GetRecordAt(int index);

  void DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) override;

  CMenu& GetMenu() { return m_menu; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnCheckAll() { SetCheckAll(1); }
  void OnInvertAll() { SetCheckAll(2); }
  void OnUncheckAll() { SetCheckAll(0); }
  void OnCheckSelected() { SetCheckSelected(1); }
  void OnInvertSelected() { SetCheckSelected(2); }
  void OnUncheckSelected() { SetCheckSelected(0); }
  // Opens the row's five pictures; after OK they become the row's.
  void EditPictures(CGoodsImgReportRecord* record);

 private:
  CMenu m_menu;
};
