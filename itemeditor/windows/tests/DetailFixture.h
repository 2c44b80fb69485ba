#pragma once
// The item detail window over a scratch program folder: the dress category (连衣裙) in the
// system database, a user database for the items, the marketplace service talking to the fake
// gateway, and fakes of the application behind the item lists', the store's and the editor's
// host interfaces. A window is made standalone (OpenWindow) or docked in an item-list frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/tests/PropGridFixture.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsDetailFrameOperateWnd.h"
#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/web/HtmlBrowse.h"

namespace detailtest {
// Each test file its own copy: the lists' fake application it builds on is file-local too.
namespace {

using V = CGoodsDetailBaseInfoView;
using Bar = CGoodsDetailFrameOperateWnd;

// The application: the lists' and the store's fake, making real detail windows and filling
// the postage list with two templates.
class DetailApp : public liststest::FakeApp {
 public:
  using FakeApp::FakeApp;
  IGoodsDetailPaneWnd* CreateGoodsDetailWindow() override { return new CGoodsDetailFrame; }
  void FillPostageCombo(CComboBox* combo) override {
    for (int i = 0; i < combo->GetCount(); ++i) {
      char* old = reinterpret_cast<char*>(combo->GetItemData(i));
      FreeString(old);
    }
    combo->ResetContent();
    const char* const rows[][2] = {{"5001", "江浙沪包邮"}, {"5002", "偏远地区另计"}};
    for (const auto& row : rows) combo->SetItemData(combo->AddString(row[1]), reinterpret_cast<DWORD_PTR>(CloneString(row[0])));
  }
};

// The editor's host: online or not, the service, and what the window asked of the
// application.
class DetailHost : public IItemEditorHost {
 public:
  int IsOnline() override { return online; }
  CTBService* GetService() const override { return service; }
  int StartNetDataUpdate(const char* numIid) override {
    updates.push_back(numIid);
    return updateResult;
  }
  int PickSellerCats(CWnd*, const RECT&, CString& cids) override {
    if (picked.IsEmpty()) return IDCANCEL;
    cids = picked;
    return IDOK;
  }
  void ShowHtmlPreview(CWnd*, const char* title, const char* html) override {
    previews.push_back(std::string(title) + "|" + html);
  }
  int online = 1;
  CTBService* service = nullptr;
  int updateResult = 0;
  CString picked;
  std::vector<std::string> updates, previews;
};

// A dress as a seller keeps it: the fields the base page shows, set to plausible values.
inline CGoodsInfo Dress(LONGLONG numIid, int itemState) {
  CGoodsInfo g;
  g.num_iid = numIid;
  g.item_state = itemState;
  g.edit_state = 10;
  g.title = "2026春季新款碎花连衣裙女中长款";
  g.nick = "优品女装旗舰店";
  g.type = "fixed";
  g.cid = "50010850";
  g.num = 50;
  g.price = "129.00";
  g.stuff_status = "new";
  g.location_state = "浙江";
  g.location_city = "杭州";
  g.has_showcase = "true";
  g.has_warranty = "true";
  g.has_invoice = "false";
  g.has_discount = "true";
  g.auto_repost = "true";
  g.approve_status = "onsale";
  g.list_time = "2026-03-01 10:00:00";
  g.freight_payer = "buyer";
  g.postage_id = "5002";
  g.post_fee = g.express_fee = g.ems_fee = "0.0";
  g.outer_id = "HZ-2026-031";
  g.props = "20000:3271;20608:102";
  g.desc = "<p>碎花连衣裙，<b>春季新品</b></p>";
  g.sub_stock = 1;
  g.sell_promise = 1;
  g.newprepay = 1;
  g.item_weight = "0.35";
  g.barcode = "6901234567892";
  g.sell_point = "显瘦收腰，碎花清新";
  g.seller_cids = ",12,34,";
  g.sku_num = 0;
  g.detail_url.Format("https://item.example.com/item.htm?id=%lld", static_cast<long long>(numIid));
  return g;
}

// The dress in two colours (红色 and 白色, both in M) at the given SKU prices, 20 and 30 of them.
inline CGoodsInfo DressInTwoColours(LONGLONG numIid, const char* skuPrices) {
  CGoodsInfo g = Dress(numIid, 8192);
  g.props = "20000:3271;1627207:28326;1627207:28320;20509:28315";
  g.sku_num = 2;
  g.sku_properties = "1627207:28326;20509:28315,1627207:28320;20509:28315";
  g.sku_quantities = "20,30";
  g.sku_prices = skuPrices;
  return g;
}

class DetailTest : public propgrid_test::PropGridTest {
 protected:
  void SetUp() override {
    PropGridTest::SetUp();
    ASSERT_EQ(1, db.OpenUserDB((dir_ + "user.db").c_str()));
    std::filesystem::create_directories(dir_ + "pictures/local_image");
    std::filesystem::create_directories(dir_ + "pictures/image");
    app = std::make_unique<DetailApp>(dir_ + "pictures");
    account.dir = dir_ + "pictures";
    SetItemListsHost(app.get());
    SetStoreHost(app.get());
    editor.service = service.get();
    SetItemEditorHost(&editor);
    SeedShopCats();
  }
  void TearDown() override {
    CloseWindow();
    SetItemEditorHost(nullptr);
    SetItemListsHost(nullptr);
    SetServiceHost(nullptr);
    SetStoreHost(&storeHost);
    PropGridTest::TearDown();
  }
  void SeedShopCats() {
    const char* const rows[][2] = {{"12", "连衣裙"}, {"34", "春季新品"}};
    for (const auto& row : rows) {
      CString sql;
      sql.Format("insert into shopcat(cid,parent_cid,name,is_parent) values('%s','0','%s',0);", row[0],
                 Base64EncodeString(row[1]).GetString());
      ASSERT_EQ(1, db.UserExecDML(sql));
    }
    service->LoadShopCats(&db);
  }
  // The window deletes itself with its handle, so only a live handle is touched.
  void CloseWindow() {
    if (window && ::IsWindow(windowHwnd)) window->DestroyWindow();
    window = nullptr;
    windowHwnd = nullptr;
  }
  // A standalone window of 800 x 600 (the bar as asked), its postage list filled.
  CGoodsDetailFrame* OpenWindow(int bar = 1, const CGoodsInfo* item = nullptr) {
    auto* frame = new CGoodsDetailFrame;
    frame->SetShowOperateBar(bar);
    EXPECT_TRUE(frame->Create(nullptr, "商品详细信息", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    window = frame;
    windowHwnd = frame->GetSafeHwnd();
    if (CComboBox* postage = frame->GetPostageTemplateCombo()) app->FillPostageCombo(postage);
    frame->SetItem(item);
    return frame;
  }

 public:
  void Store(CGoodsInfo g) { ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 1); }
  CGoodsInfo Stored(LONGLONG numIid, int itemState) {
    CGoodsInfo g;
    EXPECT_GT(db.GetItem(numIid, itemState, &g), 0) << numIid;
    return g;
  }
  int Count(const char* sql) { return db.UserGetTable(sql).GetIntField(0, 0); }
  // A click on the bar's button (a WM_COMMAND as the button sends it).
  void Command(UINT id) {
    Bar* bar = window->GetOperateBar();
    ASSERT_NE(bar, nullptr);
    CWnd* button = bar->GetButton(id);
    ::SendMessage(bar->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
  }
  V* Form() { return window->GetBaseInfoPage(); }
  CString Text(int id) {
    CString t;
    Form()->GetDlgItemText(id, t);
    return t;
  }
  void SetText(int id, const char* text) { Form()->SetDlgItemText(id, text); }
  BOOL Visible(int id) { return (Form()->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  BOOL Enabled(int id) { return Form()->GetDlgItem(id)->IsWindowEnabled(); }
  CString Status() { return window->GetOperateBar()->GetStatusText(); }
  CGoodsInfo Collect() {
    CGoodsInfo g;
    EXPECT_EQ(1, window->CollectItem(&g));
    return g;
  }
  void SelectTab(int index) {
    window->GetTabCtrl().SetCurSel(index);
    UiPumpFor(30);
  }
  void WritePicture(const std::string& path, const std::string& body = "\xFF\xD8\xFF\xE0jpeg") {
    std::ofstream(path, std::ios::binary) << body;
  }

  std::unique_ptr<DetailApp> app;
  // The account folder the item picture folders lie in, for a test that registers it
  // (SetServiceHost): the service then also keeps what it downloads there.
  liststest::AccountHost account;
  DetailHost editor;
  CGoodsDetailFrame* window = nullptr;
  HWND windowHwnd = nullptr;
};

}  // namespace
}  // namespace detailtest
