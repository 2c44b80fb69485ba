// The category tab's five views over items of a clothing shop whose catalogue (连衣裙, and
// 半身裙 with fewer properties) is in a scratch system database: the edit view's merge, copying
// from a listed item or from the marketplace (the fake gateway), replacing with the sale
// values' custom names kept, replacing the category, and the four repairs. Pictures of the
// sub-frame's tabs for review.
#include "batch/tests/BatchFrameFixture.h"

#include "batch/BatchUpdateGoodsCategoryViews.h"
#include "batch/BatchUpdateGoodsCategroyFrame.h"
#include "itemeditor/GoodsCategoryCaption.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/tests/ServiceFixture.h"
#include "store/GoodsInfo.h"
#include "store/SqlText.h"

namespace batchtest {
namespace batch_category_views_test {
namespace {

constexpr unsigned kDress = 50010850;   // 连衣裙
constexpr unsigned kSkirt = 1623;       // 半身裙
constexpr unsigned kFetched = 50000697; // not stored until the marketplace is asked
const char* const kCategoryTab = "  类目属性  ";

// One catalogue value for AddValues. The name is plain text here and is encoded on insertion.
struct SeedValue {
  const char *vid, *name;
};

// The marketplace as the category model asks it: a category's properties are stored when
// its publishing schema is fetched.
class FetchingStoreService : public IStoreService {
 public:
  int DownloadItemPicture(const char*, const char*, int, CNotifyContext*, int) override { return 0; }
  int GetPublishSchema(const char* cid, int, const char*) override {
    // Counts requests, not stored categories: the number rises even for a cid that onFetch stores
    // nothing for.
    ++fetches;
    if (onFetch) onFetch(cid);
    return 0;
  }
  int GetPublishProps(int, const char*, const char*, const char*, const char*, const char*) override { return 0; }
  int fetches = 0;
  std::function<void(const char*)> onFetch;
};

// Gives the item editors a service and category names without the application behind them. Ids
// other than the two seeded ones, kFetched included, get an empty name.
class EditorHost : public IItemEditorHost {
 public:
  CTBService* GetService() const override { return service; }
  CString LookupNodeName(DWORD cid) override { return cid == kSkirt ? "半身裙" : cid == kDress ? "连衣裙" : ""; }
  // Borrowed from the fixture, which owns the service. It stays null in tests that do not call
  // StartGateway.
  CTBService* service = nullptr;
};

// Seeds the catalogue for each test and registers the fake store service and editor host. The
// gateway and the real service client are started just by the test that needs them, through
// StartGateway, and TearDown undoes them when they were. The hosts are registered as plain
// pointers to members of this fixture, so they must be unregistered before it goes away.
class CategoryViewsTest : public BatchFrameTest {
 public:
  void SetUp() override {
    BatchFrameTest::SetUp();
    ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
    SeedCategories();
    // Plays the marketplace's answer for kFetched: one property, 20608, with the single value 101.
    // Nothing runs it during set-up, so that category starts out missing from the database.
    fetcher.onFetch = [this](const char* cid) {
      if (CString(cid) == "50000697") {
        AddProp(kFetched, "20608", "风格", 1, 1, 0, 0, 1);
        AddValues(kFetched, "20608", {{"101", "通勤"}});
      }
    };
    SetStoreService(&fetcher);
    SetItemEditorHost(&editorHost);
  }
  void TearDown() override {
    // The base goes first, while the hosts, the service and the system database are still there
    // for whatever it closes.
    BatchFrameTest::TearDown();
    SetItemEditorHost(nullptr);
    SetStoreService(nullptr);
    // The client goes before the gateway it talks to is stopped. editorHost still holds the old
    // pointer, but it was unregistered above.
    service.reset();
    if (gatewayStarted) {
      SetServiceHost(nullptr);
      gateway.Stop();
    }
    db.CloseSystemDB();
  }

