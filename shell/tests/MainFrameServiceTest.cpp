// The main window with a seller account and the fake marketplace: the start-up jobs, exit
// while transfers are in flight, the rotating notices, the service restart, clearing the local
// database, the duplicate search and the seller pages.
#include "service/tests/AccountFixture.h"


#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <tuple>

#include "platform/shell/ShellExecute.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinApp.h"
#include "publishing/PlugLieBianDlg.h"
#include "shell/AppAutoServicesHost.h"
#include "csvexchange/ImportCSVDlg.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "service/ServiceMessages.h"
#include "shell/ShopManageFrame.h"
#include "shell/ShortcutPanes.h"
#include "autoservices/AutoServiceFrame.h"
#include "batch/SearchRepeatgoodsDlg.h"
#include "autoservices/ServiceClock.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "store/windows/CatsTreeCtrl.h"

namespace main_frame_service_test {

namespace {

namespace fs = std::filesystem;

class TestMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  int versionAsks = 0;

 protected:
  BOOL HasTray() const override { return TRUE; }
  void AskVersionNotice() override { ++versionAsks; }
};

class MainFrameServiceTest : public AccountTest {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    AfxInitRichEdit2();
  }
  void SetUp() override {
    AccountTest::SetUp();
    app.SetSeller("demo_seller", "2200001", "C");
    // An account folder of plain characters, so that the test names it as the program does.
    accountDir = dir_ + "seller";
    app.SetUserDataDir(accountDir.c_str());
    app.SetLocalDB(&db);
    // The service frames read their settings from the account's database through the host.
    RegisterAppAutoServicesHost(&app);
    for (const char* sub : {"image", "local_image", "tmp_image"}) fs::create_directories(fs::path(accountDir) / sub);
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetModalDialogHook(nullptr);
    SetServiceClock(-1);
    CShopManageFrame::SetDuplicateKeyHook(nullptr);
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    app.SetService(nullptr);
    RegisterAppAutoServicesHost(nullptr);
    AccountTest::TearDown();
  }
  TestMainFrame* Open(CMainFrame::TimerPeriods periods = Quick()) {
    frame = new TestMainFrame(app);
    frame->SetTimerPeriods(periods);
    app.SetMainFrame(frame);
    EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    shop = frame->GetShopFrame();
    goods = shop->GetGoodsFrame();
    return frame;
  }
  // The start-up jobs at once; the watcher and the restart far away.
  static CMainFrame::TimerPeriods Quick() {
    CMainFrame::TimerPeriods p;
    p.startupJobs = 1;
    return p;
  }
  void WithService() { app.SetService(&Service()); }
  CString CurrentTabCaption() {
    CXTPTabManagerItem* tab = goods->GetReportFrame()->GetTabControl().GetSelectedItem();
    return tab ? tab->GetCaption() : CString();
  }
  std::string AccountPath(const char* sub) { return (fs::path(accountDir) / sub).string(); }

