// The navigation panes on an account's databases: the queries each node gives, the local
// groups, the shop-category counts and the system pane's repair downloads.
#include "service/tests/AccountFixture.h"

#include <ctime>

#include "foundation/TextList.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/MerchoraApp.h"
#include "shell/ShellCommandHost.h"
#include "shell/ShortcutPanes.h"
#include "tests/support/TestWaits.h"

namespace shortcut_panes_test {

namespace {

class PaneHost : public IShellCommandHost {
 public:
  CMerchoraApp* App() override { return app; }
  CLocalDB* LocalDB() override { return db; }
  CTBService* Service() override { return service; }
  CDownloadTaskFrame* TaskPane() override { return pane; }
  int IsOnlineLogin() override { return online; }
  int RowLimit() override { return rowLimit ? rowLimit : IShellCommandHost::RowLimit(); }
  void ShowGoodsView(int viewId, const char* title) override { views.push_back({viewId, title}); }
  void SetGoodsQuery(int itemState, const char* sql) override { queries.push_back({itemState, sql}); }
  void ShowTaskPane() override { ++taskPaneShown; }

  CMerchoraApp* app = nullptr;
  CLocalDB* db = nullptr;
  CTBService* service = nullptr;
  CDownloadTaskFrame* pane = nullptr;
  int online = 1;
  int rowLimit = 100;  // 0: the application's setting
  int taskPaneShown = 0;
  std::vector<std::pair<int, std::string>> views, queries;
};

// The local pane on 1 March 2026, 10:00 local time.
class ClockedLocalPane : public CShortcutPaneLocalGoods {
 protected:
  time_t Now() const override {
    struct tm t = {};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 1;
    t.tm_hour = 10;
    return static_cast<time_t>(SecondsFromLocalTime(&t));
  }
};

class ShortcutPanes : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    app.SetLocalDB(&db);
    host.app = &app;
    host.db = &db;
    host.service = &Service();
    SetShellCommandHost(&host);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "导航", WS_OVERLAPPEDWINDOW, CRect(0, 0, 260, 600)));
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 560), frame, 100));
    tasks = new CDownloadTaskFrame;
    ASSERT_TRUE(tasks->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 300)));
    host.pane = tasks;
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    SetShellCommandHost(nullptr);
    tasks->DestroyWindow();
    frame->DestroyWindow();
    app.SetLocalDB(nullptr);
    AccountTest::TearDown();
  }
  // A node chosen in a tree as the tree tells its pane.
  static void Notify(CShortcutPanelBase& pane, CTreeCtrl& tree, HTREEITEM item, UINT code) {
    tree.SelectItem(item);
    NMTREEVIEW nm{};
    nm.hdr = {tree.m_hWnd, UINT_PTR(tree.GetDlgCtrlID()), code};
    pane.SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), LPARAM(&nm));
  }
  // A click of the mouse on the node, as the tree tells its pane on the button's release.
  static void Click(CTreeCtrl& tree, HTREEITEM item) {
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
    CPoint at = r.CenterPoint();
    CPoint screen = at;
    tree.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // The tree tells its pane of the new selection itself.
  void Choose(CShortcutPanelBase&, CTreeCtrl& tree, HTREEITEM item) {
    tree.SelectItem(nullptr);
    host.views.clear();
    host.queries.clear();
    tree.SelectItem(item);
  }
  static HTREEITEM Find(CTreeCtrl& tree, const std::string& text, HTREEITEM parent = TVI_ROOT) {
    for (HTREEITEM i = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); i;
         i = tree.GetNextSiblingItem(i)) {
      if (std::string(tree.GetItemText(i).GetString()) == text) return i;
      if (HTREEITEM below = Find(tree, text, i)) return below;
    }
    return nullptr;
  }
  // The pane shown in the bar's place, for its picture.
  void SavePng(CShortcutPanelBase& pane, const char* name) {
    Show(pane);
    UiTestSavePng(pane.m_hWnd, name);
  }
  void Show(CShortcutPanelBase& pane) {
    frame->ShowWindow(SW_SHOW);
    pane.MoveWindow(0, 0, 240, 560);
    pane.ShowWindow(SW_SHOW);
    pane.RecalcLayout();
  }
  std::string LastQuery() { return host.queries.empty() ? "" : host.queries.back().second; }
  void Exec(const std::string& sql) { db.UserExecDML(sql.c_str()); }
  void AddLocalItem(const char* numIid, int group, int state = 1) {
    Exec(std::string("insert into local_items(num_iid,title,item_state,local_groupid) values('") + numIid +
         "','t'," + std::to_string(state) + "," + std::to_string(group) + ");");
  }

  CMerchoraApp app;
  PaneHost host;
  CFrameWnd* frame = nullptr;
  CXTPShortcutBar bar;
  CDownloadTaskFrame* tasks = nullptr;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

