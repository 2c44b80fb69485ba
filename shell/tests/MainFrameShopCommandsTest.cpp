// The shop frame's commands in the main window with a seller account and the fake
// marketplace: clearing the local database, the duplicate search, the custom CSV import, the
// seller pages and the item fission.
#include <algorithm>
#include <fstream>

#include "batch/SearchRepeatgoodsDlg.h"
#include "csvexchange/ImportCSVDlg.h"
#include "itemlists/GoodsReportCtrl.h"
#include "platform/shell/ShellExecute.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PlugLieBianDlg.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/tests/MainFrameServiceFixture.h"

namespace main_frame_shop_commands_test {

using namespace mainframeservicetest;

namespace {

class MainFrameShopCommandsTest : public MainFrameServiceTest {};

TEST_F(MainFrameShopCommandsTest, ClearingAsksThenEmptiesTheTablesAndTheThreeFolders) {
  Watchdog dog;
  Open();
  db.UserExecDML("insert into items(num_iid,title) values(1,'a');");
  db.UserExecDML("insert into local_items(num_iid,title) values(2,'b');");
  for (const char* sub : {"image", "local_image", "tmp_image"}) {
    std::ofstream(AccountPath(sub) + "/1.jpg") << "x";
    fs::create_directories(AccountPath(sub) + "/keep");
    std::ofstream(AccountPath(sub) + "/keep/2.jpg") << "x";
  }
  auto files = [&] {
    int n = 0;
    for (const char* sub : {"image", "local_image", "tmp_image"}) n += fs::exists(AccountPath(sub) + "/1.jpg");
    return n;
  };
  // The local stock tab is shown and read; clearing empties it, so it reads anew when shown.
  goods->ShowView(32859, "库存宝贝");
  CGoodsReportCtrl* local = goods->GetReportCtrl(1);
  ASSERT_EQ(local->IsLoaded(), 1);
  {
    UiTestBoxAnswerer no("clearing_question", "否");
    frame->SendMessage(WM_COMMAND, 33099);
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Texts()[0], "是否确认清除本地数据库中所有宝贝信息？");
  }
  EXPECT_EQ(UserCount("select count(*) from items;") + UserCount("select count(*) from local_items;"), 2);
  EXPECT_EQ(files(), 3);
  EXPECT_EQ(local->IsLoaded(), 1);
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  frame->SendMessage(WM_COMMAND, 33099);
  EXPECT_EQ(UserCount("select count(*) from items;") + UserCount("select count(*) from local_items;"), 0);
  EXPECT_EQ(files(), 0);
  for (const char* sub : {"image", "local_image", "tmp_image"}) EXPECT_TRUE(fs::exists(AccountPath(sub) + "/keep/2.jpg"));
  EXPECT_EQ(local->IsLoaded(), 0);
}

TEST_F(MainFrameShopCommandsTest, ClearingWithoutAnAccountFolderDeletesNoFiles) {
  Watchdog dog;
  app.SetUserDataDir("");
  Open();
  goods->ShowView(32859, "库存宝贝");
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  frame->SendMessage(WM_COMMAND, 33099);  // "/image" and the like are never touched
  EXPECT_EQ(goods->GetReportCtrl(1)->IsLoaded(), 0);
}

TEST_F(MainFrameShopCommandsTest, DuplicateSearchPerKey) {
  Watchdog dog;
  Open();
  // Two items share title, outer id, SKU outer ids, properties and picture; a third shares none.
  db.UserExecDML("insert into items(num_iid,title,outer_id,sku_outer_ids,props,pic_md5) values(1,'t','o','s','p','m');");
  db.UserExecDML("insert into items(num_iid,title,outer_id,sku_outer_ids,props,pic_md5) values(2,'t','o','s','p','m');");
  db.UserExecDML("insert into items(num_iid,title,outer_id,sku_outer_ids,props,pic_md5) values(3,'u','v','w','x','y');");
  struct Case {
    int key;
    const char* field;
    int column;
  };
  const Case cases[] = {{1, "title", 2}, {2, "outer_id", 35}, {3, "sku_outer_ids", 40}, {4, "props", 40}, {5, "pic_md5", 40}};
  CGoodsReportCtrl* report = shop->GetGoodsReport(ITEM_STATE_MULTI);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BOOL checkAll = c.key % 2;
    CShopManageFrame::SetDuplicateKeyHook([checkAll, key = c.key](BOOL& check) {
      check = checkAll;
      return INT_PTR(key);
    });
    report->SetView(0);
    frame->SendMessage(WM_COMMAND, 33079);
    EXPECT_EQ(report->GetView(), ITEM_STATE_MULTI);
    EXPECT_NE(report->GetQuery().Find(CString(c.field) + " in (select " + c.field + " from items group by " + c.field), -1);
    ASSERT_EQ(report->GetColumns()->GetSortOrder()->GetCount(), 1);
    EXPECT_EQ(report->GetColumns()->GetSortOrder()->GetAt(0)->GetItemIndex(), c.column);
    EXPECT_EQ(goods->GetCurrentView(), ITEM_STATE_MULTI);
    EXPECT_EQ(CurrentTabCaption(), "线上重复宝贝查询结果");
    // The query runs as it stands and finds the pair; with "check all" the second is checked.
    EXPECT_EQ(db.UserGetTable(report->GetQuery()).NumRows(), 2);
    ASSERT_TRUE(UiPumpUntil([&] { return report->GetRows()->GetCount() == 2 && !report->GetProgressCtrl()->IsWindowVisible(); }, kEventWaitMs));
    CArray<CGoodsNumIID> checked;
    ASSERT_TRUE(UiPumpUntil([&] { checked.RemoveAll(); return report->GetCheckedItems(checked) == (checkAll ? 1 : 0); }, kEventWaitMs));
  }
  // No duplicates: the view is shown all the same, and empty.
  db.UserExecDML("delete from items where num_iid=2;");
  frame->SendMessage(WM_COMMAND, 33079);
  EXPECT_EQ(goods->GetCurrentView(), ITEM_STATE_MULTI);
  EXPECT_EQ(db.UserGetTable(report->GetQuery()).NumRows(), 0);
  // A dialog closed otherwise changes nothing.
  CShopManageFrame::SetDuplicateKeyHook([](BOOL&) { return INT_PTR(0); });
  goods->ShowView(32859, "库存宝贝");
  frame->SendMessage(WM_COMMAND, 33079);
  EXPECT_EQ(goods->GetCurrentView(), 1);
}

