// The custom CSV import's run: rows added as new local items, rows matched by 宝贝ID (number or
// 32-character text), title or outer id among online and local items, changes of only the
// mapped fields, the SKU cell and its price and quantity rules, short rows, a stop between
// rows, and the schema asked for a category that is not ready.
#include "csvexchange/tests/CustomCsvFixture.h"

#include <algorithm>
#include <cstring>

#include "csvexchange/CustomCsvCells.h"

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

// In modify mode a 32-character 宝贝ID is looked up as text, never read as a number.
TEST_F(CustomImportRun, ModifyFindsALongIdAsText) {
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
  custom.readyCids = {"50010850"};
  CsvRows rows = {{"宝贝名称", "宝贝类目"}, {"甲", "50010850"}, {"乙", "50011111"}, {"丙", ""}};
  Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
  EXPECT_TRUE(custom.fetches.empty());
  custom.loggedIn = true;
  Import(rows, [](ImportDialog& d) { d.AddMode(false, false); });
  EXPECT_EQ(custom.fetches, (std::vector<std::string>{"50011111/"}));
}

}  // namespace custom_import_run_test
