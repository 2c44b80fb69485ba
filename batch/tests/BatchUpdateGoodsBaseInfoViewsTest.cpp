// The other-base-information and shop-category tabs as a seller uses them: each row's refusal
// and value, the rows that leave an item holding the value unmarked, the location and origin
// combos following one another, and the shop categories set, added and removed, stored and
// uploaded.
#include <iterator>

#include "batch/BatchUpdateGoodsBaseInfoView.h"
#include "batch/BatchUpdateGoodsSellcatView.h"
#include "batch/tests/BatchEditTabsFixture.h"
#include "schema/ItemParamBuilder.h"

namespace batchtest {
namespace batch_update_goods_base_info_views_test {
namespace {

using BaseInfo = CBatchUpdateGoodsBaseInfoView;
using Sellcat = CBatchUpdateGoodsSellcatView;

const char* const kBaseInfoTab = " 其他基本信息 ";
const char* const kSellcatTab = " 店铺内分类 ";

class BaseInfoViewsTest : public BatchEditTabsTest {
 public:
  std::string ComboText(CWnd* view, int id) {
    const int at = static_cast<int>(view->SendDlgItemMessage(id, CB_GETCURSEL));
    if (at < 0) return "";
    char text[256] = {};
    view->SendDlgItemMessage(id, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Pick(CWnd* view, int combo, const char* text) {
    view->SendDlgItemMessage(combo, CB_SETCURSEL,
                             view->SendDlgItemMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)));
    Command(view, combo, CBN_SELCHANGE);
  }
  void Press(CWnd* view, int button) {
    boxes.clear();
    Click(view, button);
  }
  void ResetStates() {
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) Record(static_cast<int>(i)).edit_state = 1;
  }
};

// Each row refuses without a choice; a chosen value is written, and the rows that compare
// leave an item holding it unmarked on the second apply.
TEST_F(BaseInfoViewsTest, RowsRefuseWithoutAChoiceAndMarkOnlyChangedItems) {
  OpenItems(2);
  auto* view = ShowTab<BaseInfo>(kBaseInfoTab);
  ASSERT_NE(view, nullptr);
  struct Row {
    int radio, button;
    const char* box;
    std::function<std::string(const CGoodsInfo&)> field;
    const char* value;
  } rows[] = {
      {BaseInfo::kUnused, BaseInfo::kApplyStuffStatus, "请选择商品新旧程度", [](const CGoodsInfo& g) { return std::string(g.stuff_status); }, "unused"},
      {BaseInfo::kAuction, BaseInfo::kApplySaleType, "请选择出售方式", [](const CGoodsInfo& g) { return std::string(g.type); }, "auction"},
      {BaseInfo::kNoInvoice, BaseInfo::kApplyInvoice, "请选择发票状态", [](const CGoodsInfo& g) { return std::string(g.has_invoice); }, "false"},
      {BaseInfo::kHasWarranty, BaseInfo::kApplyWarranty, "请选择保修状态", [](const CGoodsInfo& g) { return std::string(g.has_warranty); }, "true"},
      {BaseInfo::kAutoRepost, BaseInfo::kApplyAutoRepost, "请选择是否自动上架", [](const CGoodsInfo& g) { return std::string(g.auto_repost); }, "true"},
      {BaseInfo::kNoShowcase, BaseInfo::kApplyShowcase, "请选择是否橱窗推荐", [](const CGoodsInfo& g) { return std::string(g.has_showcase); }, "false"},
      {BaseInfo::kDiscount, BaseInfo::kApplyDiscount, "请选择是否会员打折", [](const CGoodsInfo& g) { return std::string(g.has_discount); }, "true"},
      {BaseInfo::kPromise, BaseInfo::kApplySellPromise, "请选择是否承诺退换货", [](const CGoodsInfo& g) { return std::to_string(g.sell_promise); }, "1"},
      {BaseInfo::kSevenDays, BaseInfo::kApplyNewPrepay, "请选择是否支持服务保障（七天退货）", [](const CGoodsInfo& g) { return std::to_string(g.newprepay); }, "1"},
      {0, BaseInfo::kApplyWeight, "请输入新的重量", [](const CGoodsInfo& g) { return std::string(g.item_weight); }, ""},
      {0, BaseInfo::kApplySize, "请输入新的体积", [](const CGoodsInfo& g) { return std::string(g.item_size); }, ""},
      {BaseInfo::kDeliverToday, BaseInfo::kApplyDelivery, "请选择发货时效类型", [](const CGoodsInfo& g) { return std::to_string(g.delivery_type); }, "4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    ResetStates();
    Press(view, r.button);
    EXPECT_EQ(BoxTexts(), r.box);
    EXPECT_EQ(EditStates(), (std::vector<int>{1, 1}));
    if (!r.radio) continue;
    view->CheckDlgButton(r.radio, BST_CHECKED);
    Press(view, r.button);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(r.field(Record(1)), r.value);
    ResetStates();
    Press(view, r.button);
    // Delivery is written whatever the item held; the others compare first.
    EXPECT_EQ(EditStates(), (r.button == BaseInfo::kApplyDelivery ? std::vector<int>{8, 8} : std::vector<int>{1, 1}));
  }
  view->SetDlgItemText(BaseInfo::kWeight, "1.5");
  Press(view, BaseInfo::kApplyWeight);
  EXPECT_EQ(Record(0).item_weight, CString("1.5"));
  // The validity row is there, hidden and disabled.
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(view->m_hWnd, BaseInfo::kValidity7)));
  EXPECT_FALSE(Enabled(view, BaseInfo::kApplyValidity));
}

TEST_F(BaseInfoViewsTest, DeliveryStockCountingAndOrigin) {
  OpenItems(2, [](int, CGoodsInfo& g) {
    g.global_stock_type = "2";
    g.global_stock_country = "美国";
    g.sub_stock = 1;
  });
  auto* view = ShowTab<BaseInfo>(kBaseInfoTab);
  struct Delivery {
    int radio, type;
    const char* time;
  } deliveries[] = {{BaseInfo::kDeliverToday, 4, ""},
                    {BaseInfo::kDeliver24Hours, 3, ""},
                    {BaseInfo::kDeliver48Hours, 0, ""},
                    {BaseInfo::kDeliverInDays, 2, "45"}};
  Pick(view, BaseInfo::kDeliveryDays, "45天");
  for (const Delivery& d : deliveries) {
    for (const Delivery& other : deliveries) view->CheckDlgButton(other.radio, BST_UNCHECKED);
    view->CheckDlgButton(d.radio, BST_CHECKED);
    Press(view, BaseInfo::kApplyDelivery);
    EXPECT_EQ(Record(0).delivery_type, d.type);
    EXPECT_EQ(Record(0).delivery_time, CString(d.time));
  }
  // Stock counting without a choice stores 0 and applies it.
  Press(view, BaseInfo::kApplySubStock);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Record(1).sub_stock, 0);
  Pick(view, BaseInfo::kStockCounting, "付款减库存");
  Press(view, BaseInfo::kApplySubStock);
  EXPECT_EQ(Record(1).sub_stock, 2);

