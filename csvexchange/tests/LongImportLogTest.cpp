// The custom import's log of a large file, read to its end: a line for every row, the last
// one refused, then the end of the run; nothing of it lost to the log window's text limit.
#include "csvexchange/tests/CustomCsvFixture.h"
#include "platform/user/tests/UserTestSupport.h"

namespace long_import_log_test {

using namespace customcsvtest;

namespace {

class LongImportLog : public CustomCsvTest {};

TEST_F(LongImportLog, EveryRowAndTheEndAreShown) {
  Watchdog dog;
  constexpr int kRows = 2000;
  CsvRows rows = {{"宝贝名称", "宝贝价格", "宝贝描述", "商家编码"}};
  for (int i = 1; i < kRows; ++i)
    rows.push_back({"款式 " + std::to_string(i), "19.90", "<p>d</p>", "OUT-" + std::to_string(i)});
  rows.push_back({"最后一行", "A-", "<p>d</p>", "OUT-LAST"});
  WriteCsv(dir_ + "big.csv", rows, Encoding::Utf8);
  ImportDialog import;
  ASSERT_EQ(1, import.Load(dir_ + "big.csv"));
  import.AddMode(false, false);
  std::vector<std::string> log = import.Run();
  ASSERT_EQ(log.size(), size_t(kRows + 2));
  EXPECT_EQ(log.front(), "读取csv文件，共有2000条记录");
  for (int i = 1; i < kRows; ++i) ASSERT_EQ(log[size_t(i)], "新增一条记录 标题:款式 " + std::to_string(i));
  EXPECT_EQ(log[kRows], "第2000条记录“宝贝价格”列的“A-”不是有效的价格，此行未导入");
  EXPECT_EQ(log.back(), "导入CSV完成");
  EXPECT_EQ(UserInt("select count(*) from local_items;"), kRows - 1);
}

}  // namespace

}  // namespace long_import_log_test
