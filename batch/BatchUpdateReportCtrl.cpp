/*
 * Builds and serves the report's rows. ListTargets looks the keys up in the local database and
 * adds unmatched rows, ReadRow hands a row's data out by index, and SetMatch writes the match back
 * by the same index.
 */
#include "batch/BatchUpdateReportCtrl.h"

#include "foundation/TextList.h"
#include "store/StoreHost.h"
#include "store/UserSqlParams.h"

// Numbering goes on from what AddLeadColumns returns: after 1, the five columns take 1 to 5. Their
// order must stay that of the record's cell enum, or values show under the wrong caption.
void CBatchUpdateReportCtrl::CreateColumns() {
  int index = AddLeadColumns();
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"标题", 200}, {"类目", 80}, {"匹配状态", 80}, {"匹配时间", 80}, {"新标题", 200}};
  for (const auto& c : columns)
    AddColumn(new CXTPReportColumn(index++, c.caption, c.width, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
}

void CBatchUpdateReportCtrl::ListTargets(const CArray<CGoodsNumIID>& keys) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString key = keys[i].ToString();
    std::vector<UserSqlRow> found = UserQueryWithParams(db, "select title,cid from items where num_iid=?1;", {key});
    // Keys without a stored title get no row, so a row's index can differ from its key's position.
    if (found.empty() || found[0][0].IsEmpty()) continue;
    const CString& cid = found[0][1];
    auto* row = new CBatchUpdateReportRecord(0);
    row->GetTextCell(CBatchUpdateReportRecord::kTitle)->SetValue(Base64DecodeString(found[0][0]));
    row->GetTextCell(CBatchUpdateReportRecord::kCategory)->SetValue(cid);
    row->GetTextCell(CBatchUpdateReportRecord::kMatchState)->SetValue("未匹配");
    row->SetTargetNumIid(key);
    row->SetCid(cid);
    row->SetKeyText(key);
    AddRecord(row);
  }
  Populate();
}

BOOL CBatchUpdateReportCtrl::ReadRow(int index, CBatchUpdateRow& row) {
  CBatchUpdateReportRecord* record = GetRowAt(index);
  if (!record) return FALSE;
  row.target = record->GetTargetNumIid();
  row.cid = record->GetCid();
  row.title = record->GetTextCell(CBatchUpdateReportRecord::kTitle)->GetValue();
  row.source = record->GetSourceNumIid();
  row.matched = record->IsMatched();
  return TRUE;
}

// The matched flag becomes 1 whatever row.matched holds, and row.target is not compared, so the
// index must still mean the row that was read.
BOOL CBatchUpdateReportCtrl::SetMatch(int index, const CBatchUpdateRow& row) {
  CBatchUpdateReportRecord* record = GetRowAt(index);
  if (!record) return FALSE;
  record->GetTextCell(CBatchUpdateReportRecord::kNewTitle)->SetValue(row.newTitle);
  record->GetTextCell(CBatchUpdateReportRecord::kMatchState)->SetValue(row.state);
  record->GetTextCell(CBatchUpdateReportRecord::kMatchTime)->SetValue(row.time);
  record->SetSourceNumIid(row.source);
  record->SetMatched(1);
  RedrawControl();
  return TRUE;
}
