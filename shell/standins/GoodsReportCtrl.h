#pragma once
// Stand-in of the goods frame's item report: it keeps what it was told (its view, its query,
// its sort column, the duplicate checks) until the item lists land.

#include "platform/base/String.h"

class CGoodsReportCtrl {
 public:
  void SetItemState(int itemState) { m_nItemState = itemState; }
  void SetQuery(const char* sql) { m_strQuery = sql ? sql : ""; }
  // The sort order becomes the one column.
  void SetSortColumn(int column) { m_nSortColumn = column; }
  void CheckGroupDuplicates() { m_bDuplicatesChecked = TRUE; }
  void Reload(BOOL bKeepChecks) { ++m_nReloads; }

  int m_nItemState = 0;
  CString m_strQuery;
  int m_nSortColumn = -1;
  BOOL m_bDuplicatesChecked = FALSE;
  int m_nReloads = 0;
};
