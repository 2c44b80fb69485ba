// The item detail window: the base page's codes both ways, the record it assembles from the
// visited pages, the storing commands against the scratch store (save, save as a new local
// item, save and update online), the reload from the fake marketplace, the bar by item state,
// the preview of the edited description, and pictures of the window for review.
#include <signal.h>

#include <functional>

#include "foundation/TimeText.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/net/NetDestinationGuard.h"
#include "schema/ItemParamBuilder.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeUtf8.h"
#include "itemeditor/windows/tests/DetailFixture.h"
#include "tests/support/TestWaits.h"

namespace detailtest {
namespace goods_detail_frame_test {
namespace {

SYSTEMTIME PickerTime(V* form, int id) {
  SYSTEMTIME st{};
  ::SendMessage(form->GetDlgItem(id)->GetSafeHwnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  return st;
}

void SelectCombo(V* form, int id, int index) {
  CComboBox* combo = form->Combo(id);
  combo->SetCurSel(index);
  ::SendMessage(form->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

// Each case loads a changed dress, checks what the page shows, may change a control, and
// checks what the page stores.
TEST_F(DetailTest, BasePageCodesBothWays) {
  Watchdog dog;
  const CString soon = GetFutureTimeString(60);
  struct Case {
    const char* name;
    std::function<void(CGoodsInfo&)> change;
    std::vector<std::pair<int, const char*>> shown;
    std::function<void(DetailTest&)> edit;
    std::function<void(const CGoodsInfo&)> stored;
  } cases[] = {
      {"condition second", [](CGoodsInfo& g) { g.stuff_status = "second"; }, {{V::kCondition, "二手"}}, nullptr,
       [](const CGoodsInfo& g) { EXPECT_EQ(g.stuff_status, CString("second")); }},
      {"condition unused shows as typed text", [](CGoodsInfo& g) { g.stuff_status = "unused"; },
       {{V::kCondition, "闲置"}}, nullptr, [](const CGoodsInfo& g) { EXPECT_EQ(g.stuff_status, CString("unused")); }},
      {"个人闲置 stores unused", nullptr, {}, [](DetailTest& t) { SelectCombo(t.Form(), V::kCondition, 2); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.stuff_status, CString("unused")); }},
      {"auction with increment 0",
       [](CGoodsInfo& g) {
         g.type = "auction";
         g.increment = "0";
       },
       {{V::kBidMode, "拍卖"}, {V::kPriceLabel, "起拍价:"}, {V::kIncrement, ""}},
       [](DetailTest& t) {
         EXPECT_FALSE(t.Form()->IsDlgButtonChecked(V::kIncrementCheck));
         EXPECT_FALSE(t.Enabled(V::kIncrement));
       },
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.type, CString("auction"));
         EXPECT_EQ(g.increment, CString("0"));  // untouched, stored as it was
       }},
      {"auction with increment 5",
       [](CGoodsInfo& g) {
         g.type = "auction";
         g.increment = "5.00";
       },
       {{V::kIncrement, "5.00"}}, [](DetailTest& t) { EXPECT_TRUE(t.Form()->IsDlgButtonChecked(V::kIncrementCheck)); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.increment, CString("5.00")); }},
      {"list time a minute ahead", [&](CGoodsInfo& g) { g.list_time = soon; }, {{V::kPublishMode, "设定时间"}},
       [&](DetailTest& t) {
         SYSTEMTIME d = PickerTime(t.Form(), V::kDate), h = PickerTime(t.Form(), V::kTime);
         CString shown;
         shown.Format("%04d-%02d-%02d %02d:%02d:%02d", d.wYear, d.wMonth, d.wDay, h.wHour, h.wMinute, h.wSecond);
         EXPECT_EQ(shown, soon);
         EXPECT_TRUE(t.Visible(V::kToday));
         EXPECT_TRUE(t.Enabled(V::kToday));
       },
       [&](const CGoodsInfo& g) {
         EXPECT_EQ(g.approve_status, CString("onsale"));
         EXPECT_EQ(g.list_time, soon);
       }},
      {"past list time in stock", [](CGoodsInfo& g) { g.approve_status = "instock"; }, {{V::kPublishMode, "放入仓库"}},
       [](DetailTest& t) { EXPECT_FALSE(t.Visible(V::kDate)); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.approve_status, CString("instock")); }},
      {"past list time on sale", nullptr, {{V::kPublishMode, "立刻上架"}}, nullptr,
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.approve_status, CString("onsale"));
         EXPECT_EQ(g.list_time, CString("2026-03-01 10:00:00"));
       }},
      {"stock counting unset, ordinary shop, untouched", [](CGoodsInfo& g) { g.sub_stock = 0; },
       {{V::kSubStock, "拍下减库存"}}, nullptr, [](const CGoodsInfo& g) { EXPECT_EQ(g.sub_stock, 0); }},
      {"stock counting unset, chosen", [](CGoodsInfo& g) { g.sub_stock = 0; }, {},
       [](DetailTest& t) { SelectCombo(t.Form(), V::kSubStock, 1); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.sub_stock, 2); }},
      {"stock counting at payment", [](CGoodsInfo& g) { g.sub_stock = 2; }, {{V::kSubStock, "付款减库存"}}, nullptr,
       [](const CGoodsInfo& g) { EXPECT_EQ(g.sub_stock, 2); }},
      {"seller pays", [](CGoodsInfo& g) { g.freight_payer = "seller"; }, {}, [](DetailTest& t) {
         EXPECT_FALSE(t.Visible(V::kPostage));
         EXPECT_FALSE(t.Visible(V::kPostFee));
       },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.freight_payer, CString("seller")); }},
      {"postage template", nullptr, {{V::kPostage, "偏远地区另计"}}, [](DetailTest& t) { EXPECT_FALSE(t.Visible(V::kPostFee)); },
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.freight_payer, CString("buyer"));
         EXPECT_EQ(g.postage_id, CString("5002"));
         EXPECT_EQ(g.express_fee, CString("0.0"));
       }},
      {"buyer pays fees",
       [](CGoodsInfo& g) {
         g.postage_id = "0";
         g.post_fee = "10.00";
         g.express_fee = "15.00";
         g.ems_fee = "20.00";
       },
       {{V::kPostFee, "10.00"}, {V::kEmsFee, "20.00"}}, [](DetailTest& t) { EXPECT_FALSE(t.Visible(V::kPostage)); },
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.freight_payer, CString("buyer"));
         EXPECT_EQ(g.postage_id, CString("0"));
         EXPECT_EQ(g.express_fee, CString("15.00"));
       }},
      {"bought abroad in the US",
       [](CGoodsInfo& g) {
         g.global_stock_country = "美国";
         g.global_stock_type = "2";
       },
       {{V::kStockType, "代购"}, {V::kCountry, "美国"}},
       [](DetailTest& t) {
         EXPECT_TRUE(t.Enabled(V::kStockType));
         EXPECT_TRUE(t.Enabled(V::kNewPrepay));
       },
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.global_stock_type, CString("2"));
         EXPECT_EQ(g.global_stock_country, CString("美国"));
       }},
      {"back to domestic",
       [](CGoodsInfo& g) {
         g.global_stock_country = "美国";
         g.global_stock_type = "1";
         g.newprepay = 0;
       },
       {{V::kStockType, "现货"}},
       [](DetailTest& t) {
         SelectCombo(t.Form(), V::kCountry, 0);
         // A domestic item takes the new-prepay default, which the seller cannot change.
         EXPECT_TRUE(t.Form()->IsDlgButtonChecked(V::kNewPrepay));
         EXPECT_FALSE(t.Enabled(V::kNewPrepay));
       },
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.global_stock_type, CString(""));
         EXPECT_EQ(g.global_stock_country, CString(""));
         EXPECT_EQ(g.newprepay, 1);
       }},
      // A domestic item shows and keeps its own value, with the box locked.
      {"domestic, no new prepay", [](CGoodsInfo& g) { g.newprepay = 0; }, {},
       [](DetailTest& t) {
         EXPECT_FALSE(t.Form()->IsDlgButtonChecked(V::kNewPrepay));
         EXPECT_FALSE(t.Enabled(V::kNewPrepay));
         EXPECT_FALSE(t.Enabled(V::kStockType));
       },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.newprepay, 0); }},
      {"domestic, new prepay", [](CGoodsInfo& g) { g.newprepay = 1; }, {},
       [](DetailTest& t) { EXPECT_TRUE(t.Form()->IsDlgButtonChecked(V::kNewPrepay)); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.newprepay, 1); }},
      {"shop categories by name", nullptr, {{V::kSellerCats, "连衣裙,春季新品"}}, nullptr,
       [](const CGoodsInfo& g) { EXPECT_EQ(g.seller_cids, CString(",12,34,")); }},
      {"未选择 empties the shop categories", nullptr, {}, [](DetailTest& t) { SelectCombo(t.Form(), V::kSellerCats, 0); },
       [](const CGoodsInfo& g) { EXPECT_EQ(g.seller_cids, CString("")); }},
  };
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGoodsInfo g = Dress(560000000001LL, 8192);
    if (c.change) c.change(g);
    window->SetItem(&g);
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), CString(text)) << id;
    if (c.edit) c.edit(*this);
    CGoodsInfo out = Collect();
    c.stored(out);
    // What the page does not show stays as loaded.
    EXPECT_EQ(out.props, g.props);
    EXPECT_EQ(out.desc, g.desc);
    EXPECT_EQ(out.title, g.title);
  }
  // A Tmall shop shows stock counted at payment when the item does not say, and stores the
  // item's own value while the seller leaves it.
  app->sellerType = "B";
  CGoodsInfo g = Dress(560000000001LL, 8192);
  g.sub_stock = 0;
  window->SetItem(&g);
  EXPECT_EQ(Text(V::kSubStock), CString("付款减库存"));
  EXPECT_EQ(Collect().sub_stock, 0);
}