  CMerchoraApp app;
  std::string accountDir;
  TestMainFrame* frame = nullptr;
  CShopManageFrame* shop = nullptr;
  CGoodsFrame* goods = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(MainFrameServiceTest, StartupJobsByLoginAndCatalogueAge) {
  struct Case {
    const char* name;
    int online;
    int loggedInSecondsAgo;  // 0: never before
    const char* itemCatsModified;
    int itemCats, sellerCats, templates;
    bool timersAndVersion;
  };
  const Case cases[] = {
      {"offline", 0, 0, "", 0, 0, 0, false},
      {"online within the hour", 1, 100, "", 0, 0, 0, true},
      {"first start", 1, 0, "", 1, 1, 1, true},
      {"stamp of 1970", 1, 7200, "1970-01-01 00:00:00", 1, 1, 1, true},
      {"stamp set", 1, 3600, "2024-05-01 10:00:00", 0, 1, 1, true},
  };
  WithService();
  catalogue.MakeItemCats(30);
  std::atomic<int> treeReloads{0};
  CCatsTreeCtrl::SetReloadJob([&](CCatsTreeCtrl*) { ++treeReloads; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gateway.ClearRequests();
    db.SystemExecDML("delete from sysconfig where name='logintime' or name='itemcatsmodified';");
    if (c.loggedInSecondsAgo) db.SetSysConfig("logintime", std::to_string(time(nullptr) - c.loggedInSecondsAgo).c_str());
    if (*c.itemCatsModified) db.SetSysConfig("itemcatsmodified", c.itemCatsModified);
    app.m_nOnlineLogin = c.online;
    treeReloads = 0;
    Open();
    // The delivery-template refresh ends every branch, local or downloaded.
    ASSERT_TRUE(UiPumpUntil([&] { return goods->GetPostageRefreshCount() >= 1; }, 60000));
    if (c.itemCats) ASSERT_TRUE(UiPumpUntil([&] { return treeReloads == 1; }, 60000));  // 12934 with 2
    ASSERT_TRUE(UiPumpUntil([&] { return gateway.CountMethod("taobao.sellercats.list.get") == c.sellerCats; }, 60000));
    EXPECT_EQ(gateway.CountMethod("taobao.itemcats.get"), c.itemCats);
    EXPECT_EQ(gateway.CountMethod("taobao.delivery.templates.get"), c.templates);
    EXPECT_EQ(frame->GetSessionTimer() != 0, c.timersAndVersion);
    EXPECT_EQ(frame->GetRestartTimer() != 0, c.timersAndVersion);
    EXPECT_EQ(frame->versionAsks, c.timersAndVersion ? 1 : 0);
    if (c.online) EXPECT_GT(atoi(db.GetSysConfig("logintime")), time(nullptr) - 60);
    frame->DestroyWindow();
    EXPECT_FALSE(service->IsRunning());  // the frame's destruction stops the worker
  }
  CCatsTreeCtrl::SetReloadJob(nullptr);
}

// The shared category tree and the category names the windows show (the item editor's
// 商品类目, the category-name command) are filled by the service worker from the stored
// categories at start-up, and again after a category download.
TEST_F(MainFrameServiceTest, CategoryTreeAndNamesFilledAtStartAndAfterADownload) {
  WithService();
  SetServiceHost(&app);
  app.SetCategoryMap(service.get());
  app.InstallCategoryTreeReload();
  // Stored before: 女装 > 连衣裙.
  for (const auto& [cid, parent, name, isParent] :
       {std::tuple{"16", "0", "女装", 1}, std::tuple{"50010850", "16", "连衣裙", 0}}) {
    CString sql;
    sql.Format("insert into itemcate(cid,parent_cid,name,is_parent,status) values('%s','%s','%s',%d,'normal');", cid,
               parent, Base64EncodeString(name).GetString(), isParent);
    ASSERT_EQ(1, db.SystemExecDML(sql));
  }
  app.m_nOnlineLogin = 0;
  Open();
  ASSERT_TRUE(UiPumpUntil([&] { return app.LookupCategoryName(50010850) == "连衣裙"; }, 60000));
  EXPECT_EQ(frame->GetCategoryTree()->GetCount(), 2u);
  EXPECT_STREQ(service->LookupNodePath(50010850), "女装>>连衣裙");
  frame->DestroyWindow();

  // A first start online downloads the categories; the tree is filled from them.
  catalogue.MakeItemCats(3);
  db.SystemExecDML("delete from sysconfig where name='logintime' or name='itemcatsmodified';");
  app.m_nOnlineLogin = 1;
  Open();
  ASSERT_TRUE(UiPumpUntil([&] { return app.LookupCategoryName(50000003) == "cat2"; }, 60000));
  EXPECT_EQ(gateway.CountMethod("taobao.itemcats.get"), 1);
  frame->DestroyWindow();
  CCatsTreeCtrl::SetReloadJob(nullptr);
  SetServiceHost(&account);
}

// The end of an item download's row makes the on-sale pane count its shop categories again:
// they were counted at the start, before the download stored anything.
TEST_F(MainFrameServiceTest, AnItemDownloadsEndRecountsTheShopCategories) {
  const char* const rows[][2] = {{"12", "连衣裙"}, {"34", "春季新品"}};
  for (const auto& row : rows) {
    CString sql;
    sql.Format("insert into shopcat(cid,parent_cid,name,is_parent) values('%s','0','%s',0);", row[0],
               Base64EncodeString(row[1]).GetString());
    ASSERT_EQ(1, db.UserExecDML(sql));
  }
  Open();
  CTreeCtrl& tree = shop->GetOnsalePane().GetTree();
  auto shown = [&](const char* text) {
    std::function<bool(HTREEITEM)> below = [&](HTREEITEM parent) {
      for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == text || below(i)) return true;
      return false;
    };
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
      if (tree.GetItemText(i) == text || below(i)) return true;
    return false;
  };
  ASSERT_TRUE(UiPumpUntil([&] { return shown("连衣裙(0)"); }, 60000));
  for (const char* item : {"700001", "700002"})
    ASSERT_EQ(1, db.UserExecDML(CString("insert into items(num_iid,title,item_state,seller_cids) values('") + item +
                                "','t',8192,',12,');"));
  frame->SendMessage(WM_TASK_FINISHED, 0, 16);  // another task's end: nothing is counted
  EXPECT_TRUE(shown("连衣裙(0)"));
  frame->SendMessage(WM_TASK_FINISHED, 3, 0x10000);  // the on-sale download's row
  EXPECT_TRUE(shown("连衣裙(2)"));
  EXPECT_TRUE(shown("春季新品(0)"));
}

TEST_F(MainFrameServiceTest, ExitWhileTransfersAreInFlightAsksFirst) {
  WithService();
  Open();
  // Long enough that the transfer is still on the wire after the frame's first busy pump
  // (its hidden editors start the HTML engine) on a loaded machine.
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Delay, 10000));
  TaskWindows row;
  service->GetDeliveryTemplates(row.MakeContext());
  ASSERT_TRUE(UiPumpUntil([&] { return service->InFlightCount() > 0; }, 10000));
  {
    UiTestBoxAnswerer no("exit_question", "否");
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Titles()[0], "操作提示");
    EXPECT_EQ(no.Texts()[0], "共有1个网络业务正在处理，你是否要强行关闭？");
  }
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_FALSE(app.IsExiting());
  int asked = 0;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString&, UINT) {
    ++asked;
    return IDYES;
  });
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(app.IsExiting());
  row.WaitFinished();
}