TEST_F(ShortcutPanes, LocalPaneQueriesByPeriodCategoryAndGroup) {
  Watchdog dog;
  ClockedLocalPane pane;
  ASSERT_TRUE(pane.Create("库存宝贝", &bar));
  CTreeCtrl& tree = pane.GetTree();
  // "最近三天" on the 1st of a month starts two days back, in the month before.
  Choose(pane, tree, Find(tree, "最近三天"));
  EXPECT_EQ("select * from local_items where item_state=8 and edit_dt >= '2026-02-27 00:00:00';", LastQuery());
  ASSERT_EQ(1u, host.views.size());
  EXPECT_EQ(32885, host.views[0].first);
  EXPECT_EQ("上传历史(最近三天)宝贝", host.views[0].second);
  Choose(pane, tree, Find(tree, "所有历史记录"));
  EXPECT_EQ("select * from local_items where item_state=8;", LastQuery());

  // The toggle widens the next group query to uploaded items.
  Choose(pane, tree, Find(tree, "未分组的宝贝"));
  EXPECT_EQ("select * from local_items where item_state<8 and local_groupid=0;", LastQuery());
  Choose(pane, tree, Find(tree, "[ X ]显示已上传的宝贝"));
  EXPECT_TRUE(host.queries.empty());
  ASSERT_NE(nullptr, Find(tree, "[√]显示已上传的宝贝"));
  Choose(pane, tree, Find(tree, "未分组的宝贝"));
  EXPECT_EQ("select * from local_items where item_state<16 and local_groupid=0;", LastQuery());
  EXPECT_EQ(8, host.queries.back().first);

  Choose(pane, tree, pane.GetAllItemsNode());
  ASSERT_EQ(1u, host.views.size());
  EXPECT_EQ(32859, host.views[0].first);
}

// Adding a group below a childless group that holds items moves them (Yes) or ungroups them
// (No); names keep their quotes; deleting a group ungroups its items.
TEST_F(ShortcutPanes, LocalGroupsAddRenameAndDelete) {
  Watchdog dog;
  for (int yes : {1, 0}) {
    SCOPED_TRACE(yes);
    Exec("delete from localgroup; delete from local_items;");
    Exec("insert into localgroup(cid,parent_cid,name,createtime) values (100,0,'衣服','');");
    AddLocalItem("800001", 100);
    AddLocalItem("800002", 100);
    CShortcutPaneLocalGoods pane;
    ASSERT_TRUE(pane.Create("库存宝贝", &bar));
    CTreeCtrl& tree = pane.GetTree();
    HTREEITEM clothes = Find(tree, "衣服");
    ASSERT_NE(nullptr, clothes);
    EXPECT_EQ(101, pane.GetNextGroupId());
    answer = yes ? IDYES : IDNO;
    boxes.clear();
    pane.SetMenuNode(clothes);
    pane.OnAddGroup();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(yes ? 2 : 0, UserCount("select count(*) from local_items where local_groupid=101;"));
    EXPECT_EQ(0, UserCount("select count(*) from local_items where local_groupid=100;"));
    EXPECT_EQ("100", UserValue("select parent_cid from localgroup where cid=101;"));
    HTREEITEM added = Find(tree, "新建分组", clothes);
    ASSERT_NE(nullptr, added);
    if (yes) SavePng(pane, "pane_local_group_added");

    EXPECT_FALSE(pane.OnEndLabelEdit(added, ""));
    EXPECT_TRUE(pane.OnEndLabelEdit(added, "Tom's 新款"));
    EXPECT_EQ("Tom's 新款", UserValue("select name from localgroup where cid=101;"));

    pane.SetMenuNode(Find(tree, "Tom's 新款"));
    pane.OnDeleteGroup();
    EXPECT_EQ(0, UserCount("select count(*) from localgroup where cid=101;"));
    EXPECT_EQ(2, UserCount("select count(*) from local_items where local_groupid=0;"));
    EXPECT_EQ(nullptr, Find(tree, "Tom's 新款"));
    pane.DestroyWindow();
  }
}