// Only visited pages contribute; the SKU lists set quantity and price; short SKU keys drop
// the custom values and SKU ids the key record holds.
TEST_F(DetailTest, CollectedRecordFollowsSkusAndVisitedPages) {
  Watchdog dog;
  struct Case {
    const char* name;
    const char* properties;
    const char* quantities;
    const char* prices;
    int num;
    const char* price;
    const char* cpv;
  } cases[] = {
      {"quantities add up", "1627207:28326;20509:28315,1627207:28338;20509:28315", "3,4", "99.00,89.00", 7, "89.00",
       "1627207:-1:酒红"},
      {"prices all zero", "1627207:28326;20509:28315,1627207:28338;20509:28315", "0,0", "0,0", 50, "0.00",
       "1627207:-1:酒红"},
      {"no SKU prices keep the form's, a short key drops the custom values", "1:2", "", "", 50, "129.00", ""},
  };
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGoodsInfo g = Dress(560000000002LL, 8192);
    g.sku_num = 2;
    g.sku_properties = c.properties;
    g.sku_quantities = c.quantities;
    g.sku_prices = c.prices;
    g.input_custom_cpv = "1627207:-1:酒红";
    g.sku_ids = "4001,4002";
    window->SetItem(&g);
    SetText(V::kTitle, "改过的标题");
    CGoodsInfo out = Collect();
    EXPECT_EQ(out.num, c.num);
    EXPECT_EQ(out.price, CString(c.price));
    EXPECT_EQ(out.input_custom_cpv, CString(c.cpv));
    EXPECT_EQ(out.sku_ids, CString(*c.cpv ? "4001,4002" : ""));
    EXPECT_EQ(out.title, CString("改过的标题"));
    EXPECT_EQ(out.edit_state, 10);
    EXPECT_EQ(out.sku_properties, g.sku_properties);  // the property page was never shown
  }
}