  // Inserts one property row. The flags are passed to Format in column order (sale, colour, enum,
  // input), which differs from the parameter order. The colour flag is derived: it is 1 just for a
  // sale property with pid 1627207, so 20509 with sale 1 is stored as sale 1, colour 0.
  void AddProp(unsigned cid, const char* pid, const char* name, int isEnum, int multi, int input, int sale, int sort) {
    CString sql;
    sql.Format("insert into itemprop(cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,"
               "child_template,must,multi,parent_pid,parent_vid,status,sort_order) values('%u','%s','%s',0,%d,%d,%d,%d,"
               "'',0,%d,'0','0','normal',%d);",
               cid, pid, Base64EncodeString(name).GetString(), sale, sale && CString(pid) == "1627207", isEnum, input,
               multi, sort);
    // A failing ASSERT leaves this helper alone; the caller carries on with the failure recorded.
    ASSERT_EQ(1, db.SystemExecDML(sql)) << sql.GetString();
  }
  void AddValues(unsigned cid, const char* pid, std::initializer_list<SeedValue> values) {
    // The position in the list becomes the sort order, counted from 1.
    int sort = 0;
    for (const SeedValue& v : values) {
      CString sql;
      sql.Format("insert into propvalue(cid,pid,prop_name,vid,name,is_parent,status,sort_order) values('%u','%s','',"
                 "'%s','%s',0,'normal',%d);",
                 cid, pid, v.vid, Base64EncodeString(v.name).GetString(), ++sort);
      ASSERT_EQ(1, db.SystemExecDML(sql));
    }
  }
  // 连衣裙: 品牌 (input allowed), 风格 (several), 材质; sale 颜色分类 (input allowed) and 尺码.
  // 半身裙: 风格 and 尺码 only.
  void SeedCategories() {
    // Typed values are allowed here, and vid -1 is the choice that goes with them; the edit test
    // selects it together with a name of its own.
    AddProp(kDress, "20000", "品牌", 1, 0, 1, 0, 1);
    AddValues(kDress, "20000", {{"3271", "耐克"}, {"3272", "阿迪达斯"}, {"-1", "其他"}});
    AddProp(kDress, "20608", "风格", 1, 1, 0, 0, 2);
    AddValues(kDress, "20608", {{"101", "通勤"}, {"102", "甜美"}, {"103", "街头"}});
    AddProp(kDress, "20021", "材质", 1, 0, 0, 0, 3);
    AddValues(kDress, "20021", {{"401", "棉"}, {"402", "涤纶"}});
    // With sale 1 and this pid the row also becomes the colour property, which the custom-colour
    // repair relies on.
    AddProp(kDress, "1627207", "颜色分类", 1, 1, 1, 1, 4);
    AddValues(kDress, "1627207", {{"28326", "红色"}, {"28338", "深蓝"}, {"28320", "白色"}});
    AddProp(kDress, "20509", "尺码", 1, 1, 0, 1, 5);
    AddValues(kDress, "20509", {{"28314", "S"}, {"28315", "M"}, {"28316", "L"}});
    // Leaves out 20000, 20021 and 1627207, and also style 103 and size 28316, so the tests can
    // watch values drop out when an item is matched against this category.
    AddProp(kSkirt, "20608", "风格", 1, 1, 0, 0, 1);
    AddValues(kSkirt, "20608", {{"101", "通勤"}, {"102", "甜美"}});
    AddProp(kSkirt, "20509", "尺码", 1, 1, 0, 1, 2);
    AddValues(kSkirt, "20509", {{"28314", "S"}, {"28315", "M"}});
  }
  void StartGateway() {
    // The gateway and the transport context below are given the same two key pairs and the same
    // session, so that the fake accepts the client's calls.
    gateway.AddApp("21000001", "current-secret");
    gateway.AddApp("23000002", "second-secret");
    gateway.SetSession("6100session");
    ASSERT_NE(0, gateway.Start());
    // Reached just when Start succeeded, because the ASSERT returns otherwise. TearDown stops the
    // gateway on the strength of this flag.
    gatewayStarted = true;
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
    ctx.SetSessionKey("6100session");
    ctx.netSleepTime = 20;
    // The context is reached through a static Get, so values that an earlier test may have left
    // are overwritten here.
    ctx.serverTimeOffset = 0;
    ctx.ResetSessionInvalid();
    serviceHost.dataDir = CString(dir_.c_str()) + "演示卖家";
    SetServiceHost(&serviceHost);
    // The settings need the port, so the gateway has to be running by now.
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 1;
    service = std::make_unique<CTBService>(s);
    editorHost.service = service.get();
  }

