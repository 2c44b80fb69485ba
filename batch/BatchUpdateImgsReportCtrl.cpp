#include "batch/BatchUpdateImgsReportCtrl.h"

#include "itemlists/ItemListMessages.h"

CBatchUpdateImgsReportCtrl::~CBatchUpdateImgsReportCtrl() { m_menu.DestroyMenu(); }

void CBatchUpdateImgsReportCtrl::SetUp(int view, int withCheck) {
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

void CBatchUpdateImgsReportCtrl::CreateColumns() {
  GetColumns()->Clear();
  int index = 0;
  AddColumn(new CXTPReportColumn(index++, "", 26, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_bCheckColumn) AddColumn(new CXTPReportColumn(index++, "", 18, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  bool sku = m_nMode == 1;
  AddColumn(new CXTPReportColumn(index++, "标题", 200, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  CXTPReportColumn* old =
      AddColumn(new CXTPReportColumn(index++, sku ? "原SKU图数" : "原主图数", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_nMode == 2 && old) old->SetVisible(FALSE);
  AddColumn(new CXTPReportColumn(index++, sku ? "新SKU图数" : "新主图数", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  AddColumn(new CXTPReportColumn(index++, "状态", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  AddColumn(new CXTPReportColumn(index++, "时间", 160, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
}

void CBatchUpdateImgsReportCtrl::ShowContextMenu(int x, int y, int) {
  if (!m_menu.GetSafeHmenu()) return;
  m_menu.CheckMenuItem(ID_REPORT_FIELDCHOOSER, IsFieldChooserVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_GROUPBOX, IsGroupByVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_FILTERDLG, IsFilterDlgVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, x, y, this);
}

CBatchUpdateImgsReportRecord* CBatchUpdateImgsReportCtrl::GetRowAt(int index) {
  CXTPReportRecords* records = GetRecords();
  if (!records || index < 0 || index >= records->GetCount()) return nullptr;
  return dynamic_cast<CBatchUpdateImgsReportRecord*>(records->GetAt(index));
}

int CBatchUpdateImgsReportCtrl::GetChangedIds(CArray<CGoodsNumIID>& ids) {
  ids.RemoveAll();
  for (int i = 0; i < GetRecords()->GetCount(); ++i) {
    CBatchUpdateImgsReportRecord* row = GetRowAt(i);
    if (!row || !row->IsChanged() || row->GetNumIidText().IsEmpty()) continue;
    CGoodsNumIID id;
    id.SetFromString(row->GetNumIidText());
    ids.Add(id);
  }
  return int(ids.GetSize());
}
