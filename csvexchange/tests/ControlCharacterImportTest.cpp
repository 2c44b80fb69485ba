// A barcode holding a control character, as a scanner types a GS1 code into a spreadsheet (its
// group separator) or a VT: both imports store it as it is, and the item keeps all its other
// extended fields, an item from abroad its country.
#include "csvexchange/tests/CustomCsvFixture.h"

#include "foundation/NotifyContext.h"
#include "platform/user/tests/UserTestSupport.h"

namespace control_character_import_test {

using namespace customcsvtest;

namespace {

const char* const kBarcodes[] = {"(01)06901234567892\x1D(10)A1", "6901234\x0B" "567892"};

class ControlCharacterImport : public CustomCsvTest {
 protected:
  // A local item from abroad with every extended field the package carries.
  CGoodsInfo Abroad(LONGLONG number, const char* barcode) {
    CGoodsInfo g = Record(number, 1, "海外条码款");
    g.outer_id = "GS-1";
    g.price = "9.90";
    g.global_stock_type = "2";
    g.global_stock_country = "美国";
    g.barcode = barcode;
    g.brand = "优品";
    g.sell_point = "卖点";
    g.item_weight = "1.5";
    g.item_size = "20";
    g.qualification = "资质";
    g.input_custom_cpv = "1:红";
    StoreItem(g);
    return g;
  }
  static void ExpectAbroad(const CGoodsInfo& g, const char* barcode) {
    EXPECT_STREQ(barcode, g.barcode);
    EXPECT_STREQ("2", g.global_stock_type);
    EXPECT_STREQ("美国", g.global_stock_country);
    for (auto [field, value] : {std::pair{&CGoodsInfo::brand, "优品"}, std::pair{&CGoodsInfo::sell_point, "卖点"},
                                std::pair{&CGoodsInfo::item_weight, "1.5"}, std::pair{&CGoodsInfo::item_size, "20"},
                                std::pair{&CGoodsInfo::qualification, "资质"},
                                std::pair{&CGoodsInfo::input_custom_cpv, "1:红"}})
      EXPECT_STREQ(value, g.*field);
  }
};

}  // namespace

// A custom CSV adds an item with such a barcode, and changes one from abroad to it.
TEST_F(ControlCharacterImport, TheCustomImportKeepsTheOtherFields) {
  Watchdog dog;
  for (const char* barcode : kBarcodes) {
    SCOPED_TRACE(barcode);
    db.UserExecDML("delete from local_items;");
    custom.counter = 1000;
    WriteCsv(Path("in.csv"), {{"宝贝名称", "宝贝价格", "商品条形码", "品牌", "宝贝卖点"}, {"条码商品", "9.90", barcode, "优品", "卖点"}});
    ImportDialog add;
    ASSERT_EQ(1, add.Load(Path("in.csv")));
    add.AddMode(false, false);
    add.Run();
    CGoodsInfo added = Item(1001, 4);
    EXPECT_STREQ(barcode, added.barcode);
    EXPECT_STREQ("优品", added.brand);
    EXPECT_STREQ("卖点", added.sell_point);
    EXPECT_STREQ("", added.global_stock_country);

    Abroad(501, "6901234567892");
    WriteCsv(Path("in.csv"), {{"商家编码", "商品条形码"}, {"GS-1", barcode}});
    ImportDialog modify;
    ASSERT_EQ(1, modify.Load(Path("in.csv")));
    modify.ModifyMode(3, true);
    modify.Run();
    ExpectAbroad(Item(501, 1), barcode);
  }
}

// The package out and back: the item from abroad comes back from abroad, with its barcode.
TEST_F(ControlCharacterImport, ThePackageKeepsTheOtherFields) {
  Watchdog dog;
  for (const char* barcode : kBarcodes) {
    SCOPED_TRACE(barcode);
    db.UserExecDML("delete from local_items;");
    host.counter = 1000;
    Abroad(501, barcode);
    ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({501}), Path("p.csv").c_str(), nullptr, nullptr));
    LogWindow task;
    auto* context = new CNotifyContext;
    context->m_hNotifyWnd = task.hwnd();
    AddRefContext(context);
    Exchange().ImportCsvPackage(Path("p.csv").c_str(), 1, context, nullptr);
    ExpectAbroad(Item(1001, 4), barcode);
  }
}

}  // namespace control_character_import_test