TEST_F(DetailTest, NewItemIsInsertedOnceThenUpdated) {
  Watchdog dog;
  OpenWindow(1, nullptr);
  EXPECT_EQ(window->GetTabCtrl().GetLoadedPages(), kPageAll);
  SetText(V::kTitle, "新款针织开衫");
  SetText(V::kNum, "12");
  Command(Bar::kSave);
  EXPECT_EQ(Status(), CString("新增宝贝保存成功"));
  const LONGLONG number = window->GetKeyInfo().num_iid.GetValue();
  ASSERT_EQ(number, 7001);
  CGoodsInfo first = Stored(number, 1);
  EXPECT_EQ(first.title, CString("新款针织开衫"));
  EXPECT_EQ(first.num, 12);
  EXPECT_EQ(first.edit_state, 9);
  EXPECT_EQ(first.freight_payer, CString("buyer"));
  EXPECT_EQ(first.postage_id, CString("0"));
  Command(Bar::kSave);
  EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
  EXPECT_EQ(Count("select count(*) from local_items;"), 1);
  EXPECT_EQ(Stored(number, 1).edit_state, 8);
}

// A quantity that is no number is refused with the platform's box and nothing is stored.
TEST_F(DetailTest, RefusedQuantityStoresNothing) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000003LL, 1);
  Store(g);
  OpenWindow(1, &g);
  SetText(V::kTitle, "半读的标题");
  SetText(V::kNum, "五十");
  {
    UiTestBoxAnswerer boxes("detail_bad_quantity", "确定");
    Command(Bar::kSave);
    EXPECT_EQ(boxes.Texts().size(), 1u);
  }
  EXPECT_EQ(Status(), CString(""));
  EXPECT_EQ(Stored(560000000003LL, 1).title, g.title);
}

TEST_F(DetailTest, SaveAsNewMakesALocalItemThatLaterSavesUpdate) {
  Watchdog dog;
  SetServiceHost(&account);
  struct Case {
    const char* sellerType;
    bool withPicture;
    const char* sourceType;
  } cases[] = {{"C", true, "淘宝"}, {"B", false, "天猫"}};
  LONGLONG source = 560000000010LL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceType);
    app->sellerType = c.sellerType;
    CGoodsInfo g = Dress(++source, 8192);
    g.pic_path = "https://img.example.com/dress.jpg";
    Store(g);
    if (c.withPicture) WritePicture(app->MakePicturePathByNumIid(8192, source).GetString());
    OpenWindow(1, &g);
    ASSERT_TRUE(window->GetOperateBar()->GetButton(Bar::kUpdateOnline)->IsWindowVisible());
    SetText(V::kPrice, "99.50");
    Command(Bar::kSaveAsNew);
    EXPECT_EQ(Status(), CString("另存为新宝贝成功,请到本地库存查看"));
    const LONGLONG copy = window->GetKeyInfo().num_iid.GetValue();
    CGoodsInfo stored = Stored(copy, 1);
    EXPECT_EQ(stored.edit_state, 9);
    EXPECT_EQ(stored.img_num, 0);
    EXPECT_EQ(stored.price, CString("99.50"));
    CString picture = app->MakePicturePathByNumIid(1, copy);
    EXPECT_EQ(stored.picfilepath, c.withPicture ? picture : CString(""));
    EXPECT_EQ(std::filesystem::exists(picture.GetString()), c.withPicture);
    std::string copies = std::to_string(source) + ">" + std::to_string(copy) + ":8192>1";
    EXPECT_EQ(app->pictureCopies.back(), copies);
    EXPECT_EQ(app->propCopies.back(), copies);
    CItemSourceInfo row;
    ASSERT_GT(db.GetItemSource(std::to_string(copy).c_str(), &row), 0);
    EXPECT_EQ(row.item_id, CString(std::to_string(source).c_str()));
    EXPECT_EQ(row.item_lowest_price, 9950);
    EXPECT_EQ(row.item_highest_price, 9950);
    EXPECT_EQ(row.type, CString(c.sourceType));
    EXPECT_EQ(row.item_url, CString(("https://item.example.com/item.htm?id=" + std::to_string(source)).c_str()));
    // The window now holds the local copy: no online buttons, and a save updates the copy.
    EXPECT_FALSE(window->GetOperateBar()->GetButton(Bar::kUpdateOnline)->IsWindowVisible());
    SetText(V::kTitle, "副本的新标题");
    Command(Bar::kSave);
    EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
    EXPECT_EQ(Stored(copy, 1).title, CString("副本的新标题"));
    EXPECT_EQ(Stored(copy, 1).edit_state, 8);
    EXPECT_EQ(Stored(source, 8192).title, g.title);
    CloseWindow();
  }
}

// Saving as a new item copies the main picture only when the account's picture folders vouch
// for it: a picture elsewhere (a record stored before the rule) or a link among the pictures
// keeps its path, so the upload still asks, and nothing of it lands in local_image/.
TEST_F(DetailTest, SaveAsNewCopiesNoPictureTheFoldersDoNotVouchFor) {
  Watchdog dog;
  SetServiceHost(&account);
  std::filesystem::create_directories(dir_ + "private");
  const std::string elsewhere = dir_ + "private/id.jpg";
  WritePicture(elsewhere);
  const std::string link = dir_ + "pictures/image/link.jpg";
  std::filesystem::create_symlink(elsewhere, link);
  LONGLONG source = 560000000090LL;
  for (const std::string& named : {elsewhere, link}) {
    SCOPED_TRACE(named);
    CGoodsInfo g = Dress(++source, 8192);
    g.picfilepath = named.c_str();
    Store(g);
    OpenWindow(1, &g);
    Command(Bar::kSaveAsNew);
    const LONGLONG copy = window->GetKeyInfo().num_iid.GetValue();
    EXPECT_EQ(Stored(copy, 1).picfilepath, CString(named.c_str()));
    EXPECT_FALSE(std::filesystem::exists(app->MakePicturePathByNumIid(1, copy).GetString()));
    CloseWindow();
  }
}

