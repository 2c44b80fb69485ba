// The price, quantity and rebate-ratio tabs as a seller uses them: what each refuses (with its
// one box, changing nothing: a choice missing, a result no item can hold) and what it applies
// to the loaded items; then the editor over fifty items pictured for review: the three tabs,
// the context menu, saving and the question before discarding.
#include "batch/tests/BatchFrameFixture.h"

#include <algorithm>

#include "batch/BatchUpdateGoodsAuctionPointView.h"
#include "batch/BatchUpdateGoodsNumView.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "platform/ui/Menu.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace batch_update_goods_views_test {
namespace {

using Price = CBatchUpdateGoodsPriceView;
using Num = CBatchUpdateGoodsNumView;
using Point = CBatchUpdateGoodsAuctionPointView;

// The captions include their padding spaces. They are used as they stand to look up the tab
// windows, so the spaces have to match those in the editor.
const char* const kPriceTab = "   价格   ";
const char* const kNumTab = "   数量   ";
const char* const kPointTab = " 返点比例 ";

// A dress with two SKUs.
CGoodsInfo TwoSkuDress() {
  CGoodsInfo g = liststest::ShopItem(0, kBand);
  g.price = "100.00";
  // The comma-separated SKU lists must have as many entries as this number says.
  g.sku_num = 2;
  g.sku_prices = "50,60";
  g.sku_quantities = "5,3";
  // The item's quantity equals the sum of its SKU quantities, here 5 + 3.
  g.num = 8;
  // Left empty on purpose, so that a case can add to a rebate that has no value yet and expect the
  // addend itself as the result.
  g.auction_point = "";
  return g;
}

// Adds one step to the editor fixture, namely filling in a tab and applying it. It does not clear
// radios or texts from an earlier call, so the table tests open a new editor for each case.
class BatchViewsTest : public BatchFrameTest {
 public:
  // Checks the radio (0: none), types the text, picks the rounding mode (-1: as it is) and
  // presses the tab's apply button.
  void Apply(const char* tab, int radio, int edit, const char* text, int apply, int roundMode = -1) {
    CWnd* view = TabWindow(tab);
    // A failed ASSERT in a helper ends the helper and not the calling test, which then goes on to
    // its own checks.
    ASSERT_NE(view, nullptr) << tab;
    // The tab is made current before it is filled, as a user would see it. The item is found
    // through the window handle and selected by its index.
    frame->GetTabCtrl().SetCurSel(frame->GetTabCtrl().FindItem(view->m_hWnd)->GetIndex());
    if (radio) view->CheckDlgButton(radio, BST_CHECKED);
    if (edit) view->SetDlgItemText(edit, text);
    // The combo box exists under a price view id, so a rounding mode is passed just for the price
    // tab. CB_SETCURSEL sends no selection notice to the view, and the mode takes effect when the
    // apply button is pressed.
    if (roundMode >= 0) view->SendDlgItemMessage(Price::kRoundMode, CB_SETCURSEL, WPARAM(roundMode));
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(apply, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, apply)));
  }
};

