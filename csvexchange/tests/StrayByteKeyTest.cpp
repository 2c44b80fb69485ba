// The custom CSV's round trip in modify mode by 商家编码 (or 宝贝名称): a key holding a GBK lead
// byte without its trail byte is exported as "?", so its row names the item whose key is
// written with a "?" there, and overwrites it; its own item is not changed, and no log line
// says so.
#include "csvexchange/tests/CustomCsvFixture.h"

#include "foundation/ProgramLog.h"

namespace stray_byte_key_test {

using namespace customcsvtest;

class StrayByteKey : public CustomCsvTest {};

TEST_F(StrayByteKey, EachRowChangesItsOwnItemOrNone) {
  for (int key : {3, 2}) {  // 商家编码, 宝贝名称
    SCOPED_TRACE(key);
    db.UserExecDML("delete from local_items;");
    CGoodsInfo a = Stored(901, 1, "型号A?", "A-1?");
    CGoodsInfo b = Stored(902, 1, "型号A\x81", "A-1\x81");
    a.price = "1.00";
    db.UpdateItemAndNotify(&a, 0);
    b.price = "2.00";
    db.UpdateItemAndNotify(&b, 0);
    {
      ExportDialog export_(Numbers({901, 902}), 1);
      export_.Export(Path("out.csv"));
    }
    db.UserExecDML("update local_items set price='9.99';");
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("out.csv")));
    import.ModifyMode(key, true);
    import.Run();
    EXPECT_STREQ("1.00", Item(901, 1).price);
    EXPECT_NE(CString("1.00"), Item(902, 1).price);
  }
}

// What the export writes of such keys: an empty cell, named in the program log; a key whose
// bytes are all characters, '?' among them, is written as it is.
TEST_F(StrayByteKey, TheExportLeavesAKeyItCannotWriteEmptyAndSaysSo) {
  Stored(903, 1, "型号B?", "B-1?");
  Stored(904, 1, "型号\x81", "B-2\x81");
  Stored(905, 1, "型号C", "\xFE");
  CProgramLog::Open(Path("export.log").c_str(), 300);
  {
    ExportDialog export_(Numbers({903, 904, 905}), 1);
    export_.TickOnly({0, 40});
    export_.Export(Path("keys.csv"));
  }
  CProgramLog::Close();
  CSVFile csv;
  ASSERT_EQ(1, csv.Load(Path("keys.csv").c_str()));
  ASSERT_EQ(4u, csv.m_rows.size());
  const char* const expected[][2] = {{"型号B?", "B-1?"}, {"", ""}, {"型号C", ""}};
  for (int r = 0; r < 3; ++r) {
    CString outerId = csv.m_rows[size_t(r) + 1][1];
    outerId.TrimRight('\t');
    EXPECT_STREQ(expected[r][0], csv.m_rows[size_t(r) + 1][0]) << r;
    EXPECT_STREQ(expected[r][1], outerId) << r;
  }
  std::string log = Read(Path("export.log"));
  EXPECT_NE(std::string::npos, log.find("宝贝904的宝贝名称")) << log;
  EXPECT_NE(std::string::npos, log.find("宝贝904的商家编码")) << log;
  EXPECT_NE(std::string::npos, log.find("宝贝905的商家编码")) << log;
  EXPECT_EQ(std::string::npos, log.find("宝贝903")) << log;
}

}  // namespace stray_byte_key_test