// The real key dialog: its button gives the key and the flag; "取消" and the close box end the
// command with no search, although IDCANCEL is the number of the outer-id key.
TEST_F(MainFrameShopCommandsTest, DuplicateKeyDialogCancelOrCloseSearchesNothing) {
  Watchdog dog;
  Open();
  db.UserExecDML("insert into items(num_iid,title,outer_id) values(1,'a','o'),(2,'b','o');");
  CGoodsReportCtrl* report = shop->GetGoodsReport(ITEM_STATE_MULTI);
  for (int how : {IDCANCEL, int(WM_CLOSE)}) {
    SCOPED_TRACE(how);
    UiSetModalDialogHook([how](CDialog* dialog) {
      if (how == WM_CLOSE)
        dialog->SendMessage(WM_CLOSE);
      else
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    goods->ShowView(32859, "库存宝贝");
    frame->SendMessage(WM_COMMAND, 33079);
    EXPECT_EQ(goods->GetCurrentView(), 1);
    EXPECT_EQ(report->GetQuery().Find("outer_id"), -1);
  }
  UiSetModalDialogHook([](CDialog* dialog) {
    dialog->CheckDlgButton(IDC_REPEAT_CHECK_ALL, BST_UNCHECKED);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPEAT_BY_OUTER_ID, BN_CLICKED), 0);
  });
  frame->SendMessage(WM_COMMAND, 33079);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(goods->GetCurrentView(), ITEM_STATE_MULTI);
  EXPECT_NE(report->GetQuery().Find("outer_id in (select outer_id"), -1);
  ASSERT_TRUE(UiPumpUntil([&] { return report->GetRows()->GetCount() == 2 && !report->GetProgressCtrl()->IsWindowVisible(); }, kEventWaitMs));
  CArray<CGoodsNumIID> checked;
  EXPECT_FALSE(UiPumpUntil([&] {  // the flag was unticked
    checked.RemoveAll();
    return report->GetCheckedItems(checked) != 0;
  }, QuietMs(200)));
}

