#include "batch/BatchUpdateReportCtrl.h"

#include "itemlists/ItemListMessages.h"

CBatchUpdateReportCtrl::~CBatchUpdateReportCtrl() { m_menu.DestroyMenu(); }

void CBatchUpdateReportCtrl::SetUp(int view, int withCheck) {
  InitReport(view, withCheck);
  m_menu.DestroyMenu();
  if (!m_menu.CreatePopupMenu()) return;
  if (withCheck) {
    AppendCheckCommands(m_menu);
    m_menu.AppendMenu(MF_SEPARATOR);
  }
  m_menu.AppendMenu(MF_STRING, ID_REPORT_FIELDCHOOSER, "显示列选择");
  m_menu.AppendMenu(MF_STRING, ID_REPORT_GROUPBOX, "打开分组框");
  m_menu.AppendMenu(MF_STRING, ID_REPORT_FILTERDLG, "打开列表内搜索");
}

void CBatchUpdateReportCtrl::CreateColumns() {
  GetColumns()->Clear();
  int index = 0;
  AddColumn(new CXTPReportColumn(index++, "", 26, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_bCheckColumn) AddColumn(new CXTPReportColumn(index++, "", 18, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"标题", 200}, {"类目", 80}, {"匹配状态", 80}, {"匹配时间", 80}, {"新标题", 200}};
  for (const auto& c : columns)
    AddColumn(new CXTPReportColumn(index++, c.caption, c.width, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
}

void CBatchUpdateReportCtrl::ShowContextMenu(int x, int y, int) {
  if (!m_menu.GetSafeHmenu()) return;
  m_menu.CheckMenuItem(ID_REPORT_FIELDCHOOSER, IsFieldChooserVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_GROUPBOX, IsGroupByVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_FILTERDLG, IsFilterDlgVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, x, y, this);
}

CBatchUpdateReportRecord* CBatchUpdateReportCtrl::GetRowAt(int index) {
  CXTPReportRecords* records = GetRecords();
  if (!records || index < 0 || index >= records->GetCount()) return nullptr;
  return dynamic_cast<CBatchUpdateReportRecord*>(records->GetAt(index));
}
