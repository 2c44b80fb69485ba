#pragma once
// What the reports of the batch tool dialogs share: one row per listed item after the row
// number (and the check column when asked for), no saved layout, and a context menu of the
// field chooser, group box and search commands (with the check column, the check commands
// before them).

#include "itemlists/GoodsReportCtrlBase.h"

class CBatchToolReportCtrl : public CGoodsReportCtrlBase {
 public:
  ~CBatchToolReportCtrl() override;

  // The base set-up (columns, appearance), then the context menu.
  void SetUp(int view, int withCheck);

  void LoadColumnLayout(int) override {}
  void ShowContextMenu(int x, int y, int flag) override;

  CMenu& GetMenu() { return m_menu; }

 protected:
  CBatchToolReportCtrl() = default;

  // Clears the columns and adds the row-number column and, when the report has one, the
  // check column; the index of the next column.
  int AddLeadColumns();
  // The row at a record index as the report's row class, NULL for an empty place or
  // another class.
  template <class Row>
  Row* RowAt(int index) {
    CXTPReportRecords* records = GetRecords();
    if (!records || index < 0 || index >= records->GetCount()) return nullptr;
    return dynamic_cast<Row*>(records->GetAt(index));
  }

 private:
  CMenu m_menu;
};