// Applies one choice per row to the same stored dress and compares all its number fields
// afterwards, also those that the tab should not touch. A row can end in three ways: refused with
// a box, stopped without a box, or applied.
TEST_F(BatchViewsTest, EachTabRefusesWithItsBoxOrApplies) {
  Watchdog dog;
  struct Case {
    const char* name;
    const char* tab;
    // Zero stands for no control. The edit ids follow the order of the operations: offset 0 is the
    // new value, 1 the addend, 2 the subtrahend, 3 the multiplier and 4 the divisor.
    int radio, edit;
    const char* text;
    int apply;
    int roundMode;
    const char* box;  // "" when none is shown
    // Kept apart from box because an empty box text does not mean success: dividing by 0 shows
    // nothing and still leaves the record alone.
    bool applies;
    // What the loaded dress holds afterwards: price, SKU prices, num, SKU quantities, rebate.
    const char *price, *skuPrices;
    // For an item with SKUs the quantity follows the list. Adding 3 turns "5,3" into "8,6" and the
    // total into 14, not 8 + 3 = 11. Likewise a new quantity of 0 gives "0,0" and a total of 0.
    int num;
    // Prices are changed entry by entry as well. With rounding mode 2, adding 0.5 takes 100.00 to
    // 100.5 and then to "101", while the SKU prices 50 and 60 become 50.5 and 60.5 and end as
    // "51,61".
    const char *skuQuantities, *point;
  } cases[] = {
      {"no price radio", kPriceTab, 0, 0, "", Price::kApply, -1, "请选择商品价格的修改方式", false, "100.00", "50,60", 8, "5,3", ""},
      {"letters are no new price", kPriceTab, Price::kNewPrice, Price::kNewPriceEdit, "abc", Price::kApply, -1,
       "请输入新价格", false, "100.00", "50,60", 8, "5,3", ""},
      {"an empty addend", kPriceTab, Price::kAddPrice, Price::kNewPriceEdit + 1, "", Price::kApply, -1, "请输入加价值", false,
       "100.00", "50,60", 8, "5,3", ""},
      {"letters are no divisor", kPriceTab, Price::kDividePrice, Price::kNewPriceEdit + 4, "十", Price::kApply, -1,
       "请输入除值", false, "100.00", "50,60", 8, "5,3", ""},
      {"dividing by 0 stops silently", kPriceTab, Price::kDividePrice, Price::kNewPriceEdit + 4, "0", Price::kApply, -1,
       "", false, "100.00", "50,60", 8, "5,3", ""},
      {"add, rounded to the yuan", kPriceTab, Price::kAddPrice, Price::kNewPriceEdit + 1, "0.5", Price::kApply, 2, "", true,
       "101", "51,61", 8, "5,3", ""},
      {"SKU prices from the item", kPriceTab, Price::kSkuPricesFromItem, 0, "", Price::kApply, -1, "", true, "100.00",
       "100.00,100.00", 8, "5,3", ""},
      {"no quantity radio", kNumTab, 0, 0, "", Num::kApply, -1, "请选择商品数量的修改方式", false, "100.00", "50,60", 8, "5,3", ""},
      {"multiplying by 0", kNumTab, Num::kNewNum + 3, Num::kNewNumEdit + 3, "0", Num::kApply, -1, "请输入乘值", false, "100.00",
       "50,60", 8, "5,3", ""},
      {"an empty subtrahend", kNumTab, Num::kNewNum + 2, Num::kNewNumEdit + 2, "", Num::kApply, -1, "请输入减少数量", false,
       "100.00", "50,60", 8, "5,3", ""},
      {"an empty new quantity is 0", kNumTab, Num::kNewNum, Num::kNewNumEdit, "", Num::kApply, -1, "", true, "100.00", "50,60",
       0, "0,0", ""},
      {"add to each SKU", kNumTab, Num::kNewNum + 1, Num::kNewNumEdit + 1, "3", Num::kApply, -1, "", true, "100.00", "50,60",
       14, "8,6", ""},
      {"no rebate radio", kPointTab, 0, 0, "", Point::kApply, -1, "请选择商品返点比例的修改方式", false, "100.00", "50,60", 8,
       "5,3", ""},
      {"an empty rebate divisor", kPointTab, Point::kDividePoint, Point::kNewPointEdit + 4, "", Point::kApply, -1,
       "请输入除值", false, "100.00", "50,60", 8, "5,3", ""},
      {"add to an empty rebate", kPointTab, Point::kAddPoint, Point::kNewPointEdit + 1, "5", Point::kApply, -1, "", true,
       "100.00", "50,60", 8, "5,3", "5"},
  };
  CGoodsInfo dress = TwoSkuDress();
  // Stored once for the whole table. Applied edits live in the editor's records and are dropped
  // when it closes without saving, so each row starts again from these values.
  ASSERT_GE(db.UserExecDML(db.InsertItem(&dress)), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open({dress.num_iid.GetValue()}), nullptr);
    boxes.clear();
    Apply(c.tab, c.radio, c.edit, c.text, c.apply, c.roundMode);
    const bool refused = !c.applies;
    // Tests the first character, so an empty string selects the branch that expects no box.
    if (*c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    } else {
      EXPECT_TRUE(boxes.empty()) << BoxTexts();
    }
    // A refusal has to leave the editor clean, since the pending state would claim edits that do
    // not exist.
    EXPECT_EQ(frame->GetState(), refused ? CBatchUpdateGoodsFrame::kClean : CBatchUpdateGoodsFrame::kEditsPending);
    const CGoodsInfo* g = frame->GetRecordAt(0);
    EXPECT_EQ(g->edit_state, refused ? 1 : 8);
    EXPECT_EQ(g->price, CString(c.price));
    EXPECT_EQ(g->sku_prices, CString(c.skuPrices));
    EXPECT_EQ(g->num, c.num);
    EXPECT_EQ(g->sku_quantities, CString(c.skuQuantities));
    EXPECT_EQ(g->auction_point, CString(c.point));
    answer = IDYES;
    // Closing the editor drops its records, check marks and texts, which gives the next row an
    // untouched start. The assertion stops the table if the old editor is still there.
    frame->DestroyWindow();
    ASSERT_FALSE(IsOpen());
  }
}

