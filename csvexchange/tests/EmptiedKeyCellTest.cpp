// The custom CSV's round trip in modify mode: the export leaves a 宝贝名称 or 商家编码 empty
// when it holds a GBK lead byte without its trail byte. A modify by the other key (or by the
// item's number) finds the item by that key; the cell the export had to leave empty is no
// value of the item, so the modify keeps what is stored for it.
#include "csvexchange/EmptiedCells.h"
#include "csvexchange/tests/CustomCsvFixture.h"
#include "foundation/FileUtil.h"

namespace emptied_key_cell_test {

using namespace customcsvtest;

class EmptiedKeyCell : public CustomCsvTest {};

TEST_F(EmptiedKeyCell, AModifyByTheOtherKeyKeepsTheCellTheExportLeftEmpty) {
  struct Case {
    int key;  // 3 商家编码, 2 宝贝名称
    const char* title;
    const char* outerId;
  };
  for (const Case& c : {Case{3, "型号\x81", "C-1"}, Case{2, "型号D", "D-1\x81"}}) {
    SCOPED_TRACE(c.key);
    db.UserExecDML("delete from local_items;");
    CGoodsInfo g = Stored(906, 1, c.title, c.outerId);
    g.price = "1.00";
    db.UpdateItemAndNotify(&g, 0);
    {
      ExportDialog export_(Numbers({906}), 1);
      export_.Export(Path("out.csv"));
    }
    db.UserExecDML("update local_items set price='9.99';");
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("out.csv")));
    import.ModifyMode(c.key, true);
    import.Run();
    CGoodsInfo after = Item(906, 1);
    EXPECT_STREQ("1.00", after.price);       // the row found its item
    EXPECT_STREQ(c.title, after.title);      // and kept its title
    EXPECT_STREQ(c.outerId, after.outer_id);  // and its outer id
  }
}

// The export names the cells it left empty in a list beside the file, by item: the modify
// keeps only those (and says so); a cell the seller fills is written, and a later export
// without such a cell takes the list away. An empty 宝贝名称 of another item is no title
// either: no item online is without one, so it is kept too.
TEST_F(EmptiedKeyCell, OnlyTheCellsTheExportNamedAreKept) {
  Stored(906, 1, "型号\x81", "C-1");
  Stored(907, 1, "型号E", "E-1");
  const std::string list = Path("out/") + CEmptiedCells::kFileName;
  {
    ExportDialog export_(Numbers({906, 907}), 1);
    export_.Export(Path("out.csv"));
  }
  ASSERT_NE(std::string::npos, ReadFileToString(list.c_str()).find("906\t宝贝名称")) << list;
  WriteCsv(Path("out.csv"), {{"宝贝名称", "商家编码", "宝贝价格"}, {"", "C-1", "2.00"}, {"", "E-1", "3.00"}});
  {
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("out.csv")));
    import.ModifyMode(3, true);
    const std::vector<std::string> log = import.Run();
    size_t kept = 0;
    for (const std::string& line : log) kept += line.find("保留宝贝906的宝贝名称") != std::string::npos;
    EXPECT_EQ(1u, kept);
  }
  EXPECT_STREQ("型号\x81", Item(906, 1).title);
  EXPECT_STREQ("2.00", Item(906, 1).price);
  EXPECT_STREQ("型号E", Item(907, 1).title);
  EXPECT_STREQ("3.00", Item(907, 1).price);

  WriteCsv(Path("out.csv"), {{"宝贝名称", "商家编码"}, {"新标题", "C-1"}});
  {
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("out.csv")));
    import.ModifyMode(3, true);
    import.Run();
  }
  EXPECT_STREQ("新标题", Item(906, 1).title);

  {
    ExportDialog export_(Numbers({907}), 1);
    export_.Export(Path("out.csv"));
  }
  EXPECT_FALSE(FileExists(list.c_str()));
}

// The cells an export had to leave empty are no values of the item wherever the file went:
// saved under another name (a spreadsheet's save-as) or moved without its picture folder, the
// modify by the other key keeps them, from the account's own list. A later export that writes
// the cell takes it off that list, and an empty 商家编码 the seller leaves then empties it.
TEST_F(EmptiedKeyCell, TheCellsAreKeptWhereverTheFileWent) {
  CreateDirectoryIfMissing(Path("moved").c_str());
  struct Case {
    int key;  // 3 商家编码, 2 宝贝名称
    const char* title;
    const char* outerId;
  };
  for (const Case& c : {Case{3, "型号\x81", "C-1"}, Case{2, "型号D", "D-1\x81"}}) {
    for (const char* copy : {"saved-as.csv", "moved/out.csv"}) {
      SCOPED_TRACE(std::to_string(c.key) + copy);
      db.UserExecDML("delete from local_items;");
      CGoodsInfo g = Stored(906, 1, c.title, c.outerId);
      g.price = "1.00";
      db.UpdateItemAndNotify(&g, 0);
      {
        ExportDialog export_(Numbers({906}), 1);
        export_.Export(Path("out.csv"));
      }
      Put(Path(copy), ReadFileToString(Path("out.csv").c_str()));
      db.UserExecDML("update local_items set price='9.99';");
      ImportDialog import;
      ASSERT_EQ(1, import.Load(Path(copy)));
      import.ModifyMode(c.key, true);
      import.Run();
      CGoodsInfo after = Item(906, 1);
      EXPECT_STREQ("1.00", after.price);  // the row found its item
      EXPECT_STREQ(c.title, after.title);
      EXPECT_STREQ(c.outerId, after.outer_id);
    }
  }
  // The outer id written whole by a later export is off the account's list: an empty cell of
  // it in the moved file is then the seller's own.
  db.UserExecDML("update local_items set outer_id='D-2';");
  {
    ExportDialog export_(Numbers({906}), 1);
    export_.Export(Path("other.csv"));
  }
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("moved/out.csv")));
  import.ModifyMode(2, true);
  import.Run();
  EXPECT_STREQ("", Item(906, 1).outer_id);
}

}  // namespace emptied_key_cell_test
