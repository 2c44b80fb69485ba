// The main window with a seller account and the fake marketplace: the start-up jobs by login
// and catalogue age, the shared category tree and names, and the recount of the shop
// categories after an item download.
#include <atomic>
#include <functional>
#include <tuple>

#include "service/ServiceMessages.h"
#include "shell/tests/MainFrameServiceFixture.h"
#include "store/windows/CatsTreeCtrl.h"

namespace main_frame_service_test {

using namespace mainframeservicetest;

namespace {

TEST_F(MainFrameServiceTest, StartupJobsByLoginAndCatalogueAge) {
  Watchdog dog;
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
    const time_t opened = time(nullptr);
    Open();
    // The delivery-template refresh ends every branch, local or downloaded.
    ASSERT_TRUE(UiPumpUntil([&] { return goods->GetPostageRefreshCount() >= 1; }, kEventWaitMs));
    if (c.itemCats) ASSERT_TRUE(UiPumpUntil([&] { return treeReloads == 1; }, kEventWaitMs));  // 12934 with 2
    ASSERT_TRUE(UiPumpUntil([&] { return gateway.CountMethod("taobao.sellercats.list.get") == c.sellerCats; }, kEventWaitMs));
    EXPECT_EQ(gateway.CountMethod("taobao.itemcats.get"), c.itemCats);
    EXPECT_EQ(gateway.CountMethod("taobao.delivery.templates.get"), c.templates);
    EXPECT_EQ(frame->GetSessionTimer() != 0, c.timersAndVersion);
    EXPECT_EQ(frame->GetRestartTimer() != 0, c.timersAndVersion);
    EXPECT_EQ(frame->versionAsks, c.timersAndVersion ? 1 : 0);
    if (c.online) EXPECT_GE(atoi(db.GetSysConfig("logintime")), opened);
    frame->DestroyWindow();
    EXPECT_FALSE(service->IsRunning());  // the frame's destruction stops the worker
  }
  CCatsTreeCtrl::SetReloadJob(nullptr);
}

// The shared category tree and the category names the windows show (the item editor's
// 商品类目, the category-name command) are filled by the service worker from the stored
// categories at start-up, and again after a category download.
TEST_F(MainFrameServiceTest, CategoryTreeAndNamesFilledAtStartAndAfterADownload) {
  Watchdog dog;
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
  ASSERT_TRUE(UiPumpUntil([&] { return app.LookupCategoryName(50010850) == "连衣裙"; }, kEventWaitMs));
  EXPECT_EQ(frame->GetCategoryTree()->GetCount(), 2u);
  EXPECT_STREQ(service->LookupNodePath(50010850), "女装>>连衣裙");
  frame->DestroyWindow();

  // A first start online downloads the categories; the tree is filled from them.
  catalogue.MakeItemCats(3);
  db.SystemExecDML("delete from sysconfig where name='logintime' or name='itemcatsmodified';");
  app.m_nOnlineLogin = 1;
  Open();
  ASSERT_TRUE(UiPumpUntil([&] { return app.LookupCategoryName(50000003) == "cat2"; }, kEventWaitMs));
  EXPECT_EQ(gateway.CountMethod("taobao.itemcats.get"), 1);
  frame->DestroyWindow();
  CCatsTreeCtrl::SetReloadJob(nullptr);
  SetServiceHost(&account);
}

// The end of an item download's row makes the on-sale pane count its shop categories again:
// they were counted at the start, before the download stored anything.
TEST_F(MainFrameServiceTest, AnItemDownloadsEndRecountsTheShopCategories) {
  Watchdog dog;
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
  ASSERT_TRUE(UiPumpUntil([&] { return shown("连衣裙(0)"); }, kEventWaitMs));
  for (const char* item : {"700001", "700002"})
    ASSERT_EQ(1, db.UserExecDML(CString("insert into items(num_iid,title,item_state,seller_cids) values('") + item +
                                "','t',8192,',12,');"));
  frame->SendMessage(WM_TASK_FINISHED, 0, 16);  // another task's end: nothing is counted
  EXPECT_TRUE(shown("连衣裙(0)"));
  frame->SendMessage(WM_TASK_FINISHED, 3, 0x10000);  // the on-sale download's row
  EXPECT_TRUE(shown("连衣裙(2)"));
  EXPECT_TRUE(shown("春季新品(0)"));
}

}  // namespace

}  // namespace main_frame_service_test

#include "autoservices/AutoSpeedShelfFrame.h"
#include "platform/user/tests/UserTestSupport.h"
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
  Watchdog dog;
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
