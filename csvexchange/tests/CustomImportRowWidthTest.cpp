// A custom CSV row wider than its header was shifted by a TAB written bare into a cell: it is
// refused and named in the import's log, whatever its shifted cells hold; a shorter row is a
// seller's own layout and is taken.
#include "csvexchange/tests/CustomCsvFixture.h"
#include "platform/user/tests/UserTestSupport.h"

namespace custom_import_row_width_test {

using namespace customcsvtest;

class CustomImportRowWidth : public CustomCsvTest {};

TEST_F(CustomImportRowWidth, ARowWiderThanItsHeaderIsRefused) {
  Watchdog dog;
  const CsvRows rows = {{"宝贝名称", "宝贝价格", "宝贝数量", "宝贝描述", "商家编码"},
                        {"丁", "夏季新款", "2024", "59", "<p>丁</p>", "JN-D"},     // numbers shifted into place
                        {"戊", "38.00", "14", "<p>戊</p>", "JN-E"},
                        {"己", "夏季", "新款", "12", "<p>己</p>", "JN-F"},           // text shifted
                        {"庚", "18.00", "3", "<p>庚</p>", "JN-G", ""},               // an empty cell beyond
                        {"辛", "8.00"}};                                               // short: taken
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    db.UserExecDML("delete from local_items;");
    custom.counter = 1000;
    if (mode == 2)
      for (const char* outerId : {"JN-D", "JN-E", "JN-F", "JN-G"}) Stored(7000 + outerId[3], 1, "旧", outerId);
    WriteCsv(Path("in.csv"), rows);
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("in.csv")));
    if (mode == 1) import.AddMode(false, false);
    else import.ModifyMode(3, true);
    std::vector<std::string> log = import.Run();
    const std::string done = mode == 1 ? "新增一条记录 标题:" : "修改一条记录 标题:";
    EXPECT_EQ(log, (std::vector<std::string>{"读取csv文件，共有5条记录", "第1条记录的列数与表头不符，此行未导入", done + "戊",
                                             "第3条记录的列数与表头不符，此行未导入",
                                             "第4条记录的列数与表头不符，此行未导入",
                                             mode == 1 ? done + "辛" : "跳过一条无修改记录 标题:辛", "导入CSV完成"}));
    if (mode == 1) {
      EXPECT_EQ(2, UserInt("select count(*) from local_items;"));
    } else {
      EXPECT_EQ(1, UserInt("select count(*) from local_items where price<>'9.90';"));
      EXPECT_STREQ("38.00", Item(7000 + 'E', 1).price);
    }
  }
}

}  // namespace custom_import_row_width_test
