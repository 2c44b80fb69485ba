// The property frame as the detail window and the batch views use it: an item's texts loaded
// in the detail window's order and read back, the SKU lists split into the table, the modes,
// and the category caption choosing and downloading categories against the fake marketplace.
#include "itemeditor/tests/PropGridFixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "itemeditor/GoodsCategoryCaption.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/PropTexts.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/PropsAndPropValuesManage.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace propgrid_test {
namespace goods_property_test {
namespace {

// The application as the editor sees it: online or not, the shared tree, the service's
// readiness list over the scratch store and its schema fetch.
class EditorHost : public IItemEditorHost {
 public:
  CCatsTreeCtrl* GetCategoryTree() override { return tree; }
  int IsOnline() override { return online; }
  CFont* GetNormalFont() override { return nullptr; }
  POINT FitPopupToScreen(const RECT& anchor, int, int) override { return POINT{anchor.left, anchor.bottom}; }
  int CheckCategory(const char* cid) override { return used.CheckCategory(cid); }
  int CheckCategoryShort(const char* cid) override { return used.CheckCategoryShort(cid); }
  CString LookupNodeName(DWORD cid) override {
    return cid == kCid ? CString("连衣裙") : cid == 1623 ? CString("半身裙") : CString();
  }
  // Goes to the real service, whose requests reach the fake marketplace, so the tests can count
  // fetches. The service pointer must be set before a category is chosen or downloaded.
  int FetchCategorySchemaIfNeeded(const char* cid, const char* product) override {
    return service->FetchCategorySchemaIfNeeded(cid, product, nullptr, nullptr, nullptr, 1);
  }
  CString MakePropPicturePath(int, const char*, int, const char*) override { return CString(); }

  CCatsTreeCtrl* tree = nullptr;
  int online = 1;
  CTBService* service = nullptr;
  // Answers the readiness questions through the lookup SetUp installs, which asks the scratch
  // database.
  CPropsAndPropValuesManageOfUsed used;
};

// A sale key of the dress: colour and size.
CString Key(const char* colour, const char* size) { return CString("1627207:") + colour + ";20509:" + size; }

// Adds the application's side to the grid fixture: a host with an online switch, a category tree
// and the service. Tests make a frame with MakeFrame, fill it through its setters or the caption's
// commands, then compare the texts read back and the number of schema requests.
class GoodsPropertyTest : public PropGridTest {
 protected:
  void SetUp() override {
    PropGridTest::SetUp();
    host.service = &Service();
    // A category counts as stored when the scratch database has properties for it. This decides
    // whether choosing it leads to a fetch.
    host.used.SetReadinessStoreLookup([this](const char* cid) { return db.HasCategoryProps(cid); });
    host.tree = &tree;
    SetItemEditorHost(&host);
  }
  void TearDown() override {
    // Destroying the page takes its child frames along while the host is still registered and the
    // base fixture's store still stands.
    if (page.GetSafeHwnd()) page.DestroyWindow();
    SetItemEditorHost(nullptr);
    PropGridTest::TearDown();
  }
  // The frame filling the page, as the detail window's tab holds it.
  CGoodsProperty* MakeFrame(int categoryOnly = 0) {
    // The page is created on the first call only, so a test can put a second frame on it.
    if (!page.GetSafeHwnd()) page.Create(nullptr, "商品属性", WS_OVERLAPPEDWINDOW, CRect(0, 0, 820, 600));
    CRect client;
    page.GetClientRect(&client);
    auto* frame = static_cast<CGoodsProperty*>(CGoodsProperty::CreateObject());
    // The mode is given before the window is created.
    frame->SetCategoryOnly(categoryOnly);
    EXPECT_TRUE(frame->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, client,
                              &page));
    page.ShowWindow(SW_SHOW);
    return frame;
  }
  void MakeTree() {
    // The page window must exist by now, from MakeFrame or the test's own Create, since it is the
    // tree's first parent.
    tree.CreateTree(&page);
    HTREEITEM women = AddCategory("女装/女士精品", 16, 1, TVI_ROOT);
    AddCategory("连衣裙", kCid, 0, women);
    AddCategory("半身裙", 1623, 0, women);
  }
  HTREEITEM AddCategory(const char* name, int cid, int isParent, HTREEITEM under) {
    HTREEITEM item = tree.InsertItem(name, under);
    auto* data = new CCatTreeItemData{cid, 0, isParent};
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(data));
    return item;
  }
  // "选择类目" pressed; the seller double-clicks the category in the picker.
  void ChooseInPicker(CGoodsCategoryCaption* caption, int cid) {
    // The command sent below returns only when the picker has closed, so the seller's part has to
    // run on a thread of its own, started beforehand.
    std::thread seller([&] {
      // The tree starts as the page's child; the picker's window becomes its parent.
      auto lent = [&] {
        HWND parent = ::GetParent(tree.m_hWnd);
        // Both resting states count as not lent: the page as parent before the first picker, and
        // no parent at all after a picker has closed. That lets a test choose twice.
        return parent && parent != page.m_hWnd;
      };
      // The deadline ends the wait when no picker opens. Without it the join below would hang and
      // the test would not reach its expectations.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
      while (!lent() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // The category is selected first because the double-click that follows confirms whatever is
      // selected.
      tree.SelectCategory(cid);
      ::SendMessage(tree.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    });
    caption->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_CHOOSE, BN_CLICKED), 0);
    seller.join();
  }
  int SchemaRequests() { return gateway.CountMethod("alibaba.item.publish.schema.distribute.get"); }
  int StoredProps() {
    CString sql;
    sql.Format("select count(*) from itemprop where cid='%u';", kCid);
    return db.SystemGetTable(sql).GetIntField(0, 0);
  }
  // Counts top-level properties only; a child property below a chosen value is not included.
  int TopRows(CGoodsProperty* frame) { return frame->GetPropGrid().GetRoot()->GetChilds()->GetCount(); }

