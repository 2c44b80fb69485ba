// The rows of the batch tools' reports: cell order with and without the check cell, the
// check state, creation from the runtime class, and cells freed exactly once when a report
// that owns the rows goes away.
#include <gtest/gtest.h>

#include <memory>

#include "batch/BatchUpdateImgsReportRecord.h"
#include "batch/BatchUpdateReportRecord.h"

namespace batch_report_records_test {
namespace {

TEST(BatchReportRecords, CellOrderFollowsTheCheckCell) {
  for (int withCheck : {0, 1}) {
    CBatchUpdateReportRecord renew(withCheck);
    CBatchUpdateImgsReportRecord pictures(withCheck);
    const int first = 1 + withCheck;
    EXPECT_EQ(renew.GetItemCount(), 6 + withCheck);
    EXPECT_EQ(renew.GetItemTotal(), 6 + withCheck);
    EXPECT_EQ(pictures.GetItemCount(), 6 + withCheck);
    EXPECT_TRUE(renew.GetItem(0)->IsKindOf(RUNTIME_CLASS(CXTPReportRecordItemNumber)));
    EXPECT_EQ(renew.GetItem(1)->GetHasCheckbox(), withCheck != 0);
    for (int c = 0; c < CBatchUpdateReportRecord::kColumns; ++c)
      EXPECT_EQ(renew.GetItem(first + c), renew.GetTextCell(c)) << withCheck << "/" << c;
    EXPECT_EQ(renew.GetTextCell(CBatchUpdateReportRecord::kColumns), nullptr);
    CXTPReportRecordItem* order[] = {pictures.GetTitleCell(), pictures.GetOldCountCell(), pictures.GetNewCountCell(),
                                     pictures.GetStatusCell(), pictures.GetTimeCell()};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(pictures.GetItem(first + c), order[c]) << withCheck << "/" << c;
  }
}

TEST(BatchReportRecords, CheckStateAndKeptValues) {
  CBatchUpdateReportRecord plain(0);
  EXPECT_EQ(plain.IsChecked(), 0);
  EXPECT_EQ(plain.IsMatched(), 0);
  plain.SetChecked(1);  // kept although the row shows no check cell
  EXPECT_EQ(plain.IsChecked(), 1);
  plain.SetKeyText("600000000002");
  plain.SetTargetNumIid("600000000002");
  plain.SetSourceNumIid("15");
  plain.SetCid("50010850");
  plain.SetMatched(1);
  EXPECT_EQ(plain.GetText(), "600000000002");
  EXPECT_EQ(plain.GetTargetNumIid(), "600000000002");
  EXPECT_EQ(plain.GetSourceNumIid(), "15");
  EXPECT_EQ(plain.GetCid(), "50010850");
  EXPECT_EQ(plain.IsMatched(), 1);
  plain.GetTextCell(CBatchUpdateReportRecord::kMatchState)->SetValue("已匹配");
  EXPECT_STREQ(plain.GetItem(3)->GetCaption(nullptr), "已匹配");

  CBatchUpdateImgsReportRecord checked(1);
  EXPECT_EQ(checked.IsChecked(), 0);
  EXPECT_EQ(checked.IsChanged(), 0);
  checked.SetChecked(2);
  EXPECT_EQ(checked.IsChecked(), 1);
  EXPECT_EQ(checked.GetOldCountCell()->GetValue(), 0);
  checked.GetNewCountCell()->SetValue(5);
  EXPECT_STREQ(checked.GetItem(4)->GetCaption(nullptr), "5");
}

TEST(BatchReportRecords, PictureRowFromItsRuntimeClass) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CBatchUpdateImgsReportRecord)->CreateObject());
  auto* row = dynamic_cast<CBatchUpdateImgsReportRecord*>(made.get());
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsKindOf(RUNTIME_CLASS(CBatchGoodsReportRecordBase)));
  EXPECT_EQ(row->GetItemCount(), 6);  // made without the check cell
  EXPECT_EQ(row->GetItem(1), row->GetTitleCell());
  EXPECT_EQ(row->IsChecked(), 0);
  EXPECT_TRUE(RUNTIME_CLASS(CBatchUpdateReportRecord)->IsDerivedFrom(RUNTIME_CLASS(CBatchGoodsReportRecordBase)));
}

TEST(BatchReportRecords, ReportFreesItsRowsAndTheirCellsOnce) {
  // Under the address sanitizer a member cell freed by the record would be a bad free.
  CXTPReportRecords records;
  for (int i = 0; i < 4; ++i) {
    auto* pictures = new CBatchUpdateImgsReportRecord(i % 2);
    pictures->m_pictures.Add("/tmp/a.jpg");
    records.Add(pictures);
    records.Add(new CBatchUpdateReportRecord(i % 2));
  }
  records.RemoveAt(3);
  EXPECT_EQ(records.GetCount(), 7);
  records.RemoveAll();
  EXPECT_EQ(records.GetCount(), 0);
}

}  // namespace
}  // namespace batch_report_records_test