  // A foreign origin with its kind; "国内" greys the kind and clears both fields.
  Pick(view, BaseInfo::kOrigin, "日本");
  EXPECT_TRUE(Enabled(view, BaseInfo::kStockKind));
  Pick(view, BaseInfo::kStockKind, "现货");
  Press(view, BaseInfo::kApplyGlobalStock);
  EXPECT_EQ(Record(0).global_stock_country, CString("日本"));
  EXPECT_EQ(Record(0).global_stock_type, CString("1"));
  Pick(view, BaseInfo::kOrigin, "国内");
  EXPECT_FALSE(Enabled(view, BaseInfo::kStockKind));
  ResetStates();
  Press(view, BaseInfo::kApplyGlobalStock);
  EXPECT_TRUE(Record(1).global_stock_country.IsEmpty());
  EXPECT_TRUE(Record(1).global_stock_type.IsEmpty());
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8}));
}

// The city list follows the province: emptied when the province changes, filled when it drops
// down, keeping the city shown when the new list has it.
TEST_F(BaseInfoViewsTest, TheCityListFollowsTheProvince) {
  OpenItems(2);
  auto* view = ShowTab<BaseInfo>(kBaseInfoTab);
  EXPECT_EQ(ComboText(view, BaseInfo::kProvince), "安徽");
  EXPECT_EQ(view->SendDlgItemMessage(BaseInfo::kProvince, CB_GETCOUNT), 35);
  EXPECT_EQ(view->SendDlgItemMessage(BaseInfo::kOrigin, CB_GETCOUNT), 22);
  EXPECT_EQ(ComboText(view, BaseInfo::kStockKind), "代购");
  EXPECT_EQ(ComboText(view, BaseInfo::kDeliveryDays), "3天");

  Pick(view, BaseInfo::kProvince, "浙江");
  Command(view, BaseInfo::kCity, CBN_DROPDOWN);
  EXPECT_GT(view->SendDlgItemMessage(BaseInfo::kCity, CB_GETCOUNT), 5);
  Pick(view, BaseInfo::kCity, "杭州");
  Command(view, BaseInfo::kCity, CBN_DROPDOWN);
  EXPECT_EQ(ComboText(view, BaseInfo::kCity), "杭州");
  Press(view, BaseInfo::kApplyLocation);
  EXPECT_EQ(Record(1).location_state, CString("浙江"));
  EXPECT_EQ(Record(1).location_city, CString("杭州"));
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 8}));  // item 0 is in 杭州, 浙江 already

  Pick(view, BaseInfo::kProvince, "广东");
  EXPECT_EQ(view->SendDlgItemMessage(BaseInfo::kCity, CB_GETCOUNT), 0);
  Press(view, BaseInfo::kApplyLocation);
  EXPECT_EQ(BoxTexts(), "请选择商品所在城市");
  Command(view, BaseInfo::kCity, CBN_DROPDOWN);
  EXPECT_EQ(ComboText(view, BaseInfo::kCity), "");
  view->SendDlgItemMessage(BaseInfo::kProvince, CB_SETCURSEL, WPARAM(-1));
  Press(view, BaseInfo::kApplyLocation);
  EXPECT_EQ(BoxTexts(), "请选择商品所在地区");

  view->CheckDlgButton(BaseInfo::kNew, BST_CHECKED);
  view->CheckDlgButton(BaseInfo::kHasInvoice, BST_CHECKED);
  view->CheckDlgButton(BaseInfo::kDeliverInDays, BST_CHECKED);
  view->SetDlgItemText(BaseInfo::kWeight, "0.8");
  Pick(view, BaseInfo::kProvince, "浙江");
  Command(view, BaseInfo::kCity, CBN_DROPDOWN);
  Pick(view, BaseInfo::kCity, "宁波");
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_base_info_tab");
  // The fifteen rows at once: the view alone at its template's size.
  view->MoveWindow(0, 0, 720, 620);
  UiPumpFor(100);
  UiTestSavePng(view->m_hWnd, "batch_editor_base_info_rows");
}

