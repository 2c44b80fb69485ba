// The item rows and their cells: item counts, check modes, the quality-score cell and the
// money cell, dynamic creation, and the member cells surviving the record's destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/RecordPool.h"
#include "itemlists/ReportRecordItems.h"

namespace records_test {

namespace {

TEST(RecordsTest, ItemCountsFollowTheCheckColumn) {
  CBatchGoodsReportRecord plain(0), checked(1);
  EXPECT_EQ(plain.GetItemCount(), 46);
  EXPECT_EQ(checked.GetItemCount(), 47);
  EXPECT_EQ(plain.GetItemTotal(), 49);
  EXPECT_EQ(checked.GetItemTotal(), 50);
  // Item 1 is the check cell with the check column, else the title cell.
  EXPECT_TRUE(checked.GetItem(1)->GetHasCheckbox());
  EXPECT_EQ(plain.GetItem(1), plain.GetCell(0));
  EXPECT_EQ(checked.GetItem(2), checked.GetCell(0));
  EXPECT_EQ(checked.GetItem(46), checked.GetFaceCell());
  // Setting a colour reaches every item the row has, and answers the item count.
  EXPECT_EQ(checked.SetTextColor(0x0000FF), 50);
  for (int i = 0; i < checked.GetItemCount(); ++i) EXPECT_EQ(checked.GetItem(i)->GetTextColor(), 0x0000FFu) << i;
}

TEST(RecordsTest, CheckModes) {
  CBatchGoodsReportRecord row(1);
  row.SetChecked(2);
  EXPECT_EQ(row.IsChecked(), 1);
  row.SetChecked(2);
  EXPECT_EQ(row.IsChecked(), 0);
  row.SetChecked(1);
  row.SetChecked(5);
  EXPECT_EQ(row.IsChecked(), 0);
  // Without a check column the state is still kept.
  CBatchGoodsReportRecord plain(0);
  plain.SetChecked(1);
  EXPECT_EQ(plain.IsChecked(), 1);
}

TEST(RecordsTest, QualityScoreCell) {
  struct Case {
    int score, icon;
    const char* group;
  } cases[] = {{85, 0, "获得流量加持"}, {20, 1, "无流量加持"}, {19, 2, "需要优化"}, {0, 3, "没有分数"}, {-3, 3, "没有分数"}};
  std::vector<std::unique_ptr<CReportRecordItemFace>> cells;
  for (const Case& c : cases) {
    auto cell = std::make_unique<CReportRecordItemFace>(0);
    cell->SetScore(c.score);
    EXPECT_EQ(cell->GetIconIndex(), c.icon) << c.score;
    EXPECT_STREQ(cell->GetGroupCaption(nullptr), c.group) << c.score;
    CString number;
    number.Format("%d", c.score);
    EXPECT_STREQ(cell->GetCaption(nullptr), number);
    cells.push_back(std::move(cell));
  }
  // Numeric order, not text order ("-3" < "0" < "19" < "20" < "85" holds either way, but
  // "85" > "100" only by number).
  EXPECT_LT(cells[4]->Compare(nullptr, cells[3].get()), 0);
  EXPECT_LT(cells[3]->Compare(nullptr, cells[2].get()), 0);
  EXPECT_LT(cells[2]->Compare(nullptr, cells[1].get()), 0);
  EXPECT_LT(cells[1]->Compare(nullptr, cells[0].get()), 0);
  CReportRecordItemFace hundred(0);
  hundred.SetScore(100);
  EXPECT_GT(hundred.Compare(nullptr, cells[0].get()), 0);
  // A freshly made cell has its band's icon but no caption yet.
  CReportRecordItemFace fresh(90);
  EXPECT_EQ(fresh.GetIconIndex(), 0);
  EXPECT_STREQ(fresh.GetCaption(nullptr), "");
  // The score travels through the exchange as "diagnose".
  CXTPPropExchange store(FALSE);
  cells[0]->DoPropExchange(&store);
  EXPECT_EQ(store.m_values["diagnose"], "85");
  CXTPPropExchange load(TRUE);
  load.m_values = store.m_values;
  CReportRecordItemFace loaded(0);
  loaded.DoPropExchange(&load);
  EXPECT_EQ(loaded.GetScore(), 85);
  EXPECT_STREQ(loaded.GetCaption(nullptr), "85");
}

TEST(RecordsTest, MoneyAndNumberCells) {
  CBatchGoodsReportRecord row(1);
  row.GetNumberCell(13)->SetValue(12.5);
  EXPECT_STREQ(row.GetCell(13)->GetCaption(nullptr), "12.50");
  row.GetNumberCell(6)->SetValue(7);
  EXPECT_STREQ(row.GetCell(6)->GetCaption(nullptr), "7");
  EXPECT_EQ(row.GetTextCell(6), nullptr);
  EXPECT_EQ(row.GetNumberCell(0), nullptr);
}

TEST(RecordsTest, DynamicCreation) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CBatchGoodsReportRecord)->CreateObject());
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(made.get());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetItemCount(), 47);
  EXPECT_TRUE(row->IsKindOf(RUNTIME_CLASS(CXTPReportRecord)));
  std::unique_ptr<CObject> base(RUNTIME_CLASS(CBatchGoodsReportRecordBase)->CreateObject());
  auto* bare = dynamic_cast<CBatchGoodsReportRecordBase*>(base.get());
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetItemCount(), 0);
  bare->SetChecked(1);
  EXPECT_EQ(bare->IsChecked(), 1);
  for (const CRuntimeClass* c : {RUNTIME_CLASS(CReportRecordItemCheck), RUNTIME_CLASS(CGoodsReportRecordItemMoney),
                                 RUNTIME_CLASS(CReportRecordItemFace)}) {
    std::unique_ptr<CObject> cell(c->CreateObject());
    EXPECT_TRUE(cell && cell->IsKindOf(RUNTIME_CLASS(CXTPReportRecordItem))) << c->m_lpszClassName;
  }
  std::unique_ptr<CObject> money(RUNTIME_CLASS(CGoodsReportRecordItemMoney)->CreateObject());
  static_cast<CGoodsReportRecordItemMoney*>(money.get())->SetValue(3);
  EXPECT_STREQ(static_cast<CXTPReportRecordItem*>(money.get())->GetCaption(nullptr), "3.00");
}