TEST_F(DetailTest, UpdateOnlineStoresThenQueues) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000020LL, 8192);
  Store(g);
  OpenWindow(1, &g);
  SetText(V::kTitle, "同步的标题");
  Command(Bar::kUpdateOnline);
  EXPECT_EQ(Status(), CString("修改淘宝网上宝贝信息成功"));
  ASSERT_EQ(editor.updates, std::vector<std::string>{"560000000020"});
  EXPECT_EQ(Stored(560000000020LL, 8192).title, CString("同步的标题"));
  EXPECT_EQ(Stored(560000000020LL, 8192).edit_state, 8);
  editor.updateResult = -1;
  {
    UiTestBoxAnswerer boxes("detail_update_failed", "确定");
    Command(Bar::kUpdateOnline);
    ASSERT_EQ(boxes.Titles().size(), 1u);
    EXPECT_EQ(boxes.Titles()[0], "同步到网络错误");
  }
  EXPECT_EQ(Status(), CString("修改淘宝网上宝贝信息失败"));
  // A new local item is only stored.
  window->SetItem(nullptr);
  SetText(V::kTitle, "本地新品");
  Command(Bar::kUpdateOnline);
  EXPECT_EQ(editor.updates.size(), 2u);
  EXPECT_EQ(Count("select count(*) from local_items;"), 1);
}

TEST_F(DetailTest, BarFollowsItemStateAndLogin) {
  Watchdog dog;
  struct Case {
    int itemState;
    bool online;
  } cases[] = {{1, false}, {16, true}, {0x4000, true}, {0x8000, false}};
  OpenWindow();
  for (const Case& c : cases) {
    CGoodsInfo g = Dress(560000000030LL, c.itemState);
    window->SetItem(&g);
    EXPECT_EQ(window->GetOperateBar()->GetButton(Bar::kUpdateOnline)->IsWindowVisible() != 0, c.online) << c.itemState;
    EXPECT_EQ(window->GetOperateBar()->GetButton(Bar::kReload)->IsWindowVisible() != 0, c.online) << c.itemState;
  }
  UiPumpFor(100);
  UiTestSavePng(window->GetSafeHwnd(), "detail_bar_online");
  CloseWindow();
  editor.online = 0;
  OpenWindow();
  CGoodsInfo g = Dress(560000000030LL, 16);
  window->SetItem(&g);
  EXPECT_EQ(window->GetOperateBar()->GetButton(Bar::kUpdateOnline), nullptr);
  EXPECT_EQ(window->GetOperateBar()->GetButton(Bar::kReload), nullptr);
  UiPumpFor(100);
  UiTestSavePng(window->GetSafeHwnd(), "detail_bar_offline");
}

TEST_F(DetailTest, PreviewShowsTheEditedDescription) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000040LL, 8192);
  OpenWindow(1, &g);
  SelectTab(kTabDescription);
  window->GetDescriptionPage()->InsertHtml("<p>改过的描述</p>");
  SelectTab(kTabPreview);
  CMyHtmlView* view = window->GetPreviewPage()->GetView();
  ASSERT_TRUE(UiPumpUntil([&] { return view->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  EXPECT_NE(view->GetDocumentHtml().Find("改过的描述"), -1);
  EXPECT_EQ(Collect().desc.Find("改过的描述") >= 0, true);
}

// The design view's renderer dies (as when the system runs short of memory): the description
// comes back as it was set, and the seller is told in the status line and a box that what he
// changed since is gone.
TEST_F(DetailTest, ALostEditorRendererIsToldToTheSeller) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000041LL, 8192);
  OpenWindow(1, &g);
  SelectTab(kTabDescription);
  CHtmlEditFrame* editor = window->GetDescriptionPage();
  editor->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);
  CString shown;
  ASSERT_TRUE(UiPumpUntil([&] { return editor->ReadHtml(shown) == TRUE; }, kEventWaitMs));
  UiTestBoxAnswerer boxes("detail_editor_reloaded", "确定");
  ASSERT_LT(0, editor->GetDesignView()->RendererProcessIdForTest());
  ASSERT_EQ(0, kill(editor->GetDesignView()->RendererProcessIdForTest(), SIGKILL));
  ASSERT_TRUE(UiPumpUntil([&] { return boxes.Texts().size() == 1; }, kEventWaitMs));
  EXPECT_NE(std::string::npos, boxes.Texts()[0].find("修改已丢失")) << boxes.Texts()[0];
  EXPECT_EQ(Status(), CString("编辑器出错，描述已重新载入"));
}