// A result no item can hold is refused before anything changes: one box names the items
// beyond the range (the first five by number and title, and how many in all) and every
// loaded record stays as it was. A result within the range applies.
TEST_F(BatchViewsTest, AResultBeyondWhatAnItemHoldsIsRefusedNamingTheItems) {
  Watchdog dog;
  // More than the five items that the box lists by name, so the cut-off and the ellipsis can both
  // be observed.
  constexpr int kItems = 7;
  struct Case {
    const char* name;
    const char* tab;
    int radio, edit;
    const char* text;
    int apply;
    // Adjusts record i after loading and before applying. A null function leaves the records as
    // they were loaded, apart from the cleared SKU count.
    std::function<void(int, CGoodsInfo&)> shape;
    // The ceiling 21474836.47 in the price text is 2147483647, the largest signed 32-bit number,
    // divided by 100. Multiplying by 1000000 takes 30.00 to 30000000, which is above it, and 10.00
    // to 10000000, which is not, so items 0, 3 and 6 are named.
    const char* what;  // the box's opening words; nullptr: the operation applies
    std::vector<int> beyond;  // the items named, in order
  } cases[] = {
      {"new price 99999999999", kPriceTab, Price::kNewPrice, Price::kNewPriceEdit, "99999999999", Price::kApply,
       nullptr, "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2, 3, 4, 5, 6}},
      {"price times a million, the dearer items", kPriceTab, Price::kMultiplyPrice, Price::kNewPriceEdit + 3,
       "1000000", Price::kApply, [](int i, CGoodsInfo& g) { g.price = i % 3 ? "10.00" : "30.00"; },
       "修改后的价格(须大于0元，最高21474836.47元)", {0, 3, 6}},
      {"one SKU price beyond", kPriceTab, Price::kAddPrice, Price::kNewPriceEdit + 1, "1", Price::kApply,
       [](int i, CGoodsInfo& g) {
         // Only item 4 gets SKU prices, and just its second entry is too large. One such entry
         // makes the whole item count as beyond the range.
         if (i != 4) return;
         g.sku_num = 2;
         g.sku_prices = "50.00,99999999999";
       },
       "修改后的价格(须大于0元，最高21474836.47元)", {4}},
      {"subtracting below the range", kPriceTab, Price::kSubtractPrice, Price::kNewPriceEdit + 2, "99999999999",
       Price::kApply, nullptr, "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2, 3, 4, 5, 6}},
      {"new quantity 99999999999", kNumTab, Num::kNewNum, Num::kNewNumEdit, "99999999999", Num::kApply, nullptr,
       "修改后的数量(0到2147483647件)", {0, 1, 2, 3, 4, 5, 6}},
      {"adding to a large quantity", kNumTab, Num::kNewNum + 1, Num::kNewNumEdit + 1, "2000000000", Num::kApply,
       [](int i, CGoodsInfo& g) { g.num = i == 5 ? 200000000 : 10; }, "修改后的数量(0到2147483647件)", {5}},
      {"SKU quantities whose sum overflows", kNumTab, Num::kNewNum + 1, Num::kNewNumEdit + 1, "1", Num::kApply,
       [](int i, CGoodsInfo& g) {
         // After adding 1, each SKU holds 1200000001, which still fits. Their sum of 2400000002
         // exceeds 2147483647, so it is the item's total that is refused, and a check of the
         // single entries would not notice it.
         if (i != 2) return;
         g.sku_num = 2;
         g.sku_quantities = "1200000000,1200000000";
       },
       "修改后的数量(0到2147483647件)", {2}},
      {"new rebate 99999999999", kPointTab, Point::kNewPoint, Point::kNewPointEdit, "99999999999", Point::kApply,
       nullptr, "修改后的返点比例(不能小于0)", {0, 1, 2, 3, 4, 5, 6}},
      {"within the range", kPriceTab, Price::kMultiplyPrice, Price::kNewPriceEdit + 3, "2", Price::kApply,
       [](int, CGoodsInfo& g) { g.price = "10000000.00"; }, nullptr, {}},
  };
  StoreShopItems(kItems);
  std::vector<LONGLONG> ids;
  for (int i = 0; i < kItems; ++i) ids.push_back(Key(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open(ids), nullptr);
    std::vector<CGoodsInfo> before;
    for (int i = 0; i < kItems; ++i) {
      CGoodsInfo& g = *frame->GetRecordAt(i);
      // Makes the record a plain item first, so that its stored SKU lists play no part. The shape
      // function runs after this and may set the count again for the case that needs SKUs.
      g.sku_num = 0;
      if (c.shape) c.shape(i, g);
      // Copied after shaping, so the baseline is the record as the operation finds it and not as
      // it was stored.
      before.push_back(g);
    }
    boxes.clear();
    Apply(c.tab, c.radio, c.edit, c.text, c.apply);
    if (!c.what) {
      EXPECT_TRUE(boxes.empty()) << BoxTexts();
      EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
      // 10000000.00 times 2 is just below the ceiling and must go through, which guards against a
      // limit set too low.
      EXPECT_EQ(frame->GetRecordAt(0)->price, CString("20000000.00"));
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      const std::string& text = boxes[0].text;
      // Searching backwards from position 0 can match at the very start only, so this checks that
      // the message begins with these words.
      EXPECT_EQ(text.rfind(std::string(c.what) + "超出了宝贝能保存的范围，本次修改没有执行", 0), 0u) << text;
      // The count covers all items beyond the range, for instance 7, even though no more than five
      // of them are listed.
      EXPECT_NE(text.find("超出范围的宝贝共" + std::to_string(c.beyond.size()) + "个"), std::string::npos) << text;
      for (size_t k = 0; k < c.beyond.size(); ++k) {
        const CGoodsInfo& g = before[size_t(c.beyond[k])];
        // The leading line break and the two spaces tie number and title together as one entry, so
        // a number that merely occurs elsewhere in the text does not count.
        const std::string line = "\n" + std::string(g.num_iid.ToString().GetString()) + "  " + g.title.GetString();
        // The first five must be listed and the rest must be absent. With all seven beyond the
        // range, the items at positions 5 and 6 are not named.
        EXPECT_EQ(text.find(line) != std::string::npos, k < 5) << line;
      }
      EXPECT_EQ(text.find("……") != std::string::npos, c.beyond.size() > 5);
      EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
      // Goes through all seven records and not just the ones named, since items whose own result
      // would have fitted must stay unchanged as well.
      for (int i = 0; i < kItems; ++i) {
        const CGoodsInfo& g = *frame->GetRecordAt(i);
        EXPECT_EQ(g.edit_state, before[i].edit_state) << i;
        EXPECT_EQ(g.price, before[i].price) << i;
        EXPECT_EQ(g.sku_prices, before[i].sku_prices) << i;
        EXPECT_EQ(g.num, before[i].num) << i;
        EXPECT_EQ(g.sku_quantities, before[i].sku_quantities) << i;
        EXPECT_EQ(g.auction_point, before[i].auction_point) << i;
      }
    }
    answer = IDYES;
    frame->DestroyWindow();
    ASSERT_FALSE(IsOpen());
  }
}

// Pictures for review: the editor over fifty items of a Chinese shop, each tab with a choice
// made, the context menu, the progress of saving and the question before discarding. The last
// save is a real click on the confirm button, whose bar goes while its click is handled.
TEST_F(BatchViewsTest, PicturesOfTheEditor) {
  Watchdog dog;
  StoreShopItems(50);
  std::vector<LONGLONG> ids;
  for (int i = 0; i < 50; ++i) ids.push_back(Key(i));
  ASSERT_NE(Open(ids), nullptr);
  EXPECT_EQ(RowCount(), 50);
  UiPumpFor(150);
  UiTestSavePng(frameHwnd, "batch_editor_items");

  Apply(kPriceTab, Price::kAddPrice, Price::kNewPriceEdit + 1, "5", Price::kApply, 1);
  EXPECT_EQ(frame->GetRecordAt(3)->edit_state, 8);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_price_added");

  // Applied on top of the price change without saving in between; the tabs work on the same loaded
  // records.
  Apply(kNumTab, Num::kNewNum + 1, Num::kNewNumEdit + 1, "20", Num::kApply);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_quantity_tab");
  Apply(kPointTab, Point::kNewPoint, Point::kNewPointEdit, "15", Point::kApply);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_rebate_tab");

  Select(Key(2));
  // Takes the place of the user while the menu is open: it saves the picture and returns 0, which
  // stands for closing the menu without choosing a command.
  UiSetPopupMenuHook([](HMENU, HWND) -> UINT {
    UiTestSaveOpenMenuPng("batch_editor_context_menu");
    return 0;
  });
  EXPECT_EQ(Notify(NM_RCLICK, RowOf(Key(2)), POINT{120, 60}), 1);
  UiSetPopupMenuHook(nullptr);

  // From here on the boxes are no longer caught by a hook, so that the question really appears and
  // can be pictured and answered through its button.
  UiSetMessageBoxHook(nullptr);
  {
    // Lives until the end of the block, which limits its answering to the one question raised by
    // the cancel button.
    UiTestBoxAnswerer no("batch_editor_cancel_question", "否");
    Click(CBatchUpdateGoodsOperateWnd::kCancel);
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Texts()[0], "是否放弃所有批量修改操作？");
  }
  // Answering no must keep the editor and its edits, and the save below depends on both.
  EXPECT_TRUE(IsOpen());

  // Saving calls this once per pump with a running number. Picture 25 of the 50 expected pumps
  // shows the progress about half way.
  host.beforePump = [&](int pump) {
    if (pump == 25) UiTestSavePng(frameHwnd, "batch_editor_saving");
  };
  // The handle is fetched before the click, because the editor and its button are gone once the
  // save has finished.
  HWND confirm = frame->GetOperateWnd()->GetConfirmButton().m_hWnd;
  UiTestClick(confirm, POINT{20, 10});
  // The wait ends when the editor has closed and gives up after kEventWaitMs, so a save that hangs
  // fails here before the results are read.
  ASSERT_TRUE(UiPumpUntil([&] { return !IsOpen(); }, kEventWaitMs));
  EXPECT_EQ(host.pumps, 50);
  // Read back from the store and not from the editor, which no longer exists. Finding the rebate
  // of 15 shows that the last tab's edit was written too.
  CGoodsInfo saved = Stored(Key(7));
  EXPECT_EQ(saved.edit_state, 8);
  EXPECT_EQ(saved.auction_point, CString("15"));
  // Compares the entire list, so the goods frame must have been asked to reload exactly once and
  // with the band of the edited items.
  EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
}

}  // namespace
}  // namespace batch_update_goods_views_test
}  // namespace batchtest