  // Finds the category tab's window and brings it to the front. If the window is not of the
  // expected type, the failure is recorded, no tab is selected and null comes back.
  CBatchUpdateGoodsCategroyFrame* SubFrame() {
    auto* sub = dynamic_cast<CBatchUpdateGoodsCategroyFrame*>(TabWindow(kCategoryTab));
    EXPECT_NE(sub, nullptr);
    if (sub) frame->GetTabCtrl().SetCurSel(frame->GetTabCtrl().FindItem(sub->m_hWnd)->GetIndex());
    return sub;
  }
  // Shows the view's tab of the sub-frame.
  void ShowView(CBatchUpdateGoodsCategroyFrame* sub, CWnd* view) {
    // The index is looked up from the window handle, so the helper does not depend on the order of
    // the tabs.
    sub->GetTabCtrl().SetCurSel(sub->GetTabCtrl().FindItem(view->m_hWnd)->GetIndex());
  }
  // Sends the view the command a click would send. SendMessage returns after the handler has run,
  // so the records and boxes can be checked on the next line, and the view need not be on the
  // visible tab.
  static void Press(CWnd* view, int button) {
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, button)));
  }
  // A reference to the record the frame has loaded, not to the stored row: assigning to it sets up
  // the item the next press works on.
  CGoodsInfo& Record(int i) { return *frame->GetRecordAt(i); }

  CLocalDB& Db() { return db; }
  FetchingStoreService fetcher;
  EditorHost editorHost;
  fakes::FakeGateway gateway;
  FakeServiceHost serviceHost;
  std::unique_ptr<CTBService> service;
  bool gatewayStarted = false;
};

// The sub-frame's tabs in order, each view given the frame; the edit view's editor shows only
// the category grid.
TEST_F(CategoryViewsTest, TheSubFrameHoldsFiveViews) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  CBatchUpdateGoodsCategroyFrame* sub = SubFrame();
  ASSERT_NE(sub, nullptr);
  std::vector<std::string> captions;
  for (int i = 0; i < sub->GetTabCtrl().GetItemCount(); ++i)
    captions.push_back(sub->GetTabCtrl().GetItem(i)->GetCaption().GetString());
  EXPECT_EQ(captions, (std::vector<std::string>{"   修改所选属性   ", "   复制替换宝贝属性和销售属性   ",
                                                "   替换类目以及属性   ", "   替换类目   ", "   特殊修改   "}));
  ASSERT_NE(sub->m_pEditView, nullptr);
  ASSERT_NE(sub->m_pSpecialView, nullptr);
  EXPECT_EQ(sub->m_pEditView->m_pBatchFrame, frame);
  EXPECT_EQ(sub->m_pSpecialView->m_pBatchFrame, frame);
  EXPECT_EQ(sub->m_pEditView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  // The panes are numbered in tab order from AFX_IDW_PANE_FIRST, so the fifth view has offset 4.
  EXPECT_EQ(sub->m_pSpecialView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 4);
  ASSERT_NE(sub->m_pEditView->m_pProperty, nullptr);
  EXPECT_EQ(sub->m_pEditView->m_pProperty->IsCategoryOnly(), 1);
  EXPECT_EQ(sub->m_pReplaceView->m_pProperty->IsCategoryOnly(), 0);

  // Without a category each editing view refuses with its box, changing nothing.
  for (CWnd* view : std::initializer_list<CWnd*>{sub->m_pEditView, sub->m_pReplaceView, sub->m_pOnlyReplaceCatIDView}) {
    // Cleared on each round so that BoxTexts holds what this press showed and nothing older.
    boxes.clear();
    Press(view, IDC_BATCH_CATEGORY_APPLY);
    EXPECT_EQ(BoxTexts(), "请选择商品分类，并配置分类属性");
  }
  // A category with nothing ticked does nothing.
  sub->m_pEditView->m_pProperty->SetCategory(kDress, "", "");
  boxes.clear();
  Press(sub->m_pEditView, IDC_BATCH_CATEGORY_APPLY);
  EXPECT_EQ(BoxTexts(), "");
  // Still clean after three refusals and one empty edit: none of the presses marked the frame as
  // changed.
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);

  ShowView(sub, sub->m_pEditView);
  // Messages are pumped for a moment so that the tab just shown can paint before the picture is
  // taken.
  UiPumpFor(150);
  UiTestSavePng(frameHwnd, "batch_category_edit_view");
  ShowView(sub, sub->m_pSpecialView);
  UiPumpFor(150);
  UiTestSavePng(frameHwnd, "batch_category_special_view");
  ShowView(sub, sub->m_pCopyView);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_category_copy_view");
}

