/*
 * Builds the context menu and the lead columns that the tool reports share; SetUp must run before
 * ShowContextMenu, which does nothing while there is no menu.
 */
#include "batch/BatchToolReportCtrl.h"

#include "itemlists/ItemListMessages.h"

CBatchToolReportCtrl::~CBatchToolReportCtrl() { m_menu.DestroyMenu(); }

void CBatchToolReportCtrl::SetUp(int view, int withCheck) {
  InitReport(view, withCheck);
  // Drops the menu of an earlier SetUp, because CreatePopupMenu needs an object with no menu
  // attached.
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

// The counter runs along with the columns, so the result is 1 without the check column and 2 with
// it.
int CBatchToolReportCtrl::AddLeadColumns() {
  GetColumns()->Clear();
  int index = 0;
  AddColumn(new CXTPReportColumn(index++, "", 26, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_bCheckColumn) AddColumn(new CXTPReportColumn(index++, "", 18, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  return index;
}

void CBatchToolReportCtrl::ShowContextMenu(int x, int y, int) {
  if (!m_menu.GetSafeHmenu()) return;
  m_menu.CheckMenuItem(ID_REPORT_FIELDCHOOSER, IsFieldChooserVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_GROUPBOX, IsGroupByVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_FILTERDLG, IsFilterDlgVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, x, y, this);
}
