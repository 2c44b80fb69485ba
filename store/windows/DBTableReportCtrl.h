// CDBTableReportCtrl: shows every row of one table in a report; column 0 numbers the rows
// from 1 as they are drawn, again below every group row, whatever the sorting.
#pragma once

#include "platform/ui/ReportControl.h"

class CppSQLite3Table;

class CDBTableReportCtrl : public CXTPReportControl {
 public:
  // Rebuilds the report from the table: "序号" and one column per field, one record per row.
  void ShowTable(CppSQLite3Table& table);
  void DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) override;
};
