#pragma once
// The report of the batch picture replacement: one row per ticked item with its old and new
// picture counts, a status and a time. Its captions follow the dialog's picture mode (set
// before the window is made): SKU pictures in mode 1, main pictures otherwise; mode 2 hides
// the old count, which is only the number asked at opening. Its menu and the rest are the
// batch tool reports'.

#include "batch/BatchToolReportCtrl.h"
#include "batch/BatchUpdateImgsReportRecord.h"

class CBatchUpdateImgsReportCtrl : public CBatchToolReportCtrl {
 public:
  CBatchUpdateImgsReportCtrl() = default;

  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  // The item numbers of the changed rows that carry one, in row order; their count.
  int GetChangedIds(CArray<CGoodsNumIID>& ids);
  // The row at a record index, NULL for an empty place or another row class.
  CBatchUpdateImgsReportRecord* GetRowAt(int index) { return RowAt<CBatchUpdateImgsReportRecord>(index); }

  void CreateColumns() override;

 private:
  int m_nMode = 0;
};