// The chosen values go onto each item whose category knows them; the item's own typed values
// and custom-value entries of the chosen properties give way to the chosen ones.
TEST_F(CategoryViewsTest, TheEditMergesTheChosenValues) {
  Watchdog dog;
  // The view has no window here. The merge is called directly and reads the choice from m_chosen.
  CBatchUpdateGoodsCategoryEditView view;
  view.m_chosen = std::make_unique<CGoodsCatProperty>();
  ASSERT_TRUE(view.m_chosen->LoadCategory(kDress));
  CStringArray pids, vids;
  // Split into parallel lists of property and value ids: style 102, and -1 for property 20000,
  // whose typed text is added two lines below.
  SplitPropsString("20608:102;20000:-1", pids, vids);
  view.m_chosen->SelectValues(pids, vids);
  view.m_chosen->ApplyInputProps("20000", "自创牌");
  // In the first case 20000 and 20608 take the chosen values, while 20021:402 was not chosen and
  // stays. The custom entry for 20000 goes with its old value; the one for 1627207 survives. The
  // skirt lacks 20000, so it gets neither -1 nor the typed text, just 20608:102. Category 4242 has
  // no rows, so that item is left alone and reported as unchanged.
  struct Case {
    const char* name;
    const char *cid, *props, *inputPids, *inputStr, *cpv;
    BOOL changed;
    const char *propsAfter, *inputPidsAfter, *inputStrAfter, *cpvAfter;
  } cases[] = {
      {"a dress", "50010850", "20000:3271;20608:101;20021:402", "", "", "1627207:28326:酒红;20000:3271:耐克", TRUE,
       "20000:-1;20608:102;20021:402", "20000", "自创牌", "1627207:28326:酒红;"},
      {"a dress with a brand of its own", "50010850", "20000:-1;20608:101", "20000", "旧牌", "", TRUE,
       "20000:-1;20608:102", "20000", "自创牌", ""},
      {"a skirt takes only what its category has", "1623", "20608:101;20509:28314", "", "", "20608:101:x", TRUE,
       "20608:102;20509:28314", "", "", ""},
      {"a category that does not load", "4242", "1:2", "", "", "", FALSE, "1:2", "", "", ""},
  };
  for (const Case& c : cases) {
    CGoodsInfo g;
    g.cid = c.cid;
    g.props = c.props;
    g.input_pids = c.inputPids;
    g.input_str = c.inputStr;
    g.input_custom_cpv = c.cpv;
    // The same alias is given to each case; it has to be gone exactly when the merge reports a
    // change.
    g.property_alias = "20608:101:风格:通勤";
    EXPECT_EQ(ApplyCategoryEditToGoods(&g, &view), c.changed) << c.name;
    EXPECT_EQ(std::string(g.props.GetString()), c.propsAfter) << c.name;
    EXPECT_EQ(std::string(g.input_pids.GetString()), c.inputPidsAfter) << c.name;
    EXPECT_EQ(std::string(g.input_str.GetString()), c.inputStrAfter) << c.name;
    // An unchanged item must keep its own entries, so there the input column is also the expected
    // one.
    EXPECT_EQ(std::string(g.input_custom_cpv.GetString()), c.changed ? c.cpvAfter : c.cpv) << c.name;
    EXPECT_EQ(g.property_alias.IsEmpty(), c.changed != 0) << c.name;
    EXPECT_EQ(std::string(g.cid.GetString()), c.cid) << c.name;
  }
}

