// The custom CSV import's run: rows added as new local items, rows matched by 宝贝ID (number or
// 32-character text), title or outer id among online and local items, changes of only the
// mapped fields, the SKU cell and its price and quantity rules, short rows, a stop between
// rows, and the schema asked for a category that is not ready.
#include "csvexchange/tests/CustomCsvFixture.h"

#include <algorithm>
#include <cstring>

#include "csvexchange/CustomCsvCells.h"
#include "platform/user/tests/UserTestSupport.h"

namespace custom_import_run_test {

using namespace customcsvtest;

namespace {

const char kIidKey[] = "0123456789abcdef0123456789ABCDEF";

class CustomImportRun : public CustomCsvTest {
 protected:
  // Imports the rows (a header row first) and returns the log.
  std::vector<std::string> Import(const CsvRows& rows, const std::function<void(ImportDialog&)>& set,
                                  Encoding encoding = Encoding::Utf16Le) {
    WriteCsv(Path("in.csv"), rows, encoding);
    ImportDialog import;
    EXPECT_EQ(1, import.Load(Path("in.csv")));
    set(import);
    return import.Run();
  }
  int LocalCount() { return UserInt("select count(*) from local_items;"); }
  // The item's iid column holds the 32-character key as stored.
  void StoreIid(LONGLONG number) {
    db.UserExecDML(("update items set iid='" + std::string(kIidKey) + "' where num_iid=" + std::to_string(number) + ";").c_str());
  }
};

}  // namespace

// No filter: every row is a new local item with the next numbers, state 4 and edit state 9;
// prices keep two decimals, one leading comma goes, a short row takes nothing of the row
// before, and the item list is told.
TEST_F(CustomImportRun, AddsEveryRowAsANewLocalItem) {
  Watchdog dog;
  CsvRows rows = {{"宝贝名称", "宝贝价格", "用户输入ID串", "宝贝描述", "销售属性组合"},
                  {"连衣裙", "12.345", ",20000,1627207", "<p>描述</p>", "10:5:A1:1627207:28320;"},
                  {"连衣裙", "12.3", "", "", ""},
                  {"短行"}};
  for (Encoding encoding : {Encoding::Utf16Le, Encoding::Utf8, Encoding::Gbk}) {
    db.UserExecDML("delete from local_items;");
    custom.counter = 1000;
    std::vector<std::string> log = Import(rows, [](ImportDialog& d) { d.AddMode(false, false); }, encoding);
    EXPECT_EQ(log, (std::vector<std::string>{"读取csv文件，共有3条记录", "新增一条记录 标题:连衣裙",
                                             "新增一条记录 标题:连衣裙", "新增一条记录 标题:短行", "导入CSV完成"}));
    CGoodsInfo first = Item(1001, 4), second = Item(1002, 4), shortRow = Item(1003, 4);
    EXPECT_EQ(first.item_state, 4);
    EXPECT_EQ(first.edit_state, 9);
    EXPECT_EQ(second.edit_state, 9);
    EXPECT_EQ(first.price, CString("12.34"));
    EXPECT_EQ(second.price, CString("12.3"));
    EXPECT_EQ(first.input_pids, CString("20000,1627207"));
    EXPECT_EQ(first.sku_num, 1);
    EXPECT_EQ(shortRow.title, CString("短行"));
    EXPECT_EQ(shortRow.desc, CString(""));
    EXPECT_EQ(shortRow.price, CString(""));
    EXPECT_EQ(shortRow.sku_num, 0);
    EXPECT_EQ(shortRow.input_pids, CString(""));
  }
  EXPECT_TRUE(goods.WaitFor("13111 1 0"));
  EXPECT_EQ(custom.showLocal.load(), 3);
}

TEST_F(CustomImportRun, SkuCellListsEntriesInReverse) {
  Watchdog dog;
  struct Case {
    const char* cell;
    const char *prices, *quantities, *outerIds, *properties;
    int count;
  };
  const Case cases[] = {
      {"10:5:A1:1627207:28320;12::B2:1627207:28321;", "12,10", "0,5", "B2,A1", "1627207:28321,1627207:28320", 2},
      {"10:5:A1:1627207:28320;20509:28314;", "10", "5", "A1", "1627207:28320;20509:28314", 1},
      {"10:5::1:2;12:3:B:1:3;", "12,10", "3,5", "B,", "1:3,1:2", 2},  // an empty outer id stays a place
      {"x;10:5:A1:1:2;", "10", "5", "A1", "1:2", 1},                  // no entry before the first ';'
      {"", "", "", "", "", 0},
      {"10:5;", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    CCustomSkuLists lists = ParseCustomSkuCell(c.cell);
    EXPECT_EQ(lists.prices, c.prices) << c.cell;
    EXPECT_EQ(lists.quantities, c.quantities) << c.cell;
    EXPECT_EQ(lists.outerIds, c.outerIds) << c.cell;
    EXPECT_EQ(lists.properties, c.properties) << c.cell;
    EXPECT_EQ(lists.count, c.count) << c.cell;
  }
}

// A price or quantity after the SKU cell is spread over its entries; before it the row's
// fresh record has no SKUs to spread over.
TEST_F(CustomImportRun, PriceAndQuantityAfterTheSkuCellReachEverySku) {
  Watchdog dog;
  std::vector<std::string> log =
      Import({{"宝贝名称", "销售属性组合", "宝贝价格", "宝贝数量"},
              {"衬衫", "10:5:A1:1627207:28320;12::B2:1627207:28321;", "20", "3"}},
             [](ImportDialog& d) { d.AddMode(false, false); });
  CGoodsInfo g = Item(1001, 4);
  EXPECT_EQ(g.sku_num, 2);
  EXPECT_EQ(g.sku_prices, CString("20,20,"));
  EXPECT_EQ(g.sku_quantities, CString("3,3,"));
  EXPECT_EQ(g.num, 6);
  EXPECT_EQ(g.sku_outer_ids, CString("B2,A1"));
  EXPECT_EQ(g.sku_properties, CString("1627207:28321,1627207:28320"));
  Import({{"宝贝数量", "宝贝名称", "销售属性组合"}, {"3", "裤子", "10:5:A1:1627207:28320;"}},
         [](ImportDialog& d) { d.AddMode(false, false); });
  CGoodsInfo before = Item(1002, 4);
  EXPECT_EQ(before.num, 3);
  EXPECT_EQ(before.sku_quantities, CString("5"));
}

// The add mode's filters: a row found among online items (or, with that filter, among local
// items that are not in state 8) is logged as matched and not added.
TEST_F(CustomImportRun, FiltersSkipRowsFoundByTheirKey) {
  Watchdog dog;
  Stored(5001, 8192, "线上同款", "ON-1");
  StoreIid(5001);
  Stored(6001, 1, "本地同款", "LO-1");
  Stored(6002, 8, "已删除款", "LO-2");
  CsvRows rows = {{"宝贝ID", "宝贝名称", "商家编码"},
                  {"5001", "按编号", "X-1"},
                  {kIidKey, "按长编号", "X-2"},
                  {"", "线上同款", "ON-1"},
                  {"", "本地同款", "LO-1"},
                  {"", "已删除款", "LO-2"},
                  {"5999", "新款", "NEW"}};
  struct Case {
    int key;
    bool online, local;
    const char* matched;  // the rows logged as matched, by title, in order
  };
  const Case cases[] = {
      {1, true, false, "按编号|按长编号|"},
      {2, true, false, "线上同款|"},
      {3, true, false, "线上同款|"},
      {2, false, true, "本地同款|"},
      {3, true, true, "线上同款|本地同款|"},
  };
  for (const Case& c : cases) {
    db.UserExecDML("delete from local_items where num_iid not in (6001,6002);");
    std::vector<std::string> log = Import(rows, [&](ImportDialog& d) { d.AddMode(c.online, c.local, c.key); });
    std::string matched;
    int added = 0;
    for (const std::string& line : log) {
      if (line.rfind("匹配到一条记录 标题:", 0) == 0) matched += line.substr(strlen("匹配到一条记录 标题:")) + "|";
      if (line.rfind("新增一条记录", 0) == 0) ++added;
    }
    EXPECT_EQ(matched, c.matched) << c.key;
    EXPECT_EQ(added, 6 - int(std::count(matched.begin(), matched.end(), '|'))) << c.key;
  }
}

// Modify mode changes only the mapped fields of the item found by outer id (edit state 8),
// skips a row without a match, and with the modify-local flag finds local items too.
TEST_F(CustomImportRun, ModifyChangesOnlyTheMappedFields) {
  Watchdog dog;
  Stored(7001, 8192, "线上旧标题", "M-1");
  Stored(8001, 1, "本地旧标题", "M-2");
  CsvRows rows = {{"商家编码", "宝贝价格", "宝贝数量", "宝贝卖点"}, {"M-1", "19.999", "7", "新卖点"}, {"M-2", "29", "8", ""}};
  std::vector<std::string> log = Import(rows, [](ImportDialog& d) { d.ModifyMode(3, false); });
  EXPECT_EQ(log, (std::vector<std::string>{"读取csv文件，共有2条记录", "修改一条记录 标题:线上旧标题",
                                           "跳过一条无修改记录 标题:", "导入CSV完成"}));
  CGoodsInfo changed = Item(7001, 8192);
  EXPECT_EQ(changed.price, CString("19.99"));
  EXPECT_EQ(changed.num, 7);
  EXPECT_EQ(changed.sell_point, CString("新卖点"));
  EXPECT_EQ(changed.edit_state, 8);
  EXPECT_EQ(changed.title, CString("线上旧标题"));
  EXPECT_EQ(changed.desc, CString("<p>原描述</p>"));
  EXPECT_EQ(Item(8001, 1).price, CString("9.90"));
  EXPECT_TRUE(goods.WaitFor("13111 4080 0"));
  EXPECT_TRUE(goods.WaitFor("13111 8192 0"));

  log = Import(rows, [](ImportDialog& d) { d.ModifyMode(3, true); });
  EXPECT_EQ(log[2], "修改一条记录 标题:本地旧标题");
  CGoodsInfo local = Item(8001, 1);
  EXPECT_EQ(local.price, CString("29"));
  EXPECT_EQ(local.edit_state, 8);
  EXPECT_TRUE(goods.WaitFor("13111 1 0"));
  EXPECT_EQ(LocalCount(), 1);
}

// An empty title or outer id names no item: in modify mode the row changes nothing (not the
// first item that has no title or outer id either), in add mode the filter lets it be added.
TEST_F(CustomImportRun, AnEmptyKeyMatchesNoItem) {
  Watchdog dog;
  Stored(701, 1, "甲", "");
  Stored(702, 1, "", "B-2");
  struct Case {
    int mode, key;
    std::vector<std::string> row;  // 宝贝名称, 商家编码, 宝贝价格
    const char* line;
  };
  const Case cases[] = {
      {2, 3, {"别人的标题", "", "1.00"}, "跳过一条无修改记录 标题:别人的标题"},
      {2, 2, {"", "X-9", "1.00"}, "跳过一条无修改记录 标题:"},
      {1, 3, {"新款", "", "1.00"}, "新增一条记录 标题:新款"},
      {1, 2, {"", "X-9", "1.00"}, "新增一条记录 标题:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log = Import({{"宝贝名称", "商家编码", "宝贝价格"}, c.row}, [&](ImportDialog& d) {
      if (c.mode == 1) d.AddMode(false, true, c.key);
      else d.ModifyMode(c.key, true);
    });
    ASSERT_EQ(log.size(), 3u) << c.line;
    EXPECT_EQ(log[1], c.line);
  }
  CGoodsInfo first = Item(701, 1), second = Item(702, 1);
  EXPECT_EQ(first.title, CString("甲"));
  EXPECT_EQ(first.price, CString("9.90"));
  EXPECT_EQ(second.outer_id, CString("B-2"));
  EXPECT_EQ(second.price, CString("9.90"));
  EXPECT_EQ(UserInt("select count(*) from local_items where item_state=4;"), 2);
}

// A price or quantity that is no number, or out of range, means the row's cells are not what
// the header says (a stray quote shifted them): the row is not stored, and the log names
// the row and the cell.
TEST_F(CustomImportRun, ARowWithoutANumberWhereOneBelongsIsNotStored) {
  Watchdog dog;
  CsvRows rows = {{"宝贝名称", "销售属性组合", "宝贝价格", "宝贝数量"},
                  {"改\"引号\"", "", "A-", "680000000032"},
                  {"数量超界", "", "12.5", "680000000032"},
                  {"负数", "", "12", "-1"},
                  {"价格超界", "", "100000000.01", "1"},
                  {"指数", "", "1e5", "1"},
                  {"两个点", "", "1.2.3", "1"},
                  {"乘上SKU超界", "10:5:A1:1:2;12::B2:1:3;", "1", "1073741824"},
                  {"最高", "", "100000000.00", "2147483647"},
                  {"空", "", " ", ""}};
  for (int mode : {1, 2}) {
    db.UserExecDML("delete from local_items;");
    custom.counter = 1000;
    if (mode == 2)
      for (size_t r = 1; r < rows.size(); ++r) Stored(LONGLONG(7000 + r), 1, rows[r][0].c_str());
    std::vector<std::string> log = Import(rows, [&](ImportDialog& d) {
      if (mode == 1) d.AddMode(false, false);
      else d.ModifyMode(2, true);
    });
    const char* done = mode == 1 ? "新增一条记录 标题:" : "修改一条记录 标题:";
    EXPECT_EQ(log, (std::vector<std::string>{
                       "读取csv文件，共有9条记录",
                       "第1条记录“宝贝价格”列的“A-”不是有效的价格，此行未导入",
                       "第2条记录“宝贝数量”列的“680000000032”不是有效的数量，此行未导入",
                       "第3条记录“宝贝数量”列的“-1”不是有效的数量，此行未导入",
                       "第4条记录“宝贝价格”列的“100000000.01”不是有效的价格，此行未导入",
                       "第5条记录“宝贝价格”列的“1e5”不是有效的价格，此行未导入",
                       "第6条记录“宝贝价格”列的“1.2.3”不是有效的价格，此行未导入",
                       "第7条记录“宝贝数量”列的“1073741824”不是有效的数量，此行未导入",
                       std::string(done) + "最高",
                       std::string(done) + "空",
                       "导入CSV完成"}))
        << mode;
    if (mode == 1) {
      EXPECT_EQ(LocalCount(), 2);
      CGoodsInfo highest = Item(1001, 4), empty = Item(1002, 4);
      EXPECT_EQ(highest.price, CString("100000000.00"));
      EXPECT_EQ(highest.num, 2147483647);
      EXPECT_EQ(empty.price, CString(""));
      EXPECT_EQ(empty.num, 0);
    } else {
      EXPECT_EQ(UserInt("select count(*) from local_items where price='9.90' and num=3;"), 7);
    }
  }
}

// A disk that fills up part-way stops the run: what the log says stored is what was stored
// (a failed commit fails its whole batch), the seller is told which folder's disk is full, and
// once there is room again the same file is imported whole.
TEST_F(CustomImportRun, AFullDiskStopsTheRunAndTheLogCountsWhatWasStored) {
  Watchdog dog;
  const int kRows = 260;  // more than one batch
  CsvRows rows = {{"宝贝名称", "宝贝描述", "商家编码"}};
  for (int i = 0; i < kRows; ++i)
    rows.push_back({"款式" + std::to_string(i), "<p>" + std::string(3000, char('a' + i % 26)) + "</p>", "F-" + std::to_string(i)});
  auto limit = [&](int room) {
    db.UserExecDML("PRAGMA max_page_count=1073741823;");
    db.UserExecDML("vacuum;");
    int pages = UserInt("PRAGMA page_count;");
    db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(pages + room) + ";").c_str());
  };
  auto count = [](const std::vector<std::string>& log, const char* start) {
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  };
  auto told = [&](const std::vector<std::string>& log, int stored) {
    EXPECT_NE(std::find(log.begin(), log.end(), "导入CSV中断，已保存" + std::to_string(stored) + "条记录"), log.end());
    bool named = false;
    for (const std::string& l : log) named = named || (l.find("磁盘已满") != std::string::npos && l.find(dir_) != std::string::npos);
    EXPECT_TRUE(named);
    EXPECT_EQ(count(log, "导入CSV完成"), 0);
  };
  for (int room : {2, 300}) {
    SCOPED_TRACE(room);
    db.UserExecDML("delete from local_items;");
    limit(room);
    size_t boxesBefore = Boxes().size();
    std::vector<std::string> log = Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
    int stored = LocalCount();
    EXPECT_EQ(count(log, "新增一条记录"), stored);
    EXPECT_LT(stored, kRows);
    EXPECT_EQ(stored > 0, room > 2);  // room for the first batch only
    int failed = count(log, "新增记录失败");
    EXPECT_GT(failed, 0);
    EXPECT_LT(stored + failed, kRows);  // the rows after the failed one are not tried
    told(log, stored);
    ASSERT_EQ(Boxes().size(), boxesBefore + 1);
    EXPECT_NE(Boxes().back().find("磁盘已满"), std::string::npos);
    EXPECT_EQ(UserText("PRAGMA integrity_check;"), "ok");
  }
  // Changes of stored items, each growing its description.
  db.UserExecDML("PRAGMA max_page_count=1073741823;");
  db.UserExecDML("delete from local_items;");
  for (int i = 0; i < kRows; ++i) Stored(9000 + i, 1, ("旧" + std::to_string(i)).c_str(), ("F-" + std::to_string(i)).c_str());
  limit(230);
  std::vector<std::string> log = Import(rows, [](ImportDialog& d) { d.ModifyMode(3, true); });
  int changed = UserInt("select count(*) from local_items where edit_state=8;");
  EXPECT_EQ(count(log, "修改一条记录"), changed);
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, kRows);
  int failed = count(log, "修改记录失败");
  EXPECT_GT(failed, 0);
  EXPECT_LT(changed + failed, kRows);
  told(log, changed);

  db.UserExecDML("PRAGMA max_page_count=1073741823;");
  db.UserExecDML("delete from local_items;");
  log = Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
  EXPECT_EQ(count(log, "新增一条记录"), kRows);
  EXPECT_EQ(LocalCount(), kRows);
  EXPECT_EQ(log.back(), "导入CSV完成");
}