TEST_F(MainFrameServiceTest, RotatingNoticesThenTheWelcomeLine) {
  WithService();
  SetServiceHost(&app);
  app.m_supportQQGroup = "12345678";
  app.m_supportEmail = "support@example.com";
  Open();  // the notice interval of 1200 s: timer 1103 never falls due by itself here
  service->SetTexts("0第一条通知;0第二条通知");
  // Texts reach the pane through posted messages; once none is left in the queue the pane
  // holds the last text a tick produced.
  auto paneTextsHandled = [&] {
    MSG msg;
    return !::PeekMessage(&msg, hwnd, WM_SET_PANE_TEXT, WM_SET_PANE_TEXT, PM_NOREMOVE);
  };
  ASSERT_TRUE(UiPumpUntil(paneTextsHandled, 30000));
  frame->SendMessage(WM_START_NOTICE_TIMER);
  EXPECT_NE(frame->GetNoticeTimer(), 0u);
  // The timer's ticks by hand, each text read before the next tick.
  auto tick = [&] {
    frame->SendMessage(WM_TIMER, TIMER_NOTICES);
    EXPECT_TRUE(UiPumpUntil(paneTextsHandled, 30000));
    return frame->GetPaneText(ID_PANE_NOTICE);
  };
  EXPECT_EQ(tick(), CString("第一条通知"));
  EXPECT_EQ(tick(), CString("第二条通知"));
  EXPECT_NE(frame->GetNoticeTimer(), 0u);
  EXPECT_EQ(tick(), CString("欢迎使用Zarvik网店管理软件  客服联系 旺旺:Zarvik软件 QQ群:12345678  邮箱:support@example.com  "));
  EXPECT_EQ(frame->GetNoticeTimer(), 0u);
  SetServiceHost(&account);
}

TEST_F(MainFrameServiceTest, RestartStartsTheServicesThatWereRunning) {
  db.UserExecDML("update autoservice set status=1;");  // types 1 to 5, all running at the last stop
  db.UserExecDML("insert into autoservice(servicetype,plantimetype,status,name) values(1,0,0,'stopped');");
  app.m_nOnlineLogin = 1;
  WithService();
  CMainFrame::TimerPeriods periods = Quick();
  periods.restartServices = 1;
  Open(periods);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetSessionTimer() != 0 && frame->GetRestartTimer() == 0; }, 60000));
  EXPECT_TRUE(shop->GetRateFrame()->IsServiceRunning());
  EXPECT_TRUE(shop->GetListTimeFrame()->IsServiceRunning());
  EXPECT_EQ(shop->GetListTimeFrame()->GetArmedPeriod(), 1000u);
}

