#pragma once
// The report of the renew tools: one CBatchUpdateReportRecord per listed item, its columns
// "标题", "类目", "匹配状态", "匹配时间" and "新标题" after the row number (and the check
// column when asked for). Its menu and the rest are the batch tool reports'.

#include "batch/BatchToolReportCtrl.h"
#include "batch/BatchUpdateReportRecord.h"
#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

// A row as the renew tools' workers read it, and the match they write back.
struct CBatchUpdateRow {
  CString target, cid, title, source;
  int matched = 0;
  CString newTitle, state, time;
};

class CBatchUpdateReportCtrl : public CBatchToolReportCtrl {
 public:
  CBatchUpdateReportCtrl() = default;

  // The row at a record index, NULL for an empty place or another row class.
  CBatchUpdateReportRecord* GetRowAt(int index) { return RowAt<CBatchUpdateReportRecord>(index); }
  // One unmatched row for each listed item (the items table) that has a title, in the
  // keys' order, then the report is drawn.
  void ListTargets(const CArray<CGoodsNumIID>& keys);
  // The row's target, category, title, source and matched flag; FALSE for no row.
  BOOL ReadRow(int index, CBatchUpdateRow& row);
  // The row paired with the row's source: its new title, match state and time.
  BOOL SetMatch(int index, const CBatchUpdateRow& row);

  void CreateColumns() override;
};
