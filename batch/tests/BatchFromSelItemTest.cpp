// Renewing listed items from source items: targets listed from the items table, sources chosen
// in the picker and staged once, each matched to the first unmatched target of its category,
// the counts of both result lines, a run stopped by the picker button or by closing, quotes in
// categories and titles kept, and the output task the check box chooses.
#include "batch/tests/BatchToolsFixture.h"

#include "batch/BatchUpdateGoodsFromSelItemDlg.h"
#include "batch/BatchUpdateReportRecord.h"
#include "foundation/TextList.h"

namespace batchtest {
namespace from_sel_item_test {
namespace {

class FromSelItemTest : public BatchToolTest {
 protected:
  void TearDown() override {
    if (::IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    BatchToolTest::TearDown();
  }
  void Open(const std::vector<int>& targets) {
    for (int t : targets) dialog.m_arrTargets.Add(Key(t));
    OpenTool(dialog, IDD_BATCHUPDATEGOODSFROMSEL_DLG);
  }
  // The seller picks these items in the warehouse picker; the run is waited for.
  void Pick(const std::vector<int>& sources, int button = IDC_FROMSEL_STOCK) {
    std::vector<LONGLONG> keys;
    for (int s : sources) keys.push_back(Key(s));
    lists.picks.push_back(keys);
    Click(dialog, button);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsWorking(); }));
  }
  std::string Cell(int row, int column) {
    CBatchUpdateReportRecord* record = dialog.GetRowAt(row);
    return record ? std::string(record->GetTextCell(column)->GetValue().GetString()) : "<none>";
  }
  std::vector<std::string> States() {
    std::vector<std::string> states;
    for (int i = 0; i < dialog.GetReport()->GetRecords()->GetCount(); ++i)
      states.push_back(Cell(i, CBatchUpdateReportRecord::kMatchState));
    return states;
  }
  CBatchUpdateGoodsFromSelItemDlg dialog;
};

TEST_F(FromSelItemTest, TheFirstTargetOfTheCategoryGetsTheSourceAndAChosenSourceIsStagedOnce) {
  StoreOnline(0, "100", "连衣裙 甲");
  StoreOnline(1, "100", "连衣裙 乙");
  StoreOnline(2, "100", "来源 连衣裙");
  Open({0, 1, 9});  // item 9 is not stored: no row
  ASSERT_EQ(2, dialog.GetReport()->GetRecords()->GetCount());
  EXPECT_EQ((std::vector<std::string>{"未匹配", "未匹配"}), States());
  Pick({2});
  ASSERT_EQ(1u, lists.asks.size());
  EXPECT_EQ("select * from items where item_state >= 16 and item_state<4096;", lists.asks[0].sql);
  EXPECT_EQ("从线上仓库中选择宝贝作为数据来源宝贝", lists.asks[0].caption);
  EXPECT_EQ((std::vector<std::string>{"匹配成功", "未匹配"}), States());
  EXPECT_EQ("来源 连衣裙", Cell(0, CBatchUpdateReportRecord::kNewTitle));
  EXPECT_EQ(19u, Cell(0, CBatchUpdateReportRecord::kMatchTime).size());
  EXPECT_EQ(std::to_string(Key(2)), dialog.GetRowAt(0)->GetSourceNumIid().GetString());
  EXPECT_EQ("本次选择宝贝1个，有效宝贝1个，重复选择宝贝0", Text(dialog, IDC_FROMSEL_PICKED));
  auto staged = Rows("select num_iid_src,num_iid_des,title_des,cid_src,state from updategoodsitemsfromsel;");
  ASSERT_EQ(1u, staged.size());
  EXPECT_EQ((std::vector<std::string>{std::to_string(Key(2)), std::to_string(Key(0)),
                                      Base64EncodeString("连衣裙 甲").GetString(), "100", "1"}),
            staged[0]);

  // The same source again, from the items on sale: nothing new is staged.
  Pick({2}, IDC_FROMSEL_ONSALE);
  EXPECT_EQ("select * from items where item_state >= 4096 and item_state<=16384;", lists.asks[1].sql);
  EXPECT_EQ("从线上在售中选择宝贝作为数据来源宝贝", lists.asks[1].caption);
  EXPECT_EQ("本次选择宝贝1个，有效宝贝0个，重复选择宝贝1", Text(dialog, IDC_FROMSEL_PICKED));
  EXPECT_EQ(1u, Rows("select id from updategoodsitemsfromsel;").size());
  EXPECT_EQ((std::vector<std::string>{"匹配成功", "未匹配"}), States());
}

TEST_F(FromSelItemTest, RowsMatchedEarlierDoNotStopARunBeforeItsNewMatches) {
  StoreOnline(0, "1");
  StoreOnline(1, "2");
  StoreOnline(5, "1");
  StoreOnline(6, "2");
  Open({0, 1});
  Pick({5});
  ASSERT_EQ((std::vector<std::string>{"匹配成功", "未匹配"}), States());
  // One source waits; the first row was matched before and must not use it up.
  Pick({6});
  EXPECT_EQ((std::vector<std::string>{"匹配成功", "匹配成功"}), States());
  EXPECT_EQ("本次匹配成功：1\r\n等待匹配宝贝：2，匹配成功：2\r\n来源宝贝：1个，匹配成功：2个", Text(dialog, IDC_FROMSEL_MATCHED));
}

TEST_F(FromSelItemTest, WithoutAWaitingSourceNothingMatches) {
  StoreOnline(0, "1");
  Open({0});
  Pick({7});  // not stored: not staged
  EXPECT_EQ("本次选择宝贝1个，有效宝贝0个，重复选择宝贝1", Text(dialog, IDC_FROMSEL_PICKED));
  EXPECT_EQ("本次匹配成功：0\r\n等待匹配宝贝：1，匹配成功：0\r\n来源宝贝：0个，匹配成功：0个", Text(dialog, IDC_FROMSEL_MATCHED));
  EXPECT_EQ((std::vector<std::string>{"未匹配"}), States());
}

TEST_F(FromSelItemTest, QuotesInCategoriesAndTitlesAreStoredAsTheyAre) {
  const char kCid[] = "50'1";
  const char kTitle[] = "It's \"ok\"; drop table items;--";
  StoreOnline(0, kCid, "目标");
  StoreOnline(3, kCid, kTitle);
  Open({0});
  Pick({3});
  auto staged = Rows("select cid_src,title_src,state from updategoodsitemsfromsel;");
  ASSERT_EQ(1u, staged.size());
  EXPECT_EQ(kCid, staged[0][0]);
  EXPECT_EQ(kTitle, std::string(Base64DecodeString(staged[0][1].c_str()).GetString()));
  EXPECT_EQ("1", staged[0][2]);
  EXPECT_EQ(kTitle, Cell(0, CBatchUpdateReportRecord::kNewTitle));
  EXPECT_EQ(2u, Rows("select num_iid from items;").size());
}

TEST_F(FromSelItemTest, ThePickerButtonDuringARunStopsItInsteadOfPicking) {
  StoreOnline(0, "1");
  StoreOnline(4, "1");
  Open({0});
  lists.picks.push_back({Key(4)});
  Click(dialog, IDC_FROMSEL_STOCK);
  // The worker waits for this thread to take its first message: the run is on.
  ASSERT_TRUE(dialog.IsWorking());
  Click(dialog, IDC_FROMSEL_STOCK);
  EXPECT_EQ(1u, lists.asks.size());
  ASSERT_TRUE(PumpUntil([&] { return !dialog.IsWorking(); }));
  EXPECT_EQ((std::vector<std::string>{"未匹配"}), States());
  EXPECT_EQ("0", Rows("select state from updategoodsitemsfromsel;").at(0).at(0));
}

TEST_F(FromSelItemTest, ClosingDuringARunWaitsForTheWorkerAndKeepsWhatItStaged) {
  StoreOnline(0, "1");
  StoreOnline(4, "1");
  Open({0});
  lists.picks.push_back({Key(4)});
  Click(dialog, IDC_FROMSEL_STOCK);
  ASSERT_TRUE(dialog.IsWorking());
  dialog.DestroyWindow();
  EXPECT_FALSE(dialog.IsWorking());
  EXPECT_EQ(1u, Rows("select id from updategoodsitemsfromsel;").size());
}

TEST_F(FromSelItemTest, TheCheckBoxChoosesTheOutputTask) {
  Open({});
  EXPECT_EQ(BST_CHECKED, dialog.IsDlgButtonChecked(IDC_FROMSEL_DELETE_SOURCES));
  Click(dialog, IDC_BATCHTOOL_START);
  dialog.CheckDlgButton(IDC_FROMSEL_DELETE_SOURCES, BST_UNCHECKED);
  Click(dialog, IDC_BATCHTOOL_START);
  ASSERT_EQ(2u, lists.outputs.size());
  EXPECT_EQ("翻新宝贝（A复制B后删除B）", lists.outputs[0].title);
  EXPECT_EQ(0xF0000080u, lists.outputs[0].kind);
  EXPECT_EQ("翻新宝贝（A复制B）", lists.outputs[1].title);
  EXPECT_EQ(0xF0000040u, lists.outputs[1].kind);
}

TEST_F(FromSelItemTest, TenTargetsWithSixMatched) {
  const char* const kTitles[] = {"春季新款碎花连衣裙", "韩版宽松针织开衫", "高腰显瘦牛仔裤", "真丝印花衬衫",
                                 "纯棉短袖T恤",     "羊毛呢子大衣",     "百褶半身长裙",   "休闲运动套装",
                                 "加绒保暖卫衣",     "复古格子西装"};
  std::vector<int> targets;
  for (int i = 0; i < 10; ++i) {
    StoreOnline(i, i % 2 ? "50010850" : "162104", kTitles[i]);
    targets.push_back(i);
  }
  std::vector<int> sources;
  for (int i = 0; i < 6; ++i) {
    StoreOnline(20 + i, i < 4 ? "162104" : "50010850", (std::string("新款 ") + kTitles[i]).c_str());
    sources.push_back(20 + i);
  }
  Open(targets);
  Pick(sources);
  int matched = 0;
  for (const std::string& state : States()) matched += state == "匹配成功";
  EXPECT_EQ(6, matched);
  dialog.MoveWindow(0, 0, 1000, 560);
  UiTestSavePng(dialog.m_hWnd, "batch_renew_from_source_items");
}

}  // namespace
}  // namespace from_sel_item_test
}  // namespace batchtest