// Between two runs (the frames destroyed, the user database closed and opened again, the
// restart on its timer) the services keep what they stored: the running one starts again,
// the paused one does not; waiting tasks stay waiting unless more than a minute late by
// then, the history stays; the rating settings and the fast relist's and list-time change's
// tables are as they were.
TEST_F(MainFrameServiceTest, WhatTheServicesStoredOutlivesARestart) {
  const int64_t start = time(nullptr) / 60 * 60;
  SetServiceClock(start);
  const struct {
    const char* number;
    int64_t listTime;
    int status;
  } tasks[] = {{"1001", start + 3600, 0}, {"1002", start + 30, 0}, {"1003", start - 600, 1}, {"1004", start - 900, 2}};
  for (const auto& t : tasks) {
    CString sql;
    sql.Format("insert into intelligentgoodslisttime(num_iid,createtime,listtime,status,result) values('%s',%lld,%lld,%d,0);",
               t.number, static_cast<long long>(start), static_cast<long long>(t.listTime), t.status);
    db.UserExecDML(sql);
  }
  db.UserExecDML("update autotradescore set period=7,ratetype=0,scoretext='好评' where id=1;");
  db.UserExecDML("update autoshelfconfig set curshelfstate=2 where id=1;");
  db.UserExecDML("insert into autoshelfgoods(num_iid,num) values('1001',3);");
  db.UserExecDML("update autoupdatelisttime set goodsnumiids='1001,1002';");
  app.m_nOnlineLogin = 1;
  WithService();
  Open();
  ASSERT_EQ(shop->GetListTimeFrame()->StartService(), 1);
  ASSERT_EQ(shop->GetRateFrame()->StartService(), 1);
  shop->GetRateFrame()->HaltService(FALSE);
  EXPECT_EQ(shop->GetFastRelistFrame(), nullptr);
  EXPECT_EQ(shop->GetListTimeChangeFrame(), nullptr);
  ::DestroyWindow(hwnd);
  hwnd = nullptr;
  db.CloseUserDB();
  ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);

  SetServiceClock(start + 120);  // 1002 is now 90 seconds late
  CMainFrame::TimerPeriods periods = Quick();
  periods.restartServices = 1;
  Open(periods);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetSessionTimer() != 0 && frame->GetRestartTimer() == 0; }, 60000));
  EXPECT_TRUE(shop->GetListTimeFrame()->IsServiceRunning());
  EXPECT_FALSE(shop->GetRateFrame()->IsServiceRunning());
  std::string statuses;
  CppSQLite3Table t = db.UserGetTable("select num_iid,status from intelligentgoodslisttime order by num_iid;");
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    statuses += std::string(t.GetStringField(0, "")) + ":" + t.GetStringField(1, "") + " ";
  }
  EXPECT_EQ(statuses, "1001:0 1002:2 1003:1 1004:2 ");
  EXPECT_EQ(UserValue("select period||' '||ratetype||' '||scoretext from autotradescore where id=1;"), "7 0 好评");
  EXPECT_EQ(UserValue("select curshelfstate from autoshelfconfig where id=1;"), "2");
  EXPECT_EQ(UserValue("select num_iid||' '||num from autoshelfgoods;"), "1001 3");
  EXPECT_EQ(UserValue("select goodsnumiids from autoupdatelisttime;"), "1001,1002");
}