  // The dress as the detail window loads it: brand, two styles, an article number, colours
  // 红色 and 深蓝 (aliased 藏青), sizes S, M and L, six SKUs with one empty quantity.
  void LoadDress(CGoodsProperty* frame) {
    const char* names =
        "20000:3271:品牌:耐克;20608:101:风格:通勤;20608:102:风格:甜美;1627207:28326:颜色分类:红色;"
        "1627207:28338:颜色分类:深蓝";
    // The result is the number of entries in the names, here five.
    EXPECT_EQ(5, frame->SetPropertyAlias(names));
    frame->SetCategory(kCid, "", "");
    frame->ApplySaleAliases("1627207:28338:藏青");
    // No size is passed here. The sizes reach the page only through the keys given to SetSkus.
    frame->SetPropsString("20000:3271;20608:101;20608:102;1627207:28326;1627207:28338", names);
    frame->SetInputProps("13021751", "A-2024");
    // The lists match the keys by position: the second SKU, 深蓝 in S, has an empty quantity, price
    // 99.00 and outer id a2.
    frame->SetSkus("99.00", 6, kKeys, "5,,3,2,1,4", "99.00,99.00,109.00,109.00,119.00,119.00", "a1,a2,a3,a4,a5,a6");
  }
  // The colours alternate within each size: 红色 S, 深蓝 S, 红色 M, and so on. This order must survive
  // the round trip.
  const CString kKeys = Key("28326", "28314") + "," + Key("28338", "28314") + "," + Key("28326", "28315") + "," +
                        Key("28338", "28315") + "," + Key("28326", "28316") + "," + Key("28338", "28316");

  EditorHost host;
  CCatsTreeCtrl tree;
};

TEST_F(GoodsPropertyTest, TheDetailWindowsLoadOrderComesBackAsTheSameTexts) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  EXPECT_FALSE(frame->IsSaleAreaShown());
  LoadDress(frame);
  EXPECT_TRUE(frame->IsSaleAreaShown());
  EXPECT_EQ(kCid, frame->GetCid());
  // The three 20509 values were not among the props LoadDress set; they come from the SKU keys and
  // follow the colours.
  EXPECT_STREQ("20000:3271;20608:101;20608:102;1627207:28326;1627207:28338;20509:28314;20509:28315;20509:28316;",
               frame->GetPropsString());
  // Of all the names handed to SetPropertyAlias, only the seller's own alias for 深蓝 is returned.
  EXPECT_STREQ("1627207:28338:藏青", frame->GetPropertyAlias());
  EXPECT_STREQ("耐克", frame->GetBrandText());
  EXPECT_STREQ("", frame->GetMaterialText());
  CString pids = "x", strs = "y";
  EXPECT_EQ(0, frame->GetInputProps(pids, strs));
  EXPECT_STREQ("13021751", pids);
  EXPECT_STREQ("A-2024", strs);
  CString keys, prices, quantities, outerIds;
  EXPECT_EQ(6, frame->GetSkus(keys, prices, quantities, outerIds));
  EXPECT_STREQ(kKeys, keys);
  // The empty second quantity comes back as 0, while the other entries keep their text.
  EXPECT_STREQ("5,0,3,2,1,4", quantities);
  EXPECT_STREQ("99.00,99.00,109.00,109.00,119.00,119.00", prices);
  EXPECT_STREQ("a1,a2,a3,a4,a5,a6", outerIds);
  EXPECT_EQ(kCid, frame->GetCaption()->GetSelectedCid());
}