// Copying from a listed item, from the marketplace when it is not listed here, and the box
// when it is neither; SKU prices follow the item's own price unless "复制价格" is ticked.
TEST_F(CategoryViewsTest, CopyingAnotherItemsCategoryPropertiesAndSkus) {
  Watchdog dog;
  StartGateway();
  // Exists on the gateway alone, so its number can be found just by asking the marketplace.
  fakes::FakeItem online;
  online.numIid = 700000000001LL;
  online.title = "A-line skirt";  // the fake's texts are UTF-8
  online.cid = kSkirt;
  online.price = "88.00";
  online.props = "20608:101;20509:28314;20509:28315";
  gateway.Shop().AddItem(online);
  {
    CGoodsInfo probe;
    // Proves that the gateway and the client work together before the view is involved. It is also
    // the first of the three calls counted at the end.
    ASSERT_EQ(0, service->GetItemDetail(CGoodsNumIID(online.numIid), &probe, nullptr));
  }

  // Stored under the number 520000000040 but not opened in the frame. Its three SKU prices differ
  // from each other and from the target's 35.00, so the result shows which price was used.
  CGoodsInfo source = liststest::ShopItem(40, 8192);
  source.props = "20000:3271;1627207:28326;1627207:28338;1627207:28320";
  source.property_alias = "1627207:28326:颜色分类:酒红";
  source.sku_num = 3;
  source.sku_properties = "1627207:28326,1627207:28338,1627207:28320";
  source.sku_prices = "30.00,31.00,32.00";
  source.sku_quantities = "1,2,3";
  source.sku_outer_ids = "R,B,W";
  source.input_pids = "20000";
  source.input_str = "自创牌";
  ASSERT_GE(db.UserExecDML(db.InsertItem(&source)), 1);

  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  // The price that replaces the copied SKU prices while "复制价格" is off: three SKUs give
  // "35.00,35.00,35.00".
  Record(0).price = "35.00";
  CBatchUpdateGoodsCategoryCopyView* view = SubFrame()->m_pCopyView;
  ASSERT_NE(view, nullptr);
  // The steps run one after another on the same two records. Those that expect a box stop after
  // checking its text, so their other columns are not compared. The last step starts from an item
  // with three SKUs and must end with none, because the marketplace item has none.
  struct Step {
    const char* name;
    const char* id;
    bool tickPrice;
    const char* box;
    const char *cid, *props, *skuPrices0, *skuQuantities0;
    int skuNum;
  } steps[] = {
      {"no number", "", false, "请输入要复制的宝贝ID", "50010850", "", "", "", 0},
      {"known nowhere", "700000000999", false, "查询本地数据库中没有指定的宝贝ID，请输入有效的宝贝ID", "50010850", "", "",
       "", 0},
      {"a listed item, the item's own price", "520000000040", false, "", "50010850",
       "20000:3271;1627207:28326;1627207:28338;1627207:28320", "35.00,35.00,35.00", "1,2,3", 3},
      {"a listed item with its prices", "520000000040", true, "", "50010850",
       "20000:3271;1627207:28326;1627207:28338;1627207:28320", "30.00,31.00,32.00", "1,2,3", 3},
      {"from the marketplace", "700000000001", true, "", "1623", "20608:101;20509:28314;20509:28315", "", "", 0},
  };
  for (const Step& s : steps) {
    boxes.clear();
    view->m_wndId.SetWindowText(s.id);
    // The tick carries over from step to step, so the button is pressed just when the box differs
    // from what the step wants: off for the first three, on for the last two.
    if (s.tickPrice != (view->m_wndCopyPrice.GetCheck() == BST_CHECKED)) Press(view, CBatchUpdateGoodsCategoryCopyView::kCopyPrice);
    Press(view, IDC_BATCH_CATEGORY_APPLY);
    EXPECT_EQ(BoxTexts(), s.box) << s.name;
    if (*s.box) continue;
    EXPECT_EQ(std::string(Record(0).cid.GetString()), s.cid) << s.name;
    EXPECT_EQ(std::string(Record(0).props.GetString()), s.props) << s.name;
    EXPECT_EQ(std::string(Record(0).sku_prices.GetString()), s.skuPrices0) << s.name;
    EXPECT_EQ(std::string(Record(0).sku_quantities.GetString()), s.skuQuantities0) << s.name;
    EXPECT_EQ(Record(0).sku_num, s.skuNum) << s.name;
    // The second item is checked as well, since a copy goes to the loaded items and not just to
    // the first.
    EXPECT_EQ(Record(1).edit_state, 8) << s.name;
  }
  // The probe, the number known nowhere and the marketplace item make three. The empty number and
  // the two steps with the listed item must not ask.
  EXPECT_EQ(gateway.CountMethod("taobao.item.seller.get"), 3);
  // The listed source had a typed value under 20000; after the marketplace copy nothing of it may
  // remain.
  EXPECT_EQ(Record(1).input_pids, CString(""));
}