namespace batchtest {
namespace batch_update_goods_views_test {
namespace {

// What the number tabs change of a record, and its edit state.
std::vector<std::string> NumberFields(const CGoodsInfo& g) {
  // The values are gathered as strings in one vector, so a single comparison covers them all and a
  // failure prints the record before and after side by side. The edit state comes first because a
  // refusal must leave that alone too.
  return {std::to_string(g.edit_state), g.price.GetString(), g.sku_prices.GetString(), std::to_string(g.num),
          g.sku_quantities.GetString(), g.auction_point.GetString()};
}

// A dress with three SKUs and two items without, each as a test case needs it.
struct LeastValueItems {
  const char* skuPrice;  // the dress's price
  // The rebate is given to all three records, the plain ones included; the two lists belong to the
  // dress alone.
  const char *skuPrices, *skuQuantities, *point;
  const char* price;  // the two plain items' price
  // Quantity of the two plain items. The dress does not use it, as its own quantity is set to 33
  // when the records are stored.
  int num;
};

// A result the marketplace cannot take (a price not above 0, a quantity, SKU quantity or
// rebate ratio below 0) is refused in every tab as one too large is: one box naming the items
// and how many, nothing changed. A result of exactly 0 where 0 is allowed applies, and no SKU
// entry that had a value is emptied.
TEST_F(BatchViewsTest, AResultTheMarketplaceCannotTakeIsRefusedInEveryTab) {
  Watchdog dog;
  // The common starting point, chosen so that the SKU quantities 1 + 4 + 28 add up to the dress's
  // 33. Rows that need another value to hit a limit spell out their own set.
  const LeastValueItems usual{"19.00", "19.00,29.00,39.00", "1,4,28", "5", "29.00", 33};
  struct Case {
    const char* name;
    // The values decide who is refused. With a dress price of 39.00, subtracting 20 leaves 19.00,
    // but the first SKU drops from 19.00 to -1.00, so the dress is named while the plain items end
    // at 9.00 and are not.
    LeastValueItems items;
    const char* tab;
    int radio, edit;
    const char* text;
    int apply;
    // Quantities are judged per SKU as well: taking 1 from "0,4,28" gives -1, 3 and 27. The sum of
    // 29 would be allowed, yet the dress is refused for its first entry.
    const char* what;         // the box's opening words; nullptr: the operation applies
    std::vector<int> refused;  // 0 the dress, 1 and 2 the plain items
    // What the dress and the first plain item hold once applied.
    const char *price, *skuPrices;
    // The rows that expect a refusal leave out this and the other result fields, which then are
    // null or 0 and are not read.
    int num;
    // Taking 1 from "1,4,28" gives "0,3,27" and a total of 30. The entry that reaches 0 must be
    // written as 0, since an empty entry would lose the SKU's value.
    const char *skuQuantities, *point, *plainPrice;
    int plainNum;
  } cases[] = {
      {"price minus 50", usual, kPriceTab, Price::kSubtractPrice, Price::kNewPriceEdit + 2, "50", Price::kApply,
       "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2}},
      {"only SKU prices below 0", {"39.00", "19.00,29.00,39.00", "1,4,28", "5", "29.00", 33}, kPriceTab,
       Price::kSubtractPrice, Price::kNewPriceEdit + 2, "20", Price::kApply, "修改后的价格(须大于0元，最高21474836.47元)",
       {0}},
      {"a price of exactly 0", usual, kPriceTab, Price::kSubtractPrice, Price::kNewPriceEdit + 2, "29", Price::kApply,
       "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2}},
      {"new price 0", usual, kPriceTab, Price::kNewPrice, Price::kNewPriceEdit, "0", Price::kApply,
       "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2}},
      {"times 0", usual, kPriceTab, Price::kMultiplyPrice, Price::kNewPriceEdit + 3, "0", Price::kApply,
       "修改后的价格(须大于0元，最高21474836.47元)", {0, 1, 2}},
      {"SKU prices from a price of 0", {"0.00", "19.00,29.00,39.00", "1,4,28", "5", "29.00", 33}, kPriceTab,
       Price::kSkuPricesFromItem, 0, "", Price::kApply, "修改后的价格(须大于0元，最高21474836.47元)", {0}},
      {"price minus 10 applies", usual, kPriceTab, Price::kSubtractPrice, Price::kNewPriceEdit + 2, "10", Price::kApply,
       nullptr, {}, "9.00", "9.00,19.00,29.00", 33, "1,4,28", "5", "19.00", 33},
      {"quantity minus 100", usual, kNumTab, Num::kNewNum + 2, Num::kNewNumEdit + 2, "100", Num::kApply,
       "修改后的数量(0到2147483647件)", {0, 1, 2}},
      {"one SKU quantity below 0", {"19.00", "19.00,29.00,39.00", "0,4,28", "5", "29.00", 33}, kNumTab, Num::kNewNum + 2,
       Num::kNewNumEdit + 2, "1", Num::kApply, "修改后的数量(0到2147483647件)", {0}},
      {"quantity down to 0 applies", {"19.00", "19.00,29.00,39.00", "1,4,28", "5", "29.00", 1}, kNumTab,
       Num::kNewNum + 2, Num::kNewNumEdit + 2, "1", Num::kApply, nullptr, {}, "19.00", "19.00,29.00,39.00", 30,
       "0,3,27", "5", "29.00", 0},
      {"new quantity 0 applies", usual, kNumTab, Num::kNewNum, Num::kNewNumEdit, "0", Num::kApply, nullptr, {}, "19.00",
       "19.00,29.00,39.00", 0, "0,0,0", "5", "29.00", 0},
      {"rebate minus 10", usual, kPointTab, Point::kSubtractPoint, Point::kNewPointEdit + 2, "10", Point::kApply,
       "修改后的返点比例(不能小于0)", {0, 1, 2}},
      {"rebate down to 0 applies", usual, kPointTab, Point::kSubtractPoint, Point::kNewPointEdit + 2, "5", Point::kApply,
       nullptr, {}, "19.00", "19.00,29.00,39.00", 33, "1,4,28", "0", "29.00", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows reuse the same item keys with different values, so the table is emptied before the
    // next three are inserted.
    db.UserExecDML("delete from local_items;");
    for (int i = 0; i < 3; ++i) {
      CGoodsInfo g = liststest::ShopItem(i, kBand);
      // Item 0 becomes the dress with three SKUs; the other two get a count of 0 and empty lists,
      // so only their own price and quantity are judged.
      g.sku_num = i == 0 ? 3 : 0;
      g.price = i == 0 ? c.items.skuPrice : c.items.price;
      g.sku_prices = i == 0 ? c.items.skuPrices : "";
      g.sku_quantities = i == 0 ? c.items.skuQuantities : "";
      g.num = i == 0 ? 33 : c.items.num;
      g.auction_point = c.items.point;
      ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 1);
    }
    // The records are addressed by position from here on, and position 0 has to be the dress.
    ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
    std::vector<CGoodsInfo> before;
    // These are copies, because the records inside the editor are what the apply would change.
    for (int i = 0; i < 3; ++i) before.push_back(*frame->GetRecordAt(i));
    boxes.clear();
    Apply(c.tab, c.radio, c.edit, c.text, c.apply);
    // References into the editor's records, taken to read the results; they must not be used once
    // the window is destroyed below.
    const CGoodsInfo &dress = *frame->GetRecordAt(0), &plain = *frame->GetRecordAt(1);
    if (c.what) {
      ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
      const std::string& text = boxes[0].text;
      EXPECT_EQ(text.rfind(std::string(c.what) + "超出了宝贝能保存的范围，本次修改没有执行", 0), 0u) << text;
      EXPECT_NE(text.find("超出范围的宝贝共" + std::to_string(c.refused.size()) + "个"), std::string::npos) << text;
      for (int i = 0; i < 3; ++i) {
        const bool named = std::find(c.refused.begin(), c.refused.end(), i) != c.refused.end();
        // At most three items can be refused, which is within the five that the box lists, so an
        // item's number appears exactly when it is among the refused ones.
        EXPECT_EQ(text.find(before[i].num_iid.ToString().GetString()) != std::string::npos, named) << i;
        // Checked for all three records, so an item that would have stayed in range is shown to be
        // unchanged as well.
        EXPECT_EQ(NumberFields(*frame->GetRecordAt(i)), NumberFields(before[i])) << i;
      }
      EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
    } else {
      EXPECT_TRUE(boxes.empty()) << BoxTexts();
      EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
      EXPECT_EQ(dress.price, CString(c.price));
      EXPECT_EQ(dress.sku_prices, CString(c.skuPrices));
      EXPECT_EQ(dress.num, c.num);
      EXPECT_EQ(dress.sku_quantities, CString(c.skuQuantities));
      EXPECT_EQ(dress.auction_point, CString(c.point));
      // The second plain item started with the same numbers as this one, so checking one of them
      // is enough here.
      EXPECT_EQ(plain.price, CString(c.plainPrice));
      EXPECT_EQ(plain.num, c.plainNum);
    }
    answer = IDYES;
    // The next row deletes and reinserts the stored items, so the editor that loaded the old ones
    // is closed first.
    frame->DestroyWindow();
    ASSERT_FALSE(IsOpen());
  }
}

}  // namespace
}  // namespace batch_update_goods_views_test
}  // namespace batchtest
