// A title is a key: 连衣裙 and "连衣裙\t" stay two items through both formats' export and
// import, and a modify row whose key names more than one item changes none of them.
#include "csvexchange/tests/CustomCsvFixture.h"

#include <tuple>

#include "foundation/NotifyContext.h"
#include "platform/user/tests/UserTestSupport.h"

namespace title_key_test {

using namespace customcsvtest;

namespace {

class TitleKey : public CustomCsvTest {
 protected:
  // Two items of the state whose titles differ only by a trailing TAB, with their prices.
  void StorePair(int state) {
    for (auto [number, title, outerId, price] : {std::tuple{LONGLONG(901), "连衣裙", "A-1", "1.00"},
                                                 std::tuple{LONGLONG(902), "连衣裙\t", "B-1", "2.00"}}) {
      CGoodsInfo g = Stored(number, state, title, outerId);
      g.price = price;
      db.UpdateItemAndNotify(&g, 0);
    }
  }
  void SetPrice(LONGLONG number, int state, const char* price) {
    CGoodsInfo g = Item(number, state);
    g.price = price;
    db.UpdateItemAndNotify(&g, 0);
  }
  void ImportPackage(const std::string& path, int mode) {
    LogWindow task;
    auto* context = new CNotifyContext;
    context->m_hNotifyWnd = task.hwnd();
    AddRefContext(context);
    Exchange().ImportCsvPackage(path.c_str(), mode, context, nullptr);
  }
};

}  // namespace

// The custom export, prices changed in the store since, imported back in modify mode by
// 宝贝名称 and by 商家编码: each row puts its price back on its own item.
TEST_F(TitleKey, EachCustomRowChangesItsOwnItem) {
  Watchdog dog;
  for (int key : {2, 3}) {
    SCOPED_TRACE(key);
    db.UserExecDML("delete from local_items;");
    StorePair(1);
    {
      ExportDialog export_(Numbers({901, 902}), 1);
      export_.Export(Path("out.csv"));
    }
    SetPrice(901, 1, "5.00");
    SetPrice(902, 1, "8.00");
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("out.csv")));
    import.ModifyMode(key, true);
    import.Run();
    CGoodsInfo first = Item(901, 1), second = Item(902, 1);
    EXPECT_STREQ("1.00", first.price);
    EXPECT_STREQ("A-1", first.outer_id);
    EXPECT_STREQ("连衣裙", first.title);
    EXPECT_STREQ("2.00", second.price);
    EXPECT_STREQ("B-1", second.outer_id);
    EXPECT_STREQ("连衣裙\t", second.title);
  }
}

// The package keeps the two titles apart, over the listed items and as new local items.
TEST_F(TitleKey, ThePackageKeepsBothTitles) {
  Watchdog dog;
  StorePair(8192);
  ASSERT_EQ(1, Exchange().ExportCsvPackage(8192, Numbers({901, 902}), Path("p.csv").c_str(), nullptr, nullptr));
  SetPrice(902, 8192, "8.00");
  ImportPackage(Path("p.csv"), 2);
  EXPECT_STREQ("连衣裙", Item(901, 8192).title);
  EXPECT_STREQ("连衣裙\t", Item(902, 8192).title);
  EXPECT_STREQ("2.00", Item(902, 8192).price);
  ImportPackage(Path("p.csv"), 1);
  EXPECT_STREQ("连衣裙", Item(1001, 4).title);
  EXPECT_STREQ("连衣裙\t", Item(1002, 4).title);
}

// A title or outer id that two items share names neither: the row is skipped and named in
// the log, among the listed items as among the local ones; a key one item holds still
// changes that item.
TEST_F(TitleKey, AKeyOfSeveralItemsChangesNone) {
  Watchdog dog;
  Stored(701, 8192, "同名", "SAME");
  Stored(702, 8192, "同名", "SAME");
  Stored(801, 1, "本地同名", "LOCAL");
  Stored(802, 1, "本地同名", "LOCAL");
  Stored(803, 1, "独一", "ONE");
  const struct {
    int key;
    std::vector<std::string> row;  // 宝贝名称, 商家编码, 宝贝价格
    const char* line;
  } cases[] = {
      {2, {"同名", "", "1.00"}, "跳过第1条记录：宝贝名称“同名”对应多个宝贝"},
      {3, {"", "SAME", "1.00"}, "跳过第1条记录：商家编码“SAME”对应多个宝贝"},
      {2, {"本地同名", "", "1.00"}, "跳过第1条记录：宝贝名称“本地同名”对应多个宝贝"},
      {3, {"", "LOCAL", "1.00"}, "跳过第1条记录：商家编码“LOCAL”对应多个宝贝"},
  };
  for (const auto& c : cases) {
    WriteCsv(Path("in.csv"), {{"宝贝名称", "商家编码", "宝贝价格"}, c.row});
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("in.csv")));
    import.ModifyMode(c.key, true);
    std::vector<std::string> log = import.Run();
    ASSERT_EQ(3u, log.size()) << c.line;
    EXPECT_EQ(c.line, log[1]);
  }
  EXPECT_EQ(0, UserInt("select count(*) from items where price<>'9.90';"));
  EXPECT_EQ(0, UserInt("select count(*) from local_items where price<>'9.90';"));

  WriteCsv(Path("in.csv"), {{"宝贝名称", "宝贝价格"}, {"独一", "1.00"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.ModifyMode(2, true);
  import.Run();
  EXPECT_STREQ("1.00", Item(803, 1).price);
}

}  // namespace title_key_test
