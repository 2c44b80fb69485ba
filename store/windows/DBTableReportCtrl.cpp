/*
 * Copies a table's fields and rows into report columns and text items, and fills in the row
 * numbers at each draw.
 */
#include "store/windows/DBTableReportCtrl.h"

#include "store/CppSQLite3.h"

namespace {

const int kColumnWidth = 250;

}  // namespace

void CDBTableReportCtrl::ShowTable(CppSQLite3Table& table) {
  ResetContent(FALSE);
  GetColumns()->Clear();
  AddColumn(new CXTPReportColumn(0, "序号", kColumnWidth, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  for (int f = 0; f < table.NumFields(); ++f)
    AddColumn(new CXTPReportColumn(f + 1, table.FieldName(f), kColumnWidth, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  for (int r = 0; r < table.NumRows(); ++r) {
    table.SetRow(r);
    auto* record = new CXTPReportRecord;
    // Holds the place of column 0, so field f lands in item f + 1 under its own heading; field 0
    // is item 1.
    record->AddItem(new CXTPReportRecordItemText(""));
    for (int f = 0; f < table.NumFields(); ++f) {
      const char* value = table.FieldValue(f);
      record->AddItem(new CXTPReportRecordItemText(value ? value : ""));
    }
    AddRecord(record);
  }
  Populate();
}

void CDBTableReportCtrl::DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) {
  // Numbers must be in place before the base class paints the rows.
  if (GetColumns()->GetVisibleColumnsCount() > 0) NumberRows(nTopRow, nRowCount);
  CXTPReportControl::DrawRows(pDC, rcRows, nTopRow, nRowCount);
}