TEST_F(GoodsPropertyTest, SkuListsSplitIndexByIndex) {
  Watchdog dog;
  // Three rows (红色 in S, M, L); entry 1 of the prices is empty, or the count cuts the list.
  struct Case {
    // Limits how many keys are taken: with 2, the third key and its price 30 are dropped. It does
    // not shorten a list that is already too short, so the single price "10" for three SKUs reads
    // back as "10,,".
    int skuNum;
    const char* prices;
    const char* keysBack;
    const char* pricesBack;
  } cases[] = {
      {3, "10,,30", "S,M,L", "10,,30"},
      {2, "10,,30", "S,M", "10,"},
      {3, "10", "S,M,L", "10,,"},
      {0, "10,20,30", "", ""},
  };
  CGoodsProperty* frame = MakeFrame();
  CString keys = Key("28326", "28314") + "," + Key("28326", "28315") + "," + Key("28326", "28316");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skuNum);
    frame->SetCategory(kCid, "", "");
    frame->SetSkus("", c.skuNum, keys, "", c.prices, "");
    CString k, p, q, o;
    frame->GetSkus(k, p, q, o);
    // Each full key is replaced by its size letter, so that a case can state the expected rows as
    // "S,M,L".
    CString sizes = k;
    sizes.Replace(Key("28326", "28314"), "S");
    sizes.Replace(Key("28326", "28315"), "M");
    sizes.Replace(Key("28326", "28316"), "L");
    EXPECT_STREQ(c.keysBack, sizes);
    EXPECT_STREQ(c.pricesBack, p);
  }
}

TEST_F(GoodsPropertyTest, QuantitiesSpreadOverTheRows) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  frame->SetCategory(kCid, "", "");
  // Without SKU rows there is nothing to spread over, and the total is 0.
  EXPECT_EQ(0, frame->SetAllSkuQuantities(10, 1));
  frame->SetSkus("", 3, Key("28326", "28314") + "," + Key("28326", "28315") + "," + Key("28326", "28316"), "", "", "");
  // 10 over three rows gives 3 each. The remainder of 1 is not handed out, so the result is the 9
  // actually placed.
  EXPECT_EQ(9, frame->SetAllSkuQuantities(10, 1));
  CString k, p, q, o;
  frame->GetSkus(k, p, q, o);
  EXPECT_STREQ("3,3,3", q);
  // For prices the result is the number of rows set, not a sum.
  EXPECT_EQ(3, frame->SetAllSkuPrices("88.00"));
}

TEST_F(GoodsPropertyTest, PropsJoinTheCategoryAndSaleParts) {
  Watchdog dog;
  struct Case {
    const char* props;
    // Null selects no sale value. A sale part alone comes back without a closing semicolon, but
    // joined to category props the whole text ends in one.
    const char* saleToken;
    const char* back;
  } cases[] = {
      {"20000:3271", nullptr, "20000:3271;"},
      {"", "1627207:28326", "1627207:28326"},
      {"20000:3271", "1627207:28326", "20000:3271;1627207:28326;"},
      {"", nullptr, ""},
  };
  CGoodsProperty* frame = MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    frame->SetCategory(kCid, "", "");
    frame->SetPropsString(c.props, "");
    if (c.saleToken) frame->GetSaleGrid().SelectSaleValue(c.saleToken);
    EXPECT_STREQ(c.back, frame->GetPropsString());
  }
  CString pids = "kept", strs = "kept";
  // The value for no free text at all is the lowest int, and both output texts are left as they
  // were. The cast is needed because the literal 0x80000000 is unsigned.
  EXPECT_EQ(static_cast<int>(0x80000000), frame->GetInputProps(pids, strs));
  EXPECT_STREQ("kept", pids);
}