// The marketplace's error text is shown as text; links open web addresses only.
TEST_F(DetailTest, ErrorTextAndLinks) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000050LL, 8192);
  g.errormemo = "<img src=x onerror=alert(1)>标题含违禁词";
  g.detail_url = "file:///etc/passwd";
  OpenWindow(1, &g);
  EXPECT_TRUE(Visible(V::kErrorText));
  ::SendMessage(Form()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(V::kErrorDetail, BN_CLICKED), 0);
  ASSERT_EQ(editor.previews.size(), 1u);
  EXPECT_EQ(editor.previews[0], "错误详情|&lt;img src=x onerror=alert(1)&gt;标题含违禁词");
  EXPECT_FALSE(Visible(V::kDetailLink));
  EXPECT_TRUE(Visible(V::kEditLink));
  EXPECT_EQ(Form()->GetEditLink().GetURL(), CString("https://upload.example.com/sell/publish.htm?itemId=560000000050"));
  g.item_state = 1;
  window->SetItem(&g);
  EXPECT_FALSE(Visible(V::kEditLink));
  // The box follows the items shown, with or without an error, kept where it stays the same.
  auto errorText = [&] {
    CString text;
    Form()->GetDlgItemText(V::kErrorText, text);
    return text;
  };
  for (const char* memo : {"", "", "标题含违禁词", "标题含违禁词", "", "图片过大"}) {
    SCOPED_TRACE(memo);
    g.errormemo = memo;
    window->SetItem(&g);
    EXPECT_EQ(errorText(), CString(memo));
    EXPECT_EQ(Visible(V::kErrorText), *memo != '\0');
  }
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// Reloading reads the item from the fake marketplace: a new main picture is downloaded into
// the local pictures, the same one keeps the item's own file, an error changes nothing; the
// store is not written until the seller saves.
TEST_F(DetailTest, ReloadShowsTheMarketplaceVersion) {
  Watchdog dog;
  fakes::FakeItemWalks walks;
  fakes::AddItemWalkMethods(gateway, walks);
  walks.Add(2, 560000000060LL, "2026-02-01 10:00:00", false);
  const std::string jpeg = "\xFF\xD8\xFF\xE0 new main picture";
  gateway.SetResource("/pic/new.jpg", 200, "image/jpeg", jpeg);
  walks.items[0].title = fakes::U8(u8"网上改过的连衣裙");
  walks.items[0].picUrl = gateway.BaseUrl() + "/pic/new.jpg";
  walks.items[1].picUrl = "https://img.example.com/same.jpg";
  // An item's picture is fetched as an outside address; the fake serves it on loopback.
  struct LoopbackOpen {
    LoopbackOpen() { SetOutsideFetchesMayUseLoopback(true); }
    ~LoopbackOpen() { SetOutsideFetchesMayUseLoopback(false); }
  } loopback;
  struct Case {
    LONGLONG numIid;
    const char* oldPicture;
    const char* title;
    int downloaded;  // 1 new file, 0 the item's own, -1 nothing changed
  } cases[] = {{560000000060LL, "https://img.example.com/old.jpg", "网上改过的连衣裙", 1},
               {560000000061LL, "https://img.example.com/same.jpg", nullptr, 0},
               {560000000099LL, "https://img.example.com/x.jpg", nullptr, -1}};
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numIid);
    CGoodsInfo g = Dress(c.numIid, 8192);
    g.pic_path = c.oldPicture;
    g.pic_md5 = "0123456789abcdef0123456789abcdef";
    Store(g);
    window->SetItem(&g);
    window->GetOperateBar()->SetStatusText("之前的状态");
    Command(Bar::kReload);
    CGoodsInfo shown = Collect();
    if (c.downloaded < 0) {
      EXPECT_EQ(Status(), CString("之前的状态"));
      EXPECT_EQ(shown.pic_md5, g.pic_md5);
      continue;
    }
    EXPECT_EQ(Status(), CString(""));
    if (c.title) {
      EXPECT_EQ(Text(V::kTitle), CString(c.title));
    }
    EXPECT_EQ(shown.edit_state, 10);
    EXPECT_EQ(shown.item_state, 8192);
    if (c.downloaded) {
      CString file = app->MakePicturePathByNumIid(2, c.numIid);
      EXPECT_EQ(shown.picfilepath, file);
      std::ifstream in(file.GetString(), std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), jpeg);
    } else {
      EXPECT_EQ(shown.picfilepath, app->MakePicturePathByNumIid(8192, c.numIid));
      EXPECT_EQ(shown.pic_md5, CString(""));
    }
    EXPECT_EQ(Stored(c.numIid, 8192).title, g.title);
  }
  // A picture the marketplace no longer serves is not named.
  gateway.SetResource("/pic/new.jpg", 404, "text/plain", "gone");
  std::filesystem::remove(app->MakePicturePathByNumIid(2, 560000000060LL).GetString());
  CGoodsInfo g = Dress(560000000060LL, 8192);
  window->SetItem(&g);
  Command(Bar::kReload);
  EXPECT_EQ(Collect().picfilepath, CString(""));
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// The stored property names take the sale aliases and follow the edited properties, so the
// column keeps its pid:vid:pname:vname form.
TEST_F(DetailTest, PropertyNamesMergeTheAliases) {
  Watchdog dog;
  struct Case {
    const char* name;
    const char* props;
    const char* stored;
    const char* aliases;
    const char* inputPids;
    const char* inputStr;
    const char* merged;
  } cases[] = {
      {"an alias renames the value", "20000:3271;1627207:28326", "20000:3271:品牌:耐克;1627207:28326:颜色分类:红色",
       "1627207:28326:酒红", "", "", "20000:3271:品牌:耐克;1627207:28326:颜色分类:酒红"},
      {"a new value is named from the catalogue, a dropped one goes", "20000:3272;20608:102",
       "20000:3271:品牌:耐克", "", "", "", "20000:3272:品牌:阿迪达斯;20608:102:风格:甜美"},
      {"a typed value keeps its entry with the new text", "20000:3271", "20000:3271:品牌:耐克;13021751:77:货号:A1", "",
       "13021751", "B2", "20000:3271:品牌:耐克;13021751:77:货号:B2"},
      {"nothing stored and no alias stays empty", "20000:3271", "", "", "", "", ""},
      {"an alias with nothing stored names every pair", "1627207:28326", "", "1627207:28326:酒红", "", "",
       "1627207:28326:颜色分类:酒红"},
  };
  for (const Case& c : cases) {
    CGoodsInfo g;
    g.cid = "50010850";
    g.props = c.props;
    g.reply_property_alias = c.aliases;
    g.input_pids = c.inputPids;
    g.input_str = c.inputStr;
    EXPECT_EQ(MergePropertyAliases(g, c.stored), CString(c.merged)) << c.name;
  }
}