// Replacing takes everything from the full editor; the sale values' custom names land in
// property_alias, named as the item keeps its names.
TEST_F(CategoryViewsTest, ReplacingKeepsTheCustomNamesOfSaleValues) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  // Old names on the first item alone. Both items are later held to the same result, so leftovers
  // from either field would show.
  Record(0).input_custom_cpv = "1627207:28338:旧名";
  Record(0).property_alias = "20509:28314:尺码:小号";
  CBatchUpdateGoodsCategoryReplaceView* view = SubFrame()->m_pReplaceView;
  ASSERT_NE(view, nullptr);
  CGoodsProperty* editor = view->m_pProperty;
  editor->SetCategory(kDress, "", "");
  editor->SetPropsString("20608:101;20021:401", "");
  editor->SetSkus("35.00", 1, "1627207:28326;20509:28315", "5", "35.00", "R-M");
  // Comes after SetSkus, which brings in the sale value 1627207:28326 that this name belongs to.
  editor->ApplySaleAliases("1627207:28326:酒红");
  Press(view, IDC_BATCH_CATEGORY_APPLY);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Record(i).edit_state, 8) << i;
    EXPECT_EQ(Record(i).cid, CString("50010850")) << i;
    // The three-part entry from the editor gains the property's name as its third part, and the
    // old name for 20509:28314 is gone.
    EXPECT_EQ(Record(i).property_alias, CString("1627207:28326:颜色分类:酒红")) << i;
    EXPECT_TRUE(Record(i).input_custom_cpv.IsEmpty()) << i;
    // SetPropsString never listed this colour; it reaches props through the SKU. Find is used
    // because the order of the values is not part of the check.
    EXPECT_NE(Record(i).props.Find("1627207:28326"), -1) << Record(i).props.GetString();
    // Taken from 20021:401, whose seeded name is 棉.
    EXPECT_EQ(Record(i).material, CString("棉")) << i;
    EXPECT_EQ(Record(i).sku_num, 1) << i;
    EXPECT_EQ(Record(i).sku_properties, CString("1627207:28326;20509:28315")) << i;
  }
}

// A new category keeps the values it knows; the SKUs stay as they were.
TEST_F(CategoryViewsTest, ReplacingTheCategoryKeepsWhatTheNewOneKnows) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  // The skirt category has 20608 with 102 and 20509 with 28314, so those two pairs stay in this
  // order. It has neither 20021 nor 1627207, so the other two drop out.
  Record(0).props = "20608:102;20021:401;20509:28314;1627207:28326";
  Record(0).input_custom_cpv = "1627207:28326:酒红";
  Record(0).property_alias = "1627207:28326:颜色分类:酒红";
  Record(0).sku_properties = "1627207:28326;20509:28314";
  CBatchUpdateGoodsCategoryOnlyReplaceCatIDView* view = SubFrame()->m_pOnlyReplaceCatIDView;
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->m_pCaption, nullptr);
  // Sets the category on the caption directly, with no selection dialog to answer.
  view->m_pCaption->ShowCategory(kSkirt);
  Press(view, IDC_BATCH_CATEGORY_APPLY);
  EXPECT_EQ(Record(0).cid, CString("1623"));
  EXPECT_EQ(Record(0).props, CString("20608:102;20509:28314"));
  EXPECT_TRUE(Record(0).property_alias.IsEmpty());
  // The SKU text still names 1627207:28326 although props has lost it: this view does not touch
  // SKUs.
  EXPECT_EQ(Record(0).sku_properties, CString("1627207:28326;20509:28314"));
  EXPECT_EQ(Record(1).cid, CString("1623"));
}

