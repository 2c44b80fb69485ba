#pragma once
// The report of the batch picture replacement: one row per ticked item with its old and new
// picture counts, a status and a time. Its captions follow the dialog's picture mode (set
// before the window is made): SKU pictures in mode 1, main pictures otherwise; mode 2 hides
// the old count, which is only the number asked at opening. It keeps no saved layout.

#include "batch/BatchUpdateImgsReportRecord.h"
#include "itemlists/GoodsReportCtrlBase.h"

class CBatchUpdateImgsReportCtrl : public CGoodsReportCtrlBase {
 public:
  CBatchUpdateImgsReportCtrl() = default;
  ~CBatchUpdateImgsReportCtrl() override;

  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  // The base set-up (columns, appearance), then the context menu: with the check column the
  // check commands first, always the field chooser, group box and search commands.
  void SetUp(int view, int withCheck);
  // The item numbers of the changed rows that carry one, in row order; their count.
  int GetChangedIds(CArray<CGoodsNumIID>& ids);
  // The row at a record index, NULL for an empty place or another row class.
  CBatchUpdateImgsReportRecord* GetRowAt(int index);

  void CreateColumns() override;
  void LoadColumnLayout(int) override {}
  void ShowContextMenu(int x, int y, int flag) override;

  CMenu& GetMenu() { return m_menu; }

 private:
  int m_nMode = 0;
  CMenu m_menu;
};