TEST_F(DetailTest, SaleAliasSurvivesReopeningAndReachesTheItemXml) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000070LL, 8192);
  g.props = "20000:3271;1627207:28326;20509:28315";
  g.property_alias = "20000:3271:品牌:耐克;1627207:28326:颜色分类:红色;20509:28315:尺码:M";
  g.reply_property_alias = "1627207:28326:酒红";
  g.sku_num = 1;
  g.sku_properties = "1627207:28326;20509:28315";
  g.sku_quantities = "5";
  g.sku_prices = "129.00";
  Store(g);
  OpenWindow(1, &g);
  SelectTab(kTabProperties);
  CGoodsInfo out = Collect();
  const CString merged = "20000:3271:品牌:耐克;1627207:28326:颜色分类:酒红;20509:28315:尺码:M";
  EXPECT_EQ(out.property_alias, merged);
  Command(Bar::kSave);
  EXPECT_EQ(Stored(560000000070LL, 8192).property_alias, merged);
  window->ShowItem(560000000070LL, 8192);  // from the store: no reply aliases any more
  CGoodsInfo again = Collect();
  EXPECT_EQ(again.property_alias, merged);
  // The item-parameter XML names the value by its alias, under its own vid.
  CString xml;
  BuildItemParamXml(xml, 0xFFFFFFFF, &again);
  EXPECT_NE(xml.Find("<value inputValue=\"酒红\">28326</value>"), -1) << xml.GetString();
  EXPECT_EQ(xml.Find("inputValue=\"红色\""), -1);
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// The base page's three buttons push its price and quantity into the SKU table of the
// property page (showing it first) and take the table's total back.
// An item with SKU prices is stored at the lowest of them: its price box takes no typing
// and says why; one without (or a new item) takes a price.
TEST_F(DetailTest, APriceThatFollowsTheSkusIsReadOnlyAndSaysWhy) {
  Watchdog dog;
  struct Case {
    const char* name;
    const char* skuPrices;  // nullptr: a new item
    bool follows;
  } cases[] = {{"SKU prices", "129.00,139.00", true}, {"no SKUs", "", false},
               {"SKU prices again", "99.00,89.00", true}, {"a new item", nullptr, false},
               // The save stores their lowest, 0.00, here too: the box says so rather than
               // take a price the save would replace.
               {"SKUs priced 0", "0,0", true}};
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGoodsInfo g = Dress(560000000090LL, 8192);
    g.sku_num = c.skuPrices && *c.skuPrices ? 2 : 0;
    g.sku_properties = g.sku_num ? "1627207:28326;20509:28315,1627207:28320;20509:28315" : "";
    g.sku_prices = c.skuPrices ? c.skuPrices : "";
    window->SetItem(c.skuPrices ? &g : nullptr);
    EXPECT_EQ((Form()->GetDlgItem(V::kPrice)->GetStyle() & ES_READONLY) != 0, c.follows);
    EXPECT_EQ(Visible(V::kPriceFollowsSkus) != 0, c.follows);
  }
  EXPECT_EQ(Text(V::kPriceFollowsSkus), CString("价格随属性最低价"));
  // An auction's increment takes the place of the reason.
  CGoodsInfo g = Dress(560000000091LL, 8192);
  g.sku_prices = "99.00";
  window->SetItem(&g);
  ASSERT_TRUE(Visible(V::kPriceFollowsSkus));
  CComboBox* mode = Form()->Combo(V::kBidMode);
  mode->SelectString(-1, "拍卖");
  ::SendMessage(Form()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(V::kBidMode, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(mode->GetSafeHwnd()));
  EXPECT_FALSE(Visible(V::kPriceFollowsSkus));
  EXPECT_TRUE(Visible(V::kIncrement));
  UiPumpFor(50);
}

TEST_F(DetailTest, BasePagePushesPriceAndQuantityIntoTheSkus) {
  Watchdog dog;
  CGoodsInfo g = DressInTwoColours(560000000080LL, "129.00,139.00");
  OpenWindow(1, &g);
  auto click = [&](int id) {
    ::SendMessage(Form()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    UiPumpFor(30);
  };
  SetText(V::kPrice, "88.00");
  click(V::kSyncSkuPrices);
  EXPECT_EQ(window->GetTabCtrl().GetCurSel(), kTabProperties);
  CGoodsInfo out = Collect();
  EXPECT_EQ(out.sku_prices, CString("88.00,88.00"));
  EXPECT_EQ(out.price, CString("88.00"));
  SetText(V::kNum, "6");
  click(V::kSyncSkuQuantities);
  EXPECT_EQ(Text(V::kNum), CString("12"));
  SetText(V::kNum, "9");
  click(V::kDivideSkuQuantities);
  out = Collect();
  EXPECT_EQ(CString(std::to_string(SumCommaList(out.sku_quantities)).c_str()), Text(V::kNum));
  EXPECT_EQ(out.num, SumCommaList(out.sku_quantities));
}

}  // namespace
}  // namespace goods_detail_frame_test
}  // namespace detailtest