TEST_F(GoodsPropertyTest, NoCategoryAndCategoryOnlyMode) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  frame->SetCategory(0, "", nullptr);
  EXPECT_EQ(0, TopRows(frame));
  EXPECT_EQ(0, frame->GetSaleGrid().GetCategories()->GetCount());
  EXPECT_EQ(3, frame->GetSkuList().GetColumnCount());
  // The null product id set above reads back as an empty text.
  EXPECT_STREQ("", frame->GetProductId());

  // Stands on the same page as the first frame, which is still alive.
  CGoodsProperty* batch = MakeFrame(1);
  batch->SetGridOnlyMode(1);
  batch->SetCategory(kCid, "", "");
  EXPECT_FALSE(batch->IsSaleAreaShown());
  // The same category fills the sale grid in a normal frame. Here only the four category
  // properties are loaded.
  EXPECT_EQ(0, batch->GetSaleGrid().GetCategories()->GetCount());
  EXPECT_EQ(4, TopRows(batch));
  batch->SetPropsString("20000:3271;20021:402", "");
  EXPECT_STREQ("", batch->GetCatPropsString());  // nothing ticked yet
  batch->DestroyWindow();
}

TEST_F(GoodsPropertyTest, DownloadTwiceWithinNinetySecondsAsksOnce) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  frame->SetCategory(kCid, "", "");
  CGoodsCategoryCaption* caption = frame->GetCaption();
  ASSERT_NE(nullptr, caption->GetDlgItem(IDC_CATEGORY_DOWNLOAD));
  // Each message is handled completely before the next is sent, so the second click comes well
  // within the ninety seconds.
  for (int i = 0; i < 2; ++i) caption->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_DOWNLOAD, BN_CLICKED), 0);
  EXPECT_EQ(1, SchemaRequests());
  // The click that asks nothing must not disturb the chosen category either.
  EXPECT_EQ(kCid, frame->GetCid());
}

TEST_F(GoodsPropertyTest, AFailedDownloadKeepsTheStoredCatalogue) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  LoadDress(frame);
  int stored = StoredProps(), rows = TopRows(frame);
  // Without rows to begin with, the comparisons below would hold even if the download had wiped
  // the catalogue.
  ASSERT_GT(stored, 0);
  // Queued before the click, so that the download's own request gets the empty result.
  methods.PushBroken(fakes::FakeSchemaMethods::Broken::EmptyResult);
  frame->GetCaption()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_DOWNLOAD, BN_CLICKED), 0);
  // One request proves that the download really ran and failed on its reply, rather than being
  // skipped.
  EXPECT_EQ(1, SchemaRequests());
  EXPECT_EQ(stored, StoredProps());
  EXPECT_EQ(rows, TopRows(frame));
}

TEST_F(GoodsPropertyTest, OfflineCaptionHasNoDownloadAndChoosingNeverFetches) {
  Watchdog dog;
  // Set before the frame is made, so the caption is built with the application offline.
  host.online = 0;
  CGoodsProperty* frame = MakeFrame();
  MakeTree();
  frame->SetCategory(kCid, "", "p1");
  CGoodsCategoryCaption* caption = frame->GetCaption();
  EXPECT_EQ(nullptr, caption->GetDlgItem(IDC_CATEGORY_DOWNLOAD));
  ChooseInPicker(caption, 1623);  // nothing stored for it
  EXPECT_EQ(1623u, frame->GetCid());
  EXPECT_EQ(1623u, caption->GetSelectedCid());
  EXPECT_STREQ("p1", frame->GetProductId());
  EXPECT_EQ(0, SchemaRequests());
  // The category is switched although nothing is stored for it, which leaves the grid empty rather
  // than showing the old rows.
  EXPECT_EQ(0, TopRows(frame));
  // After the picker closes, the tree is not handed back to the page but stands without a parent.
  EXPECT_EQ(nullptr, ::GetParent(tree.m_hWnd));

  // Back to the first entry through the list: loaded, nothing fetched.
  CComboBox& list = caption->GetCategoryList();
  // The list holds the category set at first and the one picked since.
  ASSERT_EQ(2, list.GetCount());
  // SetCurSel sends no notification, so the caption already reports the new entry while the frame
  // still holds the old one. The CBN_SELCHANGE sent below makes the frame follow.
  list.SetCurSel(0);
  EXPECT_EQ(kCid, caption->GetSelectedCid());
  caption->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
  EXPECT_EQ(kCid, frame->GetCid());
  EXPECT_EQ(4, TopRows(frame));
  EXPECT_EQ(0, SchemaRequests());
}