TEST_F(ShortcutPanes, GroupMenuOffersWhatTheNodeAllows) {
  Watchdog dog;
  Exec("insert into localgroup(cid,parent_cid,name,createtime) values (100,0,'衣服',''),(101,100,'上衣',''),"
       "(102,0,'鞋子','');");
  CShortcutPaneLocalGoods pane;
  ASSERT_TRUE(pane.Create("库存宝贝", &bar));
  pane.ShowWindow(SW_SHOW);
  CTreeCtrl& tree = pane.GetTree();
  std::map<std::string, std::vector<UINT>> seen;
  std::string node;
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    CMenu* m = CMenu::FromHandle(menu);
    for (UINT id : {ID_LOCAL_GROUP_ADD, ID_LOCAL_GROUP_DELETE, ID_LOCAL_GROUP_RENAME})
      seen[node].push_back(m->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED);
    if (node == "鞋子") UiTestSaveOpenMenuPng("pane_local_group_menu");
    return 0;
  });
  for (const char* n : {"衣服", "鞋子", "库存的所有宝贝", "今天"}) {
    node = n;
    tree.SelectItem(Find(tree, n));
    pane.OnTreeRightClick();
  }
  EXPECT_EQ((std::vector<UINT>{0, MF_GRAYED, 0}), seen["衣服"]);  // it has a child group
  EXPECT_EQ((std::vector<UINT>{0, 0, 0}), seen["鞋子"]);
  EXPECT_EQ((std::vector<UINT>{0, MF_GRAYED, MF_GRAYED}), seen["库存的所有宝贝"]);
  EXPECT_EQ(0u, seen.count("今天"));
}

// "重命名分组" from the group menu edits the label in place; Enter stores the typed name.
TEST_F(ShortcutPanes, RenameFromTheMenuEditsInPlace) {
  Watchdog dog;
  Exec("insert into localgroup(cid,parent_cid,name,createtime) values (100,0,'衣服','');");
  CShortcutPaneLocalGoods pane;
  ASSERT_TRUE(pane.Create("库存宝贝", &bar));
  Show(pane);
  CTreeCtrl& tree = pane.GetTree();
  UiSetPopupMenuHook([](HMENU, HWND) -> UINT { return ID_LOCAL_GROUP_RENAME; });
  tree.SelectItem(Find(tree, "衣服"));
  pane.OnTreeRightClick();
  ASSERT_TRUE(UiPumpUntil([&] { return tree.GetEditControl() != nullptr; }, kEventWaitMs));
  CEdit* editor = tree.GetEditControl();
  HWND editorWnd = editor->m_hWnd;
  editor->SetWindowText("Tom's 夏装");
  UiTestSavePng(pane.m_hWnd, "pane_local_group_rename");
  ::PostMessage(editorWnd, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(editorWnd); }, kEventWaitMs));
  EXPECT_EQ("Tom's 夏装", UserValue("select name from localgroup where cid=100;"));
  EXPECT_NE(nullptr, Find(tree, "Tom's 夏装"));
  EXPECT_EQ(0u, tree.GetStyle() & TVS_EDITLABELS);
  pane.DestroyWindow();
}