// In modify mode a 32-character 宝贝ID is looked up as text, never read as a number.
TEST_F(CustomImportRun, ModifyFindsALongIdAsText) {
  Watchdog dog;
  Stored(7002, 8192, "长编号款", "");
  StoreIid(7002);
  std::vector<std::string> log =
      Import({{"宝贝ID", "宝贝名称"}, {kIidKey, "新标题"}}, [](ImportDialog& d) { d.ModifyMode(1, false); });
  EXPECT_EQ(log[1], "修改一条记录 标题:新标题");
  EXPECT_EQ(Item(7002, 8192).title, CString("新标题"));
}

// "停止" pressed while the first row is stored: that row is done, the cancellation is logged,
// and the end's notices and line still come.
TEST_F(CustomImportRun, StopBeforeTheSecondRowEndsTheRun) {
  Watchdog dog;
  WriteCsv(Path("in.csv"), {{"宝贝名称"}, {"一"}, {"二"}, {"三"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.AddMode(false, false);
  custom.onNewLocalItem = [&] { Press(import.dialog, IDOK); };
  std::vector<std::string> log = import.Run();
  EXPECT_EQ(log, (std::vector<std::string>{"读取csv文件，共有3条记录", "新增一条记录 标题:一",
                                           "取消导入csv文件操作.......", "导入CSV完成"}));
  EXPECT_EQ(LocalCount(), 1);
  EXPECT_TRUE(goods.WaitFor("13111 1 0"));
  EXPECT_EQ(Text(import.dialog, IDOK), CString("开始导入"));
}

// A logged-in seller's row of a category whose properties are not ready asks for its schema.
TEST_F(CustomImportRun, UnreadyCategoryAsksForItsSchema) {
  Watchdog dog;
  custom.readyCids = {"50010850"};
  CsvRows rows = {{"宝贝名称", "宝贝类目"}, {"甲", "50010850"}, {"乙", "50011111"}, {"丙", ""}};
  Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
  EXPECT_TRUE(custom.fetches.empty());
  custom.loggedIn = true;
  Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
  EXPECT_EQ(custom.fetches, (std::vector<std::string>{"50011111/"}));
}

}  // namespace custom_import_run_test
