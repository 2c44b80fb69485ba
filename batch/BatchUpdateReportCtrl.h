#pragma once
// The report of the renew tools: one CBatchUpdateReportRecord per listed item, its columns
// "标题", "类目", "匹配状态", "匹配时间" and "新标题" after the row number (and the check
// column when asked for). Its menu holds the field chooser, group box and search commands
// (with the check column, the check commands before them). It keeps no saved layout.

#include "batch/BatchUpdateReportRecord.h"
#include "itemlists/GoodsReportCtrlBase.h"

class CBatchUpdateReportCtrl : public CGoodsReportCtrlBase {
 public:
  CBatchUpdateReportCtrl() = default;
  ~CBatchUpdateReportCtrl() override;

  // The base set-up (columns, appearance), then the context menu.
  void SetUp(int view, int withCheck);
  // The row at a record index, NULL for an empty place or another row class.
  CBatchUpdateReportRecord* GetRowAt(int index);

  void CreateColumns() override;
  void LoadColumnLayout(int) override {}
  void ShowContextMenu(int x, int y, int flag) override;

  CMenu& GetMenu() { return m_menu; }

 private:
  CMenu m_menu;
};