// A group name is stored byte for byte, whatever follows a GBK lead byte: a quote there is
// data too, never the end of the SQL literal.
TEST_F(ShortcutPanes, GroupNamesKeepQuotesAfterLeadBytes) {
  Watchdog dog;
  Exec("insert into localgroup(cid,parent_cid,name,createtime) values (100,0,'衣服','');");
  Exec("insert into localgroup(cid,parent_cid,name,createtime) values (101,0,'鞋子','');");
  CShortcutPaneLocalGoods pane;
  ASSERT_TRUE(pane.Create("库存宝贝", &bar));
  CTreeCtrl& tree = pane.GetTree();
  HTREEITEM clothes = Find(tree, "衣服");
  ASSERT_NE(nullptr, clothes);
  for (const char* name : {"\x81'", "\xB0'x", "\x81', name='all", "\xFE'' or 1=1 --"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(pane.OnEndLabelEdit(clothes, name));
    EXPECT_EQ(name, UserValue("select name from localgroup where cid=100;"));
    EXPECT_EQ("鞋子", UserValue("select name from localgroup where cid=101;"));
  }
  pane.DestroyWindow();
}

// Shop categories match whole ids of the comma-separated list; a category with children
// shows its children's items through one query joined with " or ".
TEST_F(ShortcutPanes, OnSaleShopCategoriesMatchWholeIds) {
  Watchdog dog;
  auto cat = [&](const char* cid, const char* parent, const char* name, int isParent) {
    Exec(std::string("insert into shopcat(cid,parent_cid,name,is_parent) values('") + cid + "','" + parent + "','" +
         Base64EncodeString(name).GetString() + "'," + std::to_string(isParent) + ");");
  };
  cat("5", "0", "女装", 1);
  cat("51", "5", "裙子", 0);
  cat("52", "5", "裤子", 0);
  cat("15", "0", "男装", 0);
  int n = 0;
  for (const char* cids : {",5,", ",15,", ",50,", "3,5", ",51,", ",52,51,", ""}) {
    Exec("insert into items(num_iid,title,item_state,seller_cids) values('70000" + std::to_string(++n) +
         "','t',8192,'" + cids + "');");
  }
  CShortcutPaneOnsaleGoods pane;
  ASSERT_TRUE(pane.Create("出售中", &bar));
  pane.RefreshShopCategoryTree();
  CTreeCtrl& tree = pane.GetTree();
  EXPECT_NE(nullptr, Find(tree, "男装(1)"));
  EXPECT_NE(nullptr, Find(tree, "裙子(2)"));
  EXPECT_NE(nullptr, Find(tree, "裤子(1)"));
  EXPECT_NE(nullptr, Find(tree, "未分组宝贝(1)"));
  SavePng(pane, "pane_onsale_shop_categories");

  auto rows = [&](const CString& sql) { return db.UserGetTable(sql).NumRows(); };
  EXPECT_EQ(1, rows(pane.MakeShopCategoryQuery(Find(tree, "男装(1)"))));
  CString parent = pane.MakeShopCategoryQuery(Find(tree, "女装"));
  EXPECT_NE(std::string::npos, std::string(parent.GetString()).find(" or "));
  EXPECT_EQ(2, rows(parent));  // ",51," and ",52,51,"

  Choose(pane, tree, Find(tree, "男装(1)"));
  EXPECT_EQ(0x4000, host.queries.back().first);
  EXPECT_EQ(32883, host.views.back().first);
  EXPECT_EQ("线上在售 店内分类(男装(1))", host.views.back().second);
  EXPECT_NE(std::string::npos, LastQuery().find("limit 100"));
}

// A shop category of a big shop lists all its items: the panes' queries stop at the
// application's row limit (dbrowlimitnum), not at a smaller one of their own.
TEST_F(ShortcutPanes, OnSaleQueriesStopAtTheApplicationsRowLimit) {
  Watchdog dog;
  host.rowLimit = 0;
  ASSERT_EQ(90000, GetShellCommandHost().RowLimit());
  Exec("insert into shopcat(cid,parent_cid,name,is_parent) values('7','0','" +
       std::string(Base64EncodeString("大类").GetString()) + "',0);");
  Exec("begin;");
  for (int i = 0; i < 6000; ++i)
    Exec("insert into items(num_iid,title,item_state,cid,seller_cids) values('" + std::to_string(710000000 + i) +
         "','t',8192,'50010',',7,');");
  Exec("commit;");
  CShortcutPaneOnsaleGoods pane;
  ASSERT_TRUE(pane.Create("出售中", &bar));
  pane.RefreshShopCategoryTree();
  CTreeCtrl& tree = pane.GetTree();
  HTREEITEM node = Find(tree, "大类(6000)");
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(6000, db.UserGetTable(pane.MakeShopCategoryQuery(node)).NumRows());
  Choose(pane, tree, node);
  EXPECT_NE(std::string::npos, LastQuery().find("limit 90000"));
}

TEST_F(ShortcutPanes, WarehousePaneShowsTheNodesView) {
  Watchdog dog;
  CShortcutPaneInstockGoods pane;
  ASSERT_TRUE(pane.Create("线上仓库", &bar));
  Choose(pane, pane.GetTree(), Find(pane.GetTree(), "定时上架的"));
  ASSERT_EQ(1u, host.views.size());
  EXPECT_EQ(32855, host.views[0].first);
  EXPECT_EQ("线上仓库(定时上架的)", host.views[0].second);
  SavePng(pane, "pane_warehouse");
  EXPECT_EQ(8, CShortcutPanelBase::SharedImages().GetImageCount());  // every tree icon drawn
}

// A click on the node already selected brings its view back; the click that selects a node
// (the tree tells the pick first) shows it once; a click on another node waits for its pick.
TEST_F(ShortcutPanes, ClickOnTheSelectedNodeShowsItsViewAgain) {
  Watchdog dog;
  CShortcutPaneInstockGoods pane;
  ASSERT_TRUE(pane.Create("线上仓库", &bar));
  Show(pane);
  CTreeCtrl& tree = pane.GetTree();
  HTREEITEM timed = Find(tree, "定时上架的");
  HTREEITEM other = tree.GetNextSiblingItem(timed) ? tree.GetNextSiblingItem(timed) : tree.GetPrevSiblingItem(timed);
  ASSERT_NE(other, nullptr);
  Choose(pane, tree, timed);  // the program's selection
  ASSERT_EQ(host.views.size(), 1u);
  Click(tree, timed);
  ASSERT_EQ(host.views.size(), 2u);
  EXPECT_EQ(host.views[1], host.views[0]);
  Click(tree, other);  // not selected yet: nothing until the tree tells the pick
  EXPECT_EQ(host.views.size(), 2u);
  // The seller's pick, then the click that made it: one view.
  tree.SelectItem(other);
  host.views.clear();
  NMTREEVIEW pick{};
  pick.hdr = {tree.m_hWnd, UINT_PTR(tree.GetDlgCtrlID()), TVN_SELCHANGED};
  pick.action = TVC_BYMOUSE;
  pane.SendMessage(WM_NOTIFY, WPARAM(pick.hdr.idFrom), LPARAM(&pick));
  Click(tree, other);
  EXPECT_EQ(host.views.size(), 1u);
  Click(tree, other);
  EXPECT_EQ(host.views.size(), 2u);
}

TEST_F(ShortcutPanes, SystemPaneRepairsOnlyOnlineAndReservesFirst) {
  Watchdog dog;
  host.online = 0;
  CShortcutPaneSystemManage offline;
  ASSERT_TRUE(offline.Create("系统管理", &bar));
  EXPECT_EQ(nullptr, offline.GetRepairTree().m_hWnd);
  Notify(offline, offline.GetTree(), offline.GetTree().GetRootItem(), NM_DBLCLK);
  EXPECT_EQ(1, host.taskPaneShown);

  host.online = 1;
  CShortcutPaneSystemManage pane;
  ASSERT_TRUE(pane.Create("系统管理", &bar));
  CTreeCtrl& repair = pane.GetRepairTree();
  ASSERT_NE(nullptr, repair.m_hWnd);
  SavePng(pane, "pane_system");
  db.SystemExecDML("insert into itemprop(cid,pid,name) values('50010850','20000','品牌');");
  db.SystemExecDML("insert into propvalue(cid,pid,vid,name) values('50010850','20000','1','杂牌');");
  db.SystemExecDML("insert into itemcate(cid,parent_cid,name,is_parent,status,prop_modified,value_modified) "
                   "values('50010850','0','c',0,'normal','2026-01-01','2026-01-01');");
  // A running category download refuses the repair: nothing is emptied, nothing is asked.
  CNotifyContext* running = tasks->AddTask("running", 2);
  AddRefContext(running);
  HTREEITEM categories = Find(repair, "下载 发布宝贝的标准宝贝类目");
  Notify(pane, repair, categories, TVN_SELCHANGED);  // a selection alone does nothing
  Notify(pane, repair, categories, NM_DBLCLK);
  EXPECT_EQ(1, SystemCount("select count(*) from itemprop;"));
  EXPECT_EQ(1, SystemCount("select count(*) from propvalue;"));
  EXPECT_EQ(0u, gateway.Requests().size());
  NotifyAndReleaseContext(running, WM_TASK_FINISHED);

  Notify(pane, repair, categories, NM_DBLCLK);
  EXPECT_EQ(0, SystemCount("select count(*) from itemprop;"));
  EXPECT_TRUE(tasks->GetReport()->IsTypeBusy(2));
  ASSERT_TRUE(UiPumpUntil([&] { return !tasks->GetReport()->IsTypeBusy(2); }, kEventWaitMs));
  EXPECT_GT(gateway.Requests().size(), 0u);
}

}  // namespace

}  // namespace shortcut_panes_test