TEST_F(MainFrameServiceTest, ClearingAsksThenEmptiesTheTablesAndTheThreeFolders) {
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

TEST_F(MainFrameServiceTest, ClearingWithoutAnAccountFolderDeletesNoFiles) {
  app.SetUserDataDir("");
  Open();
  goods->ShowView(32859, "库存宝贝");
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  frame->SendMessage(WM_COMMAND, 33099);  // "/image" and the like are never touched
  EXPECT_EQ(goods->GetReportCtrl(1)->IsLoaded(), 0);
}

TEST_F(MainFrameServiceTest, DuplicateSearchPerKey) {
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
    ASSERT_TRUE(UiPumpUntil([&] { return report->GetRows()->GetCount() == 2 && !report->GetProgressCtrl()->IsWindowVisible(); }, 20000));
    CArray<CGoodsNumIID> checked;
    ASSERT_TRUE(UiPumpUntil([&] { checked.RemoveAll(); return report->GetCheckedItems(checked) == (checkAll ? 1 : 0); }, 20000));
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
TEST_F(MainFrameServiceTest, DuplicateKeyDialogCancelOrCloseSearchesNothing) {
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
  ASSERT_TRUE(UiPumpUntil([&] { return report->GetRows()->GetCount() == 2 && !report->GetProgressCtrl()->IsWindowVisible(); }, 20000));
  CArray<CGoodsNumIID> checked;
  UiPumpFor(200);
  EXPECT_EQ(report->GetCheckedItems(checked), 0);  // the flag was unticked
}

// The shop's command 33032 opens the custom CSV import; a row of a category whose properties
// are not in the store asks the marketplace for its schema.
TEST_F(MainFrameServiceTest, CustomCsvImportAsksForAnUnreadyCategorysSchema) {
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
    UiPumpUntil([&] { return dialog->GetRunState() == 0; }, 20000);
    dialog->GetDlgItemText(IDC_IMPORTCSV_LOG, log);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  frame->SendMessage(WM_COMMAND, 33032);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(caption, CString("导入自定义CSV文件"));
  EXPECT_NE(log.Find("新增一条记录 标题:半身裙"), -1) << log.GetString();
  const char* method = "alibaba.item.publish.schema.distribute.get";
  EXPECT_TRUE(UiPumpUntil([&] { return gateway.CountMethod(method) > 0; }, 20000));
  EXPECT_EQ(LastOf(method).Param("cat_id"), "50010");
  RegisterAppCsvExchangeHost(nullptr);
}

TEST_F(MainFrameServiceTest, SellerPagesOpenTheirAddresses) {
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
  }, 30000));
  std::string got = read();
  for (const auto& [id, address] : cases) EXPECT_NE(got.find(std::string(address) + "\n"), std::string::npos) << id;
  SetShellOpenProgram(nullptr);
}

}  // namespace

// The shop frame's 33122 runs the item fission dialog modally.
TEST_F(MainFrameServiceTest, FissionCommandRunsTheFissionDialog) {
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

}  // namespace main_frame_service_test

#include "autoservices/AutoSpeedShelfFrame.h"
#include "tests/fakes/FakeItemWalkMethods.h"

namespace main_frame_service_test {
namespace {

// The marketplace's item operations beside the account's fake.
class MainFrameFastRelistTest : public MainFrameServiceTest {
 protected:
  void SetUp() override {
    MainFrameServiceTest::SetUp();
    fakes::AddItemWalkMethods(gateway, walks);
  }
  fakes::FakeItemWalks walks;
};

// The fast relist ended its last run owing listings (a stop the seller quit during): the start
// makes its frame, hidden, whose creation lists them though the service stays stopped; one
// the marketplace refuses is named in one box. Owing nothing, the start makes no frame.
TEST_F(MainFrameFastRelistTest, TheStartListsWhatTheFastRelistOwes) {
  std::vector<std::string> boxes;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
    boxes.push_back(text.GetString());
    return IDOK;
  });
  app.m_nOnlineLogin = 1;
  WithService();
  CMainFrame::TimerPeriods periods = Quick();
  periods.restartServices = 1;
  auto restarted = [&] { return frame->GetSessionTimer() != 0 && frame->GetRestartTimer() == 0; };
  Open(periods);
  ASSERT_TRUE(UiPumpUntil(restarted, kEventWaitMs));
  EXPECT_EQ(shop->GetFastRelistFrame(), nullptr);
  ::DestroyWindow(hwnd);
  hwnd = nullptr;

  db.UserExecDML("update autoshelfconfig set memo='1001,1002' where id=1;");
  db.UserExecDML("update autoservice set status=2 where servicetype=4;");
  {
    std::lock_guard<std::mutex> lock(walks.mutex);
    walks.refusals.insert({"alibaba.item.operate.upshelf", 1002});
  }
  Open(periods);
  ASSERT_TRUE(UiPumpUntil(restarted, kEventWaitMs));
  ASSERT_TRUE(UiPumpUntil([&] { return !boxes.empty(); }, kEventWaitMs));
  CAutoSpeedShelfFrame* relist = shop->GetFastRelistFrame();
  ASSERT_NE(relist, nullptr);
  EXPECT_FALSE(relist->IsServiceRunning());
  EXPECT_FALSE(relist->IsWindowVisible());
  EXPECT_EQ(UserValue("select memo from autoshelfconfig where id=1;"), "1002");
  {
    std::lock_guard<std::mutex> lock(walks.mutex);
    EXPECT_EQ(std::count_if(walks.operations.begin(), walks.operations.end(),
                            [](const std::string& op) { return op.rfind("alibaba.item.operate.upshelf 1001 ", 0) == 0; }),
              1);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("宝贝编号1002"), std::string::npos) << boxes[0];
}

}  // namespace
}  // namespace main_frame_service_test