// The shop's command 33032 opens the custom CSV import; a row of a category whose properties
// are not in the store asks the marketplace for its schema.
TEST_F(MainFrameShopCommandsTest, CustomCsvImportAsksForAnUnreadyCategorysSchema) {
  Watchdog dog;
  WithService();
  app.m_nOnlineLogin = 1;
  RegisterAppCsvExchangeHost(&app);
  Open();
  std::string path = dir_ + "custom.csv";
  std::ofstream(path, std::ios::binary) << "宝贝名称\t宝贝类目\r\n半身裙\t50010\r\n";
  CString caption, log;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* dialog = dynamic_cast<CImportCSVDlg*>(shown);
    if (!dialog) return;
    dialog->GetWindowText(caption);
    dialog->SetDlgItemText(IDC_IMPORTCSV_PATH, path.c_str());
    dialog->LoadCsvFile();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UiPumpUntil([&] { return dialog->GetRunState() == 0; }, kEventWaitMs);
    dialog->GetDlgItemText(IDC_IMPORTCSV_LOG, log);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  frame->SendMessage(WM_COMMAND, 33032);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(caption, CString("导入自定义CSV文件"));
  EXPECT_NE(log.Find("新增一条记录 标题:半身裙"), -1) << log.GetString();
  const char* method = "alibaba.item.publish.schema.distribute.get";
  EXPECT_TRUE(UiPumpUntil([&] { return gateway.CountMethod(method) > 0; }, kEventWaitMs));
  EXPECT_EQ(LastOf(method).Param("cat_id"), "50010");
  RegisterAppCsvExchangeHost(nullptr);
}

TEST_F(MainFrameShopCommandsTest, SellerPagesOpenTheirAddresses) {
  Watchdog dog;
  std::string log = dir_ + "opened.txt", opener = dir_ + "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << log << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  SetShellOpenProgram(opener.c_str());
  app.m_marketplaceHost = "https://market.example";
  app.m_helpAddress = "https://zarvik.example/help";
  Open();
  const std::pair<UINT, const char*> cases[] = {
      {33102, "https://market.example/seller_admin.htm"},
      {33103, "https://market.example"},
      {33105, "https://market.example/auction/goods/goods_on_sale.htm"},
      {33118, "https://market.example/trade/itemlist/list_bought_items.htm"},
      {33088, "https://zarvik.example/help"},
  };
  std::string expected;
  for (const auto& [id, address] : cases) {
    frame->SendMessage(WM_COMMAND, id);
    expected += std::string(address) + "\n";
  }
  auto read = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The opener runs on its own; each call appends one line.
  EXPECT_TRUE(UiPumpUntil([&] {
    std::string text = read();
    return std::count(text.begin(), text.end(), '\n') == 5;
  }, kEventWaitMs));
  std::string got = read();
  for (const auto& [id, address] : cases) EXPECT_NE(got.find(std::string(address) + "\n"), std::string::npos) << id;
  SetShellOpenProgram(nullptr);
}

// The shop frame's 33122 runs the item fission dialog modally.
TEST_F(MainFrameShopCommandsTest, FissionCommandRunsTheFissionDialog) {
  Watchdog dog;
  Open();
  std::string caption;
  UiSetModalDialogHook([&](CDialog* dlg) {
    auto* fission = dynamic_cast<CPlugLieBianDlg*>(dlg);
    if (!fission) return;
    CString text;
    fission->GetWindowText(text);
    caption = text.GetString();
    fission->SendMessage(WM_COMMAND, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, 33122);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(caption, "宝贝裂变");
}

}  // namespace

}  // namespace main_frame_shop_commands_test