TEST_F(GoodsPropertyTest, OnlineChoiceFetchesAMissingCategoryOnce) {
  Watchdog dog;
  CGoodsProperty* frame = MakeFrame();
  MakeTree();
  ChooseInPicker(frame->GetCaption(), 1623);
  EXPECT_EQ(1, SchemaRequests());
  EXPECT_EQ(1623u, frame->GetCid());
  EXPECT_GT(TopRows(frame), 0);  // the fake's sample catalogue
  // The dress category is in the scratch store from the start, so the count stays at one.
  ChooseInPicker(frame->GetCaption(), kCid);
  EXPECT_EQ(1, SchemaRequests());  // stored already
}

TEST_F(GoodsPropertyTest, ACaptionWithoutOwnerOnlySelects) {
  Watchdog dog;
  // No frame is made in this test, so the page that the tree and the caption need is created here.
  page.Create(nullptr, "批量", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 80));
  MakeTree();
  auto* caption = static_cast<CGoodsCategoryCaption*>(CGoodsCategoryCaption::CreateObject());
  ASSERT_TRUE(caption->Create("STATIC", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 680, 30), &page, 100));
  ChooseInPicker(caption, kCid);
  EXPECT_EQ(kCid, caption->GetSelectedCid());
  // With no frame behind it, the caption records the choice and asks the marketplace for nothing,
  // although the host is online.
  EXPECT_EQ(0, SchemaRequests());
  caption->DestroyWindow();
  // No frame owns this caption, so the test deletes the object itself, after its window is gone.
  delete caption;
}