namespace detailtest {
namespace {

// A dress with six SKUs, four of them in a colour (米白) or a size (XXL) the category's
// catalogue does not list, and a brand (Zara) it does not list either: opened, one quantity
// changed, saved, every SKU and the brand are stored. A key the table cannot place at all
// stops the save, and the box names it.
TEST_F(DetailTest, SavingKeepsTheSkusAndBrandTheCatalogueDoesNotList) {
  Watchdog dog;
  auto key = [](const char* colour, const char* size) { return CString("1627207:") + colour + ";20509:" + size; };
  const CString keys = key("4266701", "28314") + "," + key("4266701", "28315") + "," + key("4266701", "3727387") + "," +
                       key("28338", "28314") + "," + key("28338", "28315") + "," + key("28338", "3727387");
  CGoodsInfo g = Dress(560000000090LL, 8192);
  g.title = "加厚碎花雪纺连衣裙 26号";
  g.props = "20000:3275069;20608:102;1627207:4266701;1627207:28338;20509:28314;20509:28315;20509:3727387";
  g.property_alias =
      "20000:3275069:品牌:Zara;20608:102:风格:甜美;1627207:4266701:颜色分类:米白;1627207:28338:颜色分类:深蓝;"
      "20509:28314:尺码:S;20509:28315:尺码:M;20509:3727387:尺码:XXL";
  g.brand = "Zara";
  g.sku_num = 6;
  g.sku_properties = keys;
  g.sku_quantities = "4,6,2,8,10,3";
  g.sku_prices = "159.00,159.00,169.00,159.00,159.00,169.00";
  g.sku_outer_ids = "SH26-W-S,SH26-W-M,SH26-W-XXL,SH26-B-S,SH26-B-M,SH26-B-XXL";
  Store(g);
  OpenWindow(1, &g);
  SelectTab(kTabProperties);
  CGoodsProperty* page = window->GetPropertyPage();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(6, page->GetSkuList().GetItemCount());
  UiPumpFor(100);
  UiTestSavePng(windowHwnd, "detail_outside_catalogue");
  page->GetSkuList().SetRowQuantity(4, "9");
  Command(Bar::kSave);
  EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
  CGoodsInfo stored = Stored(560000000090LL, 8192);
  EXPECT_EQ(stored.sku_num, 6);
  EXPECT_EQ(stored.sku_properties, keys);
  EXPECT_EQ(stored.sku_quantities, CString("4,6,2,8,9,3"));
  EXPECT_EQ(stored.sku_prices, g.sku_prices);
  EXPECT_EQ(stored.sku_outer_ids, g.sku_outer_ids);
  EXPECT_EQ(stored.num, 32);
  // The properties were not touched: stored as they were.
  EXPECT_EQ(stored.props, g.props);
  EXPECT_EQ(stored.brand, CString("Zara"));
  EXPECT_EQ(stored.property_alias, g.property_alias);

  CGoodsInfo broken = g;
  broken.num_iid = 560000000091LL;
  broken.sku_num = 2;
  broken.sku_properties = key("28338", "28314") + ",1627207";
  broken.sku_quantities = "1,2";
  Store(broken);
  window->SetItem(&broken);
  SelectTab(kTabBaseInfo);
  SelectTab(kTabProperties);
  page->GetSkuList().SetRowQuantity(0, "7");
  {
    UiTestBoxAnswerer boxes("detail_unplaced_sku", "确定");
    Command(Bar::kSave);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("\r\n1627207"), std::string::npos) << boxes.Texts()[0];
  }
  EXPECT_EQ(Stored(560000000091LL, 8192).sku_quantities, CString("1,2"));
}

}  // namespace
}  // namespace detailtest

// The detail window's bar: the save's message stands beside the layout buttons and the
// storing buttons, over none of them, at the widths the window is used at, with the online
// buttons shown (an item on the marketplace) or not (a local one). A picture of the bar after a
// save.
namespace detailtest {
namespace operate_bar_layout_test {
namespace {

CRect RectIn(CWnd& bar, UINT id) {
  CRect r;
  if (CWnd* w = bar.GetDlgItem(int(id))) {
    w->GetWindowRect(&r);
    bar.ScreenToClient(&r);
  }
  return r;
}

class OperateBarLayoutTest : public DetailTest {};

TEST_F(OperateBarLayoutTest, TheSavesMessageCoversNoButton) {
  Watchdog dog;
  const CGoodsInfo online = Dress(560000000300LL, 8192), local = Dress(300, 1);
  Store(online);
  Store(local);
  CGoodsDetailFrame* frame = OpenWindow(1, &online);
  Bar* bar = frame->GetOperateBar();
  ASSERT_NE(bar, nullptr);
  for (const CGoodsInfo* item : {&online, &local}) {
    frame->SetItem(item);
    for (int width : {1600, 1024, 900}) {
      SCOPED_TRACE(width);
      SCOPED_TRACE(item->item_state);
      frame->MoveWindow(0, 0, width, 600);
      CRect status = RectIn(*bar, Bar::kStatus);
      EXPECT_GE(status.left, RectIn(*bar, Bar::kDock).right);
      EXPECT_GT(status.Width(), 0);
      for (UINT id : {Bar::kSave, Bar::kSaveAsNew, Bar::kUpdateOnline, Bar::kReload, Bar::kCenter, Bar::kFullScreen,
                      Bar::kDock}) {
        CWnd* button = bar->GetDlgItem(int(id));
        if (!button || !(button->GetStyle() & WS_VISIBLE)) continue;
        CRect other = RectIn(*bar, id);
        EXPECT_TRUE(status.right <= other.left || other.right <= status.left) << id;
      }
    }
  }
  // At a docked window's width the whole message shows.
  frame->SetItem(&online);
  frame->MoveWindow(0, 0, 1024, 600);
  bar->SetStatusText("修改淘宝网上宝贝信息成功");
  EXPECT_EQ(RectIn(*bar, Bar::kStatus).Width(), 200);
  UiTestSavePng(bar->m_hWnd, "detail_operate_bar_saved");
}

// A narrow bar (the docked pane beside a widened navigation pane): the storing buttons share
// the room right of the layout buttons, and no button covers another.
TEST_F(OperateBarLayoutTest, ANarrowBarKeepsEveryButtonClearOfTheOthers) {
  Watchdog dog;
  const CGoodsInfo online = Dress(560000000301LL, 8192);
  Store(online);
  CGoodsDetailFrame* frame = OpenWindow(1, &online);
  Bar* bar = frame->GetOperateBar();
  ASSERT_NE(bar, nullptr);
  const UINT ids[] = {Bar::kSave, Bar::kSaveAsNew, Bar::kUpdateOnline, Bar::kReload,
                      Bar::kCenter, Bar::kFullScreen, Bar::kDock};
  for (int width : {760, 640, 520}) {
    SCOPED_TRACE(width);
    frame->MoveWindow(0, 0, width, 600);
    CRect client;
    bar->GetClientRect(&client);
    for (UINT a : ids) {
      CRect ra = RectIn(*bar, a);
      EXPECT_GT(ra.Width(), 0) << a;
      EXPECT_LE(ra.right, client.right) << a;
      for (UINT b : ids) {
        if (a >= b) continue;
        CRect rb = RectIn(*bar, b);
        bool apart = ra.right <= rb.left || rb.right <= ra.left || ra.bottom <= rb.top || rb.bottom <= ra.top;
        EXPECT_TRUE(apart) << a << " over " << b;
      }
    }
    if (width == 640) UiTestSavePng(bar->m_hWnd, "detail_operate_bar_narrow");
  }
}

}  // namespace
}  // namespace operate_bar_layout_test
}  // namespace detailtest