// Adding and removing category 12 as whole entries, on lists as the pickers write them
// (",5,") and as the marketplace hands them out ("5,112"), each keeping its form; a new list
// from the ticked leaves only.
TEST_F(BaseInfoViewsTest, ShopCategoriesAreSetAddedAndRemoved) {
  const char* const lists[] = {"", ",5,", ",12,", ",112,", ",5,12,7,", "5,112", "12", " 5 , 12 ", "5,7,"};
  constexpr int kLists = static_cast<int>(std::size(lists));
  OpenItems(kLists, [&](int i, CGoodsInfo& g) { g.seller_cids = lists[i]; });
  auto* view = ShowTab<Sellcat>(kSellcatTab);
  ASSERT_NE(view, nullptr);
  std::vector<std::string> entries;
  for (int i = 0; i < view->SendDlgItemMessage(Sellcat::kAddCombo, CB_GETCOUNT); ++i) {
    char text[256] = {};
    view->SendDlgItemMessage(Sellcat::kAddCombo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    entries.push_back(std::string(text) + "=" +
                      std::to_string(view->SendDlgItemMessage(Sellcat::kAddCombo, CB_GETITEMDATA, WPARAM(i))));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"男装 >> 衬衫=12", "男装 >> T恤=5", "女装 >> 裙装 >> 连衣裙=7", "配饰=112"}));

  Press(view, Sellcat::kApply);
  EXPECT_EQ(BoxTexts(), "请选择修改店铺分类的方式");
  view->CheckDlgButton(Sellcat::kAddCat, BST_CHECKED);
  Press(view, Sellcat::kApply);
  EXPECT_EQ(BoxTexts(), "请选择要添加的店铺分类");
  view->SendDlgItemMessage(Sellcat::kAddCombo, CB_SETCURSEL, 0);
  Press(view, Sellcat::kApply);
  std::vector<std::string> added;
  for (int i = 0; i < kLists; ++i) added.push_back(Record(i).seller_cids.GetString());
  EXPECT_EQ(added, (std::vector<std::string>{",12,", ",5,12,", ",12,", ",112,12,", ",5,12,7,", "5,112,12", "12",
                                             " 5 , 12 ", "5,7,12"}));

  for (int i = 0; i < kLists; ++i) Record(i).seller_cids = lists[i];
  view->CheckDlgButton(Sellcat::kAddCat, BST_UNCHECKED);
  view->CheckDlgButton(Sellcat::kRemoveCat, BST_CHECKED);
  Press(view, Sellcat::kApply);
  EXPECT_EQ(BoxTexts(), "请选择要移除的店铺分类");
  view->SendDlgItemMessage(Sellcat::kRemoveCombo, CB_SETCURSEL, 0);
  Press(view, Sellcat::kApply);
  std::vector<std::string> removed;
  for (int i = 0; i < kLists; ++i) removed.push_back(Record(i).seller_cids.GetString());
  EXPECT_EQ(removed, (std::vector<std::string>{"", ",5,", "", ",112,", ",5,7,", "5,112", "", "5", "5,7,"}));
  EXPECT_EQ(EditStates(), std::vector<int>(kLists, 8));

  // A new list: nothing ticked empties every list; a ticked parent counts only by its leaves.
  view->CheckDlgButton(Sellcat::kRemoveCat, BST_UNCHECKED);
  view->CheckDlgButton(Sellcat::kSetCats, BST_CHECKED);
  Press(view, Sellcat::kApply);
  EXPECT_TRUE(Record(4).seller_cids.IsEmpty());
  CTreeCtrl& tree = view->GetTree();
  HTREEITEM men = tree.GetRootItem();
  HTREEITEM women = tree.GetNextSiblingItem(men);
  tree.SetCheck(men);
  tree.SetCheck(tree.GetNextSiblingItem(tree.GetChildItem(men)));           // T恤 5
  tree.SetCheck(tree.GetChildItem(tree.GetChildItem(women)));               // 连衣裙 7
  tree.SetCheck(tree.GetNextSiblingItem(women));                            // 配饰 112
  Press(view, Sellcat::kApply);
  EXPECT_EQ(Record(0).seller_cids, CString(",5,7,112,"));
  tree.Expand(men, TVE_EXPAND);
  tree.Expand(women, TVE_EXPAND);
  tree.Expand(tree.GetChildItem(women), TVE_EXPAND);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_shop_categories_tab");
  view->MoveWindow(0, 0, 600, 420);
  UiPumpFor(100);
  UiTestSavePng(view->m_hWnd, "batch_editor_shop_categories_form");
}

// A list as the download stores it, one category added in the editor and confirmed: the
// stored list holds every id whole, and the item's upload names each of them.
TEST_F(BaseInfoViewsTest, ADownloadedShopCategoryListIsStoredAndUploadedWhole) {
  OpenItems(1, [](int, CGoodsInfo& g) { g.seller_cids = "5,112"; });
  auto* view = ShowTab<Sellcat>(kSellcatTab);
  ASSERT_NE(view, nullptr);
  view->CheckDlgButton(Sellcat::kAddCat, BST_CHECKED);
  view->SendDlgItemMessage(Sellcat::kAddCombo, CB_SETCURSEL, 2);  // 连衣裙 7
  Press(view, Sellcat::kApply);
  frame->SaveAllChanges();
  ASSERT_FALSE(IsOpen());
  CGoodsInfo stored = Stored(Key(0));
  EXPECT_EQ(stored.seller_cids, CString("5,112,7"));
  CString xml;
  BuildItemParamXml(xml, ITEMFIELD_SHOPCAT, &stored);
  EXPECT_NE(xml.Find("<values><value>5</value><value>112</value><value>7</value></values>"), -1) << xml.GetString();
}

}  // namespace
}  // namespace batch_update_goods_base_info_views_test
}  // namespace batchtest