// Values and properties the stored catalogue does not list (custom values, a catalogue
// changed since) stay on the page, marked, and come back unchanged: none of the item's SKUs
// or property values is lost with a save. A key that names no sale value at all is kept aside.
TEST_F(GoodsPropertyTest, WhatTheCatalogueDoesNotListComesBackUnchanged) {
  Watchdog dog;
  // 米白 (4266701) and XXL (3727387) are not in the catalogue; 尺码 takes no input.
  const CString dressNames =
      "20000:3275069:品牌:Zara;1627207:28338:颜色分类:深蓝;1627207:4266701:颜色分类:米白;20509:28314:尺码:S;"
      "20509:28315:尺码:M;20509:3727387:尺码:XXL";
  // 米白 in S, M and XXL, then 深蓝 in the same sizes. Four of the six keys contain at least one value
  // outside the catalogue.
  const CString dressKeys = Key("4266701", "28314") + "," + Key("4266701", "28315") + "," +
                            Key("4266701", "3727387") + "," + Key("28338", "28314") + "," + Key("28338", "28315") +
                            "," + Key("28338", "3727387");
  struct Case {
    const char* name;
    CString names, props, keys;
    int skuNum;
    const char* propsBack;
    const char* keysBack;
    const char* quantitiesBack;
    const char* brand;
    const char* unplaced;
  } cases[] = {
      {"brand, colour and size outside the catalogue", dressNames,
       "20000:3275069;1627207:28338;1627207:4266701;20509:28314;20509:28315;20509:3727387", dressKeys, 6,
       "20000:3275069;1627207:28338;1627207:4266701;20509:28314;20509:28315;20509:3727387;", dressKeys,
       "1,2,3,4,5,6", "Zara", ""},
      {"props without names: a style and a property the category lacks", "",
       "20000:3275069;20608:101;20608:199;31611:103422", "", 0, "20000:3275069;20608:101;20608:199;31611:103422;", "",
       "", "3275069", ""},
      {"a sale property the category lacks", "1627207:28326:颜色分类:红色;122216343:20213:袖长:长袖",
       "1627207:28326;122216343:20213;122216343:20214",
       "1627207:28326;122216343:20213,1627207:28326;122216343:20214", 2,
       "1627207:28326;122216343:20213;122216343:20214",
       "1627207:28326;122216343:20213,1627207:28326;122216343:20214", "1,2", "", ""},
      {"a key naming no sale value", "", "1627207:28326;20509:28314", Key("28326", "28314") + ",abc", 2,
       "1627207:28326;20509:28314", "1627207:28326;20509:28314", "1", "", "abc"},
  };
  CGoodsProperty* frame = MakeFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One frame serves all cases, so each sets every text, the empty ones too, to replace what the
    // case before left.
    frame->SetPropertyAlias(c.names);
    frame->SetCategory(kCid, "", "");
    frame->SetPropsString(c.props, c.names);
    // All cases pass six quantities, and the count cuts them: two SKUs give "1,2". Where the
    // second key is "abc", its quantity 2 stays with the SKU kept aside, and only "1" comes back.
    frame->SetSkus("99.00", c.skuNum, c.keys, "1,2,3,4,5,6", "", "");
    EXPECT_STREQ(c.propsBack, frame->GetPropsString());
    // A brand outside the catalogue shows the name from the item's names. Without names its id,
    // 3275069, stands in as the text.
    EXPECT_STREQ(c.brand, frame->GetBrandText());
    CString keys, prices, quantities, outerIds;
    frame->GetSkus(keys, prices, quantities, outerIds);
    EXPECT_STREQ(c.keysBack, keys);
    EXPECT_STREQ(c.quantitiesBack, quantities);
    EXPECT_STREQ(c.unplaced, JoinTexts(frame->GetUnplacedSkus(), ","));
  }

  // The dress once more, as the seller sees it: the kept values carry the mark, the others not.
  frame->SetPropertyAlias(dressNames);
  frame->SetCategory(kCid, "", "");
  // The props are empty on purpose: the brand has to be restored from the names alone.
  frame->SetPropsString("", dressNames);
  frame->SetSkus("99.00", 6, dressKeys, "1,2,3,4,5,6", "", "");
  auto* brand = dynamic_cast<CGoodsPropGridItemComboBox*>(frame->GetPropGrid().FindItemByPid("20000"));
  ASSERT_NE(nullptr, brand);
  EXPECT_STREQ("3275069", brand->GetKeptVid());
  CGoodsSalePropGrid& sale = frame->GetSaleGrid();
  EXPECT_EQ(1, sale.FindProperty("1627207")->FindValue("4266701")->m_kept);
  // 深蓝 is in the catalogue, so it must not carry the mark although it was loaded from the same
  // texts.
  EXPECT_EQ(0, sale.FindProperty("1627207")->FindValue("28338")->m_kept);
  EXPECT_EQ(1, sale.FindProperty("20509")->FindValue("3727387")->m_kept);
  EXPECT_STREQ("米白", frame->GetSkuList().GetItemText(0, 0));
  // Row 2 is the third key, 米白 in XXL. Colour is column 0 and size column 1.
  EXPECT_STREQ("XXL", frame->GetSkuList().GetItemText(2, 1));
  page.UpdateWindow();
  UiPumpFor(100);
  UiTestSavePng(page.m_hWnd, "goods_property_outside_catalogue");
  // Choosing a catalogue brand ends the kept value.
  brand->OnValueChanged("耐克");
  EXPECT_STREQ("", brand->GetKeptVid());
  // Find returning 0 means the props now begin with the catalogue brand, in the place the kept
  // value had.
  EXPECT_EQ(0, frame->GetPropsString().Find("20000:3271;"));
}

TEST_F(GoodsPropertyTest, Pictures) {
  Watchdog dog;
  for (int online : {1, 0}) {
    host.online = online;
    CGoodsProperty* frame = MakeFrame();
    LoadDress(frame);
    // Gives the first row a price that differs from its neighbours in the picture.
    frame->GetSkuList().SetRowPrice(0, "89.00");
    page.UpdateWindow();
    UiPumpFor(100);
    UiTestSavePng(page.m_hWnd, online ? "goods_property_online" : "goods_property_offline");
    // Removed before the next round, so that the offline frame is not drawn over or under the
    // online one.
    frame->DestroyWindow();
  }
}

}  // namespace
}  // namespace goods_property_test
}  // namespace propgrid_test