// The price box follows the SKU table as the seller changes it, not only when an item is shown:
// while the SKUs have prices it shows their lowest and takes no typing (the save stores that
// lowest); without them it is his again and the save keeps what it shows. A first SKU starts
// at the price of the item it is added to, whichever item the window showed before.
namespace detailtest {
namespace sku_price_box_test {
namespace {

class SkuPriceBoxTest : public DetailTest {
 protected:
  BOOL BoxReadOnly() { return (Form()->GetDlgItem(V::kPrice)->GetStyle() & ES_READONLY) != 0; }
  // The sale grid's check box of a value, as the seller clicks it.
  void Toggle(const char* pid, const char* vid) {
    CGoodsSalePropGridItem* property = window->GetPropertyPage()->GetSaleGrid().FindProperty(pid);
    CSalePropGridItemCheckBox* value = property ? property->FindValue(vid) : nullptr;
    ASSERT_NE(value, nullptr) << pid << ":" << vid;
    value->m_checked = !value->m_checked;
    property->OnValueChecked(value);
  }
  void ExpectBox(const char* step, BOOL readOnly, const char* price) {
    SCOPED_TRACE(step);
    EXPECT_EQ(BoxReadOnly(), readOnly);
    EXPECT_EQ(Visible(V::kPriceFollowsSkus), readOnly);
    EXPECT_EQ(Text(V::kPrice), CString(price));
  }
};

TEST_F(SkuPriceBoxTest, AddingTheFirstSkuHandsThePriceToTheSkus) {
  Watchdog dog;
  CGoodsInfo withSkus = Dress(560000000092LL, 8192);
  withSkus.props = "20000:3271;1627207:28326;20509:28315";
  withSkus.sku_num = 1;
  withSkus.sku_properties = "1627207:28326;20509:28315";
  withSkus.sku_quantities = "20";
  withSkus.sku_prices = "112.03";
  CGoodsInfo plain = Dress(560000000093LL, 8192);
  plain.price = "118.29";
  Store(plain);
  OpenWindow(1, &withSkus);
  SelectTab(kTabProperties);
  window->SetItem(&plain);
  SelectTab(kTabProperties);
  SelectTab(kTabBaseInfo);
  ExpectBox("an item without SKUs", FALSE, "118.29");
  SelectTab(kTabProperties);
  window->GetPropertyPage()->GetSaleGrid().SelectSaleValue("1627207:28326");
  window->GetPropertyPage()->GetSaleGrid().SelectSaleValue("20509:28315");
  CGoodsSaleList& table = window->GetPropertyPage()->GetSkuList();
  ASSERT_EQ(table.GetItemCount(), 1);
  EXPECT_EQ(table.GetItemText(0, table.GetPriceColumn()), CString("118.29")) << "the item shown before";
  ExpectBox("the first SKU added", TRUE, "118.29");
  table.SetRowPrice(0, "99.50");
  ExpectBox("its price lowered", TRUE, "99.50");
  // The table goes on changing while the base page is shown.
  SelectTab(kTabBaseInfo);
  Toggle("1627207", "28320");
  table.SetRowPrice(table.FindRowByKey("1627207:28320;20509:28315"), "88.00");
  ExpectBox("a second colour, cheaper", TRUE, "88.00");
  CGoodsInfo out = Collect();
  EXPECT_EQ(out.sku_prices, CString("99.50,88.00"));
  EXPECT_EQ(out.price, CString("88.00"));
  Command(Bar::kSave);
  EXPECT_EQ(Stored(560000000093LL, 8192).price, CString("88.00"));
  ExpectBox("as stored", TRUE, "88.00");
}

// Taking the SKUs away gives the box back with the price it shows, and that is what is
// stored: the lowest SKU price, though the record's own price was another.
TEST_F(SkuPriceBoxTest, RemovingTheLastSkuGivesTheBoxBackWithWhatItShows) {
  Watchdog dog;
  CGoodsInfo g = DressInTwoColours(560000000094LL, "112.03,98.50");
  g.price = "120.00";
  Store(g);
  OpenWindow(1, &g);
  ExpectBox("shown", TRUE, "98.50");
  SelectTab(kTabProperties);
  Toggle("1627207", "28326");
  SelectTab(kTabBaseInfo);
  ExpectBox("one SKU left", TRUE, "98.50");
  Toggle("1627207", "28320");
  ExpectBox("none left", FALSE, "98.50");
  EXPECT_EQ(Collect().price, CString("98.50"));
  Command(Bar::kSave);
  CGoodsInfo stored = Stored(560000000094LL, 8192);
  EXPECT_EQ(stored.price, CString("98.50"));
  EXPECT_EQ(stored.sku_properties, CString(""));
  ExpectBox("as stored", FALSE, "98.50");
  // His own price from now on.
  SetText(V::kPrice, "95.00");
  Command(Bar::kSave);
  EXPECT_EQ(Stored(560000000094LL, 8192).price, CString("95.00"));
}

}  // namespace
}  // namespace sku_price_box_test
}  // namespace detailtest
