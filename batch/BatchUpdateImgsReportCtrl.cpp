/*
 * Lays out the report's columns for the picture mode and collects the item numbers of the changed
 * rows, which the dialog hands to its upload task.
 */
#include "batch/BatchUpdateImgsReportCtrl.h"

void CBatchUpdateImgsReportCtrl::CreateColumns() {
  int index = AddLeadColumns();
  bool sku = m_nMode == 1;
  AddColumn(new CXTPReportColumn(index++, "标题", 200, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  // Mode 2 hides this column instead of leaving it out, because the indexes of the columns after
  // it must keep matching the order in which the record adds its cells.
  CXTPReportColumn* old =
      AddColumn(new CXTPReportColumn(index++, sku ? "原SKU图数" : "原主图数", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_nMode == 2 && old) old->SetVisible(FALSE);
  AddColumn(new CXTPReportColumn(index++, sku ? "新SKU图数" : "新主图数", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  AddColumn(new CXTPReportColumn(index++, "状态", 80, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  AddColumn(new CXTPReportColumn(index++, "时间", 160, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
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