TEST(RecordsTest, CellsAreMadeWhenFirstAskedForWithTheKeptValues) {
  CBatchGoodsReportRecord row(1);
  row.SetCellText(0, "碎花连衣裙");
  row.SetCellText(5, "");
  row.SetCellNumber(13, 12.5);
  row.SetCellNumber(6, 7);
  row.SetTextColor(0x0000FF);
  EXPECT_STREQ(row.GetCell(0)->GetCaption(nullptr), "碎花连衣裙");
  EXPECT_STREQ(row.GetCell(5)->GetCaption(nullptr), "");
  EXPECT_STREQ(row.GetCell(13)->GetCaption(nullptr), "12.50");
  EXPECT_STREQ(row.GetCell(6)->GetCaption(nullptr), "7");
  EXPECT_EQ(row.GetCell(5)->GetTextColor(), 0x0000FFu);
  // A made cell takes later values itself; clearing the kept texts leaves it as it is and
  // empties the columns without a cell.
  row.SetCellText(2, "卖家");
  row.ClearCellTexts();
  row.SetCellText(0, "雪纺衫");
  EXPECT_STREQ(row.GetCell(0)->GetCaption(nullptr), "雪纺衫");
  EXPECT_STREQ(row.GetCell(2)->GetCaption(nullptr), "");
  // Values go only to columns of their kind.
  row.SetCellText(6, "9");
  row.SetCellNumber(1, 3);
  row.SetCellText(45, "x");
  EXPECT_STREQ(row.GetCell(6)->GetCaption(nullptr), "7");
  EXPECT_STREQ(row.GetCell(1)->GetCaption(nullptr), "");
}

TEST(RecordsTest, ThePoolReusesSlotsAndGivesBackEmptySlabs) {
  CRecordPool pool(5000);
  std::vector<void*> slots;
  for (size_t i = 0; i < pool.SlotsPerSlab() + 1; ++i) slots.push_back(pool.Allocate());
  EXPECT_EQ(pool.SlabCount(), 2u);
  EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
  for (void* slot : slots) std::memset(slot, 0xAB, pool.SlotSize());
  pool.Free(slots.back());
  slots.pop_back();
  EXPECT_EQ(pool.SlabCount(), 1u);
  pool.Free(slots[3]);
  EXPECT_EQ(pool.Allocate(), slots[3]);
  for (void* slot : slots) pool.Free(slot);
  EXPECT_EQ(pool.SlabCount(), 0u);
}

TEST(RecordsTest, RecordsOwnedByAReportListFreeTheirCellsOnce) {
  // Under the address sanitizer a cell freed by the record list would be a double free.
  CXTPReportRecords records;
  for (int i = 0; i < 3; ++i) records.Add(new CBatchGoodsReportRecord(i % 2));
  records.RemoveAt(1);
  EXPECT_EQ(records.GetCount(), 2);
}

}  // namespace

}  // namespace records_test