// The four repairs as a table over items of the dress category.
TEST_F(CategoryViewsTest, TheSpecialRepairs) {
  Watchdog dog;
  using Special = CBatchUpdateGoodsCategorySpecialView;
  // Re-matching drops 99999, which the category lacks, and puts 1627207:28326 into props because
  // the item's custom entry names it. Colour 3232483 is not in the catalogue, so it leaves props
  // together with its typed name, its custom entry and the second of the two SKUs, and the count
  // falls from 2 to 1. Dropping sale values clears the SKUs just when props held such values:
  // "keep" survives in the case without any.
  struct Case {
    const char* name;
    int operation;
    const char *props, *inputPids, *inputStr, *cpv;
    int skuNum;
    const char* skuProperties;
    // The repair's return value. Cleaning reports FALSE when each part is already a pid:vid pair,
    // and TRUE once "junk" had to go.
    BOOL changed;
    const char *propsAfter, *inputPidsAfter, *cpvAfter;
    int skuNumAfter;
    const char* skuPropertiesAfter;
  } cases[] = {
      {"3 re-matches: unknown properties drop out", Special::kRematch, "20608:101;99999:1;20021:401", "", "",
       "1627207:28326:酒红", 0, "", TRUE, "20608:101;20021:401;1627207:28326", "", "1627207:28326:酒红", 0, ""},
      {"4 drops custom colours and their SKUs", Special::kDropCustomColours,
       "1627207:28326;1627207:3232483;20509:28314", "1627207", "定制色", "1627207:3232483:定制色", 2,
       "1627207:28326;20509:28314,1627207:3232483;20509:28314", TRUE, "1627207:28326;20509:28314", "", "", 1,
       "1627207:28326;20509:28314"},
      {"5 without sale values still rewrites props", Special::kDropSale, "20608:101;99999:1", "", "",
       "20000:1:x", 1, "keep", TRUE, "20608:101", "", "", 1, "keep"},
      {"5 drops the sale values and SKUs", Special::kDropSale, "20608:101;1627207:28326;20509:28314", "", "", "", 1,
       "1627207:28326;20509:28314", TRUE, "20608:101", "", "", 0, ""},
      {"6 on well-formed props", Special::kCleanProps, "20608:101;20021:401", "", "", "a", 0, "", FALSE,
       "20608:101;20021:401", "", "a", 0, ""},
      {"6 drops what is not pid:vid", Special::kCleanProps, "20608:101;junk;20021:401", "", "", "a", 0, "", TRUE,
       "20608:101;20021:401", "", "a", 0, ""},
  };
  Special view;
  for (const Case& c : cases) {
    view.m_nOperation = c.operation;
    CGoodsInfo g;
    // The cases share the dress category, which is seeded, so matching needs no fetch.
    g.cid = "50010850";
    g.props = c.props;
    g.input_pids = c.inputPids;
    g.input_str = c.inputStr;
    g.input_custom_cpv = c.cpv;
    g.sku_num = c.skuNum;
    g.sku_properties = c.skuProperties;
    EXPECT_EQ(ApplyCategorySpecialToGoods(&g, &view), c.changed) << c.name;
    EXPECT_EQ(std::string(g.props.GetString()), c.propsAfter) << c.name;
    EXPECT_EQ(std::string(g.input_pids.GetString()), c.inputPidsAfter) << c.name;
    EXPECT_EQ(std::string(g.input_custom_cpv.GetString()), c.cpvAfter) << c.name;
    EXPECT_EQ(g.sku_num, c.skuNumAfter) << c.name;
    EXPECT_EQ(std::string(g.sku_properties.GetString()), c.skuPropertiesAfter) << c.name;
  }
}

// Items of a category not stored yet: its properties are fetched once, for the first item, and
// the others find them stored; the buttons run the repairs over the loaded items.
TEST_F(CategoryViewsTest, ACategoryMissingLocallyIsFetchedOnce) {
  Watchdog dog;
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  for (int i = 0; i < 3; ++i) {
    // The number of kFetched as text, the one cid for which the fake stores properties.
    Record(i).cid = "50000697";
    // The fetched category will hold 20608:101 but not 20021, so the second pair shows that the
    // fetched properties were used for the match.
    Record(i).props = "20608:101;20021:401";
  }
  CBatchUpdateGoodsCategorySpecialView* view = SubFrame()->m_pSpecialView;
  ASSERT_NE(view, nullptr);
  Press(view, CBatchUpdateGoodsCategorySpecialView::kMatchProps);
  // The first item's request stores the properties and the next two read them from the database;
  // three fetches would mean that the stored rows were not found.
  EXPECT_EQ(fetcher.fetches, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Record(i).props, CString("20608:101")) << i;
    EXPECT_EQ(Record(i).edit_state, 8) << i;
  }
}

}  // namespace
}  // namespace batch_category_views_test
}  // namespace batchtest
