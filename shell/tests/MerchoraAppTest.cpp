// The application's picture files, picture copies, tree fillers and postage combo box, and the
// windows it opens for the item lists, on a scratch account with its user database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/BatchUpdateGoodsDlg.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/BatchUpdateGoodsFromSelItemDlg.h"
#include "batch/BatchUpdateItemImgsDlg.h"
#include "batch/UpdateGoodsDescDlg.h"
#include "csvexchange/ExportCSVDlg.h"
#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"
#include "pictures/windows/GoodsDescImageManageFrame.h"
#include "pictures/windows/UpdateComposeJpgDlg.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/UploadTaskOutputFrame.h"
#include "service/PropsAndPropValuesManage.h"
#include "service/TBService.h"
#include "shell/AppBatchHost.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace merchora_app_test {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class MerchoraAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("merchora_app_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    for (const char* sub : {"image", "local_image", "tmp_image"})
      std::filesystem::create_directories(dir / "seller" / sub);
    account = (dir / "seller").string();
    ASSERT_EQ(db.OpenSystemDB((dir / "tbsystem312.db").string().c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir / "seller" / "userm312.db").string().c_str()), 1);
    app.SetUserDataDir(account.c_str());
    app.SetLocalDB(&db);
  }
  void TearDown() override {
    if (frame) frame->DestroyWindow();
    db.CloseUserDB();
    db.CloseSystemDB();
    std::filesystem::remove_all(dir);
  }
  CTreeCtrl& Tree(DWORD style = TVS_HASBUTTONS) {
    frame = new CFrameWnd;
    EXPECT_TRUE(frame->Create(nullptr, "Merchora"));
    EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 200, 200), frame, 100));
    return tree;
  }
  // "text=data" of each node, depth first, children in brackets.
  std::string Dump(HTREEITEM first) {
    std::string out;
    for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) {
      if (!out.empty()) out += " ";
      out += std::string(tree.GetItemText(i)) + "=" + std::to_string(tree.GetItemData(i));
      if (HTREEITEM c = tree.GetChildItem(i)) out += "[" + Dump(c) + "]";
    }
    return out;
  }
  int Rows(const char* sql) { return db.UserGetTable(sql).NumRows(); }
  // A listed item with its title, stored.
  CGoodsInfo StoreOnline(LONGLONG number, const char* title) {
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = 8192;
    g.title = title;
    EXPECT_EQ(db.UserExecDML(db.InsertItem(&g)), 1);
    return g;
  }

  std::filesystem::path dir;
  std::string account;
  CLocalDB db;
  CMerchoraApp app;
  CFrameWnd* frame = nullptr;
  CTreeCtrl tree;
};

TEST_F(MerchoraAppTest, PicturePathsFollowTheItemStateAndTheId) {
  Watchdog dog;
  struct Case {
    int state;
    const char* numIid;
    int kind;  // -1: the main picture
    const char* id;
    std::string expected;  // after the account folder; "" for no path
  } cases[] = {
      {1, "601", -1, "", "/local_image/601_0.jpg"},
      {16, "601", -1, "", "/image/601_0.jpg"},
      {0x1FFFF, "601", -1, "", "/image/601_0.jpg"},
      {0x20000, "601", -1, "", "/tmp_image/601_0.jpg"},
      {0x20001, "601", -1, "", ""},
      {16, "601", 0, "5", "/image/601_img_5.jpg"},
      {16, "601", 0, "0", "/image/601_0.jpg"},
      {16, "601", 1, "7", "/image/601_prop_7.jpg"},
      {16, "601", 1, "0", "/image/601_prop_0.jpg"},
      {16, "601", 0, "../../x", ""},
      {16, "601", 1, "7'x", ""},
      {16, "60/1", -1, "", ""},
      {16, "601x", 0, "5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.numIid + " " + c.id);
    CString path = c.kind < 0 ? app.MakePicturePath(c.state, c.numIid)
                              : app.MakePropPicturePath(c.state, c.numIid, c.kind, c.id);
    EXPECT_EQ(std::string(path), c.expected.empty() ? "" : account + c.expected);
  }
  EXPECT_EQ(std::string(app.MakePicturePathByNumIid(16, CGoodsNumIID(601))),
            account + "/image/601_0.jpg");
  EXPECT_STREQ(app.GetPictureCategoryId(), "0");
  app.SetPictureCategoryId("");
  EXPECT_STREQ(app.GetPictureCategoryId(), "0");
}

TEST_F(MerchoraAppTest, TheProgramsBoxesCarryTheProductsTitle) {
  Watchdog dog;
  CString caption;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString& c, UINT) {
    caption = c;
    return IDOK;
  });
  AfxMessageBox("请输入增加数量");
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ(caption, CString("Zarvik网店管理软件"));
}

// A row's file is copied only when the account's picture folders vouch for it; a file
// elsewhere (a row stored before the rule) or a link among the pictures keeps its path in the
// new row, and nothing of it lands in the account's folders.
TEST_F(MerchoraAppTest, CopyItemPicturesCopiesRowsAndFiles) {
  Watchdog dog;
  app.CopyItemPictures("601", 16, "9", 1);
  EXPECT_EQ(Rows("select * from local_itemimg"), 0);

  std::string elsewhere = account + "/elsewhere.jpg";
  std::ofstream(elsewhere, std::ios::binary) << "kept-bytes";
  std::string link = account + "/image/link.jpg";
  ASSERT_EQ(0, symlink(elsewhere.c_str(), link.c_str()));
  std::ofstream(account + "/image/601_img_5.jpg", std::ios::binary) << "row-5";
  db.UserExecDML(("insert into itemimg(id,num_iid,filepath,position,pic_md5,url) values"
                  "('5','601','',1,'m5','https://a/it''s.jpg'),"
                  "('6','601','" + std::string(Base64EncodeString(elsewhere.c_str())) + "',2,'m6','u6'),"
                  "('8','601','" + std::string(Base64EncodeString(link.c_str())) + "',4,'m8','u8'),"
                  "('../x','601','',3,'m7','u7');").c_str());
  app.CopyItemPictures("601", 16, "9", 1);

  CppSQLite3Table t = db.UserGetTable(
      "select id,num_iid,filepath,position,pic_md5,url from local_itemimg order by id;");
  ASSERT_EQ(t.NumRows(), 3);
  t.SetRow(0);
  EXPECT_STREQ(t.GetStringField(0), "5");
  EXPECT_STREQ(t.GetStringField(1), "9");
  EXPECT_EQ(std::string(Base64DecodeString(t.GetStringField(2))),
            account + "/local_image/9_img_5.jpg");
  EXPECT_STREQ(t.GetStringField(5), "https://a/it's.jpg");
  EXPECT_EQ(ReadWhole(account + "/local_image/9_img_5.jpg"), "row-5");
  t.SetRow(1);
  EXPECT_STREQ(t.GetStringField(3), "2");
  EXPECT_EQ(std::string(Base64DecodeString(t.GetStringField(2))), elsewhere);
  EXPECT_FALSE(std::filesystem::exists(account + "/local_image/9_img_6.jpg"));
  t.SetRow(2);
  EXPECT_EQ(std::string(Base64DecodeString(t.GetStringField(2))), link);
  EXPECT_FALSE(std::filesystem::exists(account + "/local_image/9_img_8.jpg"));

  db.UserExecDML("insert into itempropimg(id,num_iid,filepath,position,pic_md5,properties,url) "
                 "values('7','601','',0,'m','1:2','u');");
  std::ofstream(account + "/image/601_prop_7.jpg", std::ios::binary) << "prop-7";
  app.CopyItemPropPictures("601", 16, "602", 16);
  EXPECT_EQ(Rows("select * from itempropimg where num_iid='602' and properties='1:2'"), 1);
  EXPECT_EQ(ReadWhole(account + "/image/602_prop_7.jpg"), "prop-7");
}

TEST_F(MerchoraAppTest, CheckedIdsAreTheCheckedLeaves) {
  Watchdog dog;
  CTreeCtrl& t = Tree(TVS_CHECKBOXES);
  EXPECT_STREQ(app.GetCheckedTreeIds(&t), "");
  HTREEITEM a = t.InsertItem("a");
  t.SetItemData(a, 1);
  HTREEITEM a3 = t.InsertItem("a3", a);
  t.SetItemData(a3, 3);
  HTREEITEM a4 = t.InsertItem("a4", a);
  t.SetItemData(a4, 4);
  HTREEITEM b = t.InsertItem("b");
  t.SetItemData(b, 12);
  t.SetCheck(a);  // a node with children: its mark is ignored
  t.SetCheck(a3);
  t.SetCheck(b);
  EXPECT_STREQ(app.GetCheckedTreeIds(&t), ",3,12,");
  // The batch editor's shop-category tab asks the same through its host; the host's mover has
  // nothing to move in an empty description.
  RegisterAppBatchHost(&app);
  EXPECT_STREQ(GetBatchHost().GetCheckedTreeIds(&t), ",3,12,");
  CString moved;
  EXPECT_EQ(GetBatchHost().RunMovePcDesc(nullptr, "1", "", moved), 0);
  RegisterAppBatchHost(nullptr);
}

TEST_F(MerchoraAppTest, LocalGroupsOnTheRootAndBelowANode) {
  Watchdog dog;
  db.UserExecDML("insert into localgroup(cid,parent_cid,name) values(1,0,'衣服'),(2,1,'上衣'),"
                 "(3,0,'鞋');");
  CTreeCtrl& t = Tree();
  app.LoadLocalGroupTree(&t, TVI_ROOT);
  EXPECT_EQ(Dump(t.GetRootItem()), "衣服=1[上衣=2] 鞋=3");
  HTREEITEM node = t.InsertItem("本地");
  app.LoadLocalGroupTree(&t, node);
  EXPECT_EQ(Dump(t.GetChildItem(node)), "未分组的宝贝=0 衣服=1[上衣=2] 鞋=3");
}

// Damaged rows whose parents form a cycle end their branch.
TEST_F(MerchoraAppTest, ParentCyclesEnd) {
  Watchdog dog;
  CString a = Base64EncodeString("甲"), b = Base64EncodeString("乙");
  db.UserExecDML(("insert into shopcat(cid,parent_cid,name,is_parent) values"
                  "('10','0','" + std::string(a) + "',1),('11','10','" + std::string(b) +
                  "',1),('10','11','" + std::string(a) + "',1);").c_str());
  db.UserExecDML("insert into localgroup(cid,parent_cid,name) values(1,0,'g1'),(2,1,'g2'),(1,2,'g1');");
  CTreeCtrl& t = Tree();
  app.LoadShopCatTree(&t, TVI_ROOT);
  EXPECT_EQ(Dump(t.GetRootItem()).rfind("甲=10[乙=11[甲=10", 0), 0u);
  EXPECT_LT(t.GetCount(), 10u);
  app.LoadLocalGroupTree(&t, TVI_ROOT);
  EXPECT_LT(t.GetCount(), 10u);
}

// The category tree's fill keeps the map's paths; the leaf tree shows the leaves ready for
// editing by those paths, in the order of their parents.
TEST_F(MerchoraAppTest, LeafCategoriesShowThePathsTheCategoryFillKept) {
  Watchdog dog;
  struct Row {
    const char *cid, *parent, *name;
    int isParent;
    const char *status, *modified;
  } rows[] = {{"16", "0", "女装", 1, "normal", "t"},      {"1623", "16", "连衣裙", 1, "normal", "t"},
              {"162301", "1623", "长裙", 0, "normal", "t"}, {"162302", "1623", "短裙", 0, "normal", ""},
              {"30", "0", "男装", 1, "normal", "t"},        {"3001", "30", "T恤", 0, "normal", "t"},
              {"3002", "30", "衬衫", 0, "deleted", "t"},    {"50", "0", "配件", 0, "normal", "t"},
              {"99", "77", "孤儿", 0, "normal", "t"}};
  for (const Row& r : rows) {
    CString sql;
    sql.Format("insert into itemcate(cid,parent_cid,name,is_parent,status,prop_modified,value_modified) "
               "values('%s','%s','%s',%d,'%s','%s','t');",
               r.cid, r.parent, Base64EncodeString(r.name).GetString(), r.isParent, r.status, r.modified);
    ASSERT_GE(db.SystemExecDML(sql), 1);
  }
  CPropsAndPropValuesManage map;
  map.AddNode(77, 99, "孤儿", "旧路径", 0);  // left from an earlier fill: emptied from the root
  app.SetCategoryMap(&map);

  CTreeCtrl& leaves = Tree();
  CTreeCtrl categories;
  ASSERT_TRUE(categories.Create(WS_CHILD, CRect(0, 0, 10, 10), frame, 102));
  EXPECT_EQ(app.FillCategoryTree(&categories, TVI_ROOT, "0"), 0);
  EXPECT_STREQ(map.LookupNodePath(162301), "女装>>连衣裙>>长裙");
  EXPECT_STREQ(map.LookupNodeName(1623), "连衣裙");

  app.FillLeafCategoryTree(&leaves, TVI_ROOT);
  EXPECT_EQ(Dump(leaves.GetRootItem()), "配件=50 女装>>连衣裙>>长裙=162301 男装>>T恤=3001");
  HTREEITEM node = leaves.InsertItem("类目");
  app.FillLeafCategoryTree(&leaves, node);
  EXPECT_EQ(Dump(leaves.GetChildItem(node)), "配件=50 女装>>连衣裙>>长裙=162301 男装>>T恤=3001");

  // A fill that finds nothing keeps the paths.
  const int nodes = map.NodeCount();
  app.FillCategoryTree(&categories, TVI_ROOT, "12345");
  EXPECT_EQ(map.NodeCount(), nodes);
  EXPECT_STREQ(map.LookupNodePath(3001), "男装>>T恤");

  while (HTREEITEM top = categories.GetRootItem()) {
    app.DeleteTreeBranch(&categories, top);
    categories.DeleteItem(top);
  }
}

TEST_F(MerchoraAppTest, PostageComboKeepsItsEntriesWhenTheTableIsEmpty) {
  Watchdog dog;
  frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Merchora"));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), frame, 101));
  combo.AddString("before");
  app.FillPostageCombo(&combo);
  EXPECT_EQ(combo.GetCount(), 1);

  db.UserExecDML(("insert into postage(id,name) values('31','" +
                  std::string(Base64EncodeString("包邮")) + "'),('32','" +
                  std::string(Base64EncodeString("快递")) + "');").c_str());
  combo.ResetContent();
  app.FillPostageCombo(&combo);
  app.FillPostageCombo(&combo);  // frees the first fill's texts
  ASSERT_EQ(combo.GetCount(), 2);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_STREQ(text, "包邮");
  EXPECT_STREQ(reinterpret_cast<const char*>(combo.GetItemData(1)), "32");
  for (int i = 0; i < combo.GetCount(); ++i) {
    char* p = reinterpret_cast<char*>(combo.GetItemData(i));
    FreeString(p);
  }
}

TEST_F(MerchoraAppTest, HtmlPreviewShowsTheText) {
  Watchdog dog;
  CHtmlBrowse* preview = app.ShowHtmlPreview(nullptr, "宝贝描述预览", "<h1>夏季连衣裙</h1><p>纯棉</p>");
  ASSERT_NE(preview, nullptr);
  CMyHtmlView* view = preview->GetView();
  EXPECT_TRUE(UiPumpUntil([&] { return view->GetDocumentPlainText().Find("夏季连衣裙") >= 0; }, kEventWaitMs));
  UiTestSaveHtmlViewPng(*view, "html_preview");
  preview->DestroyWindow();
}

// The standalone item detail window: over its owner, the postage templates filled and the
// item's selected, with or without its bar.
TEST_F(MerchoraAppTest, DetailWindowShowsTheItemWithTheTemplates) {
  Watchdog dog;
  db.UserExecDML(("insert into postage(id,name) values('31','" + std::string(Base64EncodeString("包邮")) +
                  "'),('32','" + std::string(Base64EncodeString("快递")) + "');").c_str());
  SetItemListsHost(&app);
  CGoodsInfo g;
  g.num_iid = 560000000001LL;
  g.item_state = 8192;
  g.title = "2026春季新款碎花连衣裙女中长款";
  g.freight_payer = "buyer";
  g.postage_id = "32";
  for (int bar = 0; bar < 2; ++bar) {
    CGoodsDetailFrame* window = app.OpenGoodsDetailFrame("商品详细信息", bar ? &g : nullptr, nullptr, bar);
    ASSERT_NE(window, nullptr);
    CString title;
    window->GetWindowText(title);
    EXPECT_EQ(title, CString("商品详细信息"));
    CRect r;
    window->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 800);
    EXPECT_EQ(r.Height(), 600);
    EXPECT_EQ(window->GetOperateBar() != nullptr, bar == 1);
    CComboBox* postage = window->GetPostageTemplateCombo();
    ASSERT_NE(postage, nullptr);
    EXPECT_EQ(postage->GetCount(), 2);
    CString shown;
    window->GetBaseInfoPage()->GetDlgItemText(CGoodsDetailBaseInfoView::kTitle, shown);
    EXPECT_EQ(shown, bar ? g.title : CString(""));
    EXPECT_EQ(postage->GetCurSel(), bar ? 1 : -1);
    window->DestroyWindow();
  }
  SetItemListsHost(nullptr);
}

// The item lists' recommendation commands run the editor of the kind asked for, modal, on a
// new template of the checked items in their order.
TEST_F(MerchoraAppTest, RecommendationEditorsOpenOnTheCheckedItems) {
  Watchdog dog;
  std::vector<std::string> shown;
  UiSetModalDialogHook([&](CDialog* dialog) {
    auto* editor = dynamic_cast<CGoodsCommendModeDlgBase*>(dialog);
    ASSERT_NE(editor, nullptr);
    std::string seen = dynamic_cast<CGoodsCommendModeAdvancedDlg*>(editor) ? "advanced" : "simple";
    for (INT_PTR i = 0; i < editor->GetItems().GetSize(); ++i) seen += " " + std::string(editor->GetItems()[i].ToString());
    shown.push_back(seen + (editor->IsNewTemplate() ? " new" : ""));
    editor->SendMessage(WM_COMMAND, IDC_COMMEND_CANCEL);
  });
  CArray<CGoodsNumIID> keys;
  for (LONGLONG key : {30LL, 10LL, 20LL}) keys.Add(CGoodsNumIID(key));
  IItemListsHost& host = app;
  host.OpenCommendModeEditor(0, keys);
  host.OpenCommendModeEditor(1, keys);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"simple 30 10 20 new", "advanced 30 10 20 new"}));
}

// Command 32798 of the item lists: the description picture mover of the item opens over the
// list, 800 x 600 in the middle of the screen, listing the description's pictures.
TEST_F(MerchoraAppTest, DescPictureMoverOpensOverTheList) {
  Watchdog dog;
  CGoodsInfo g;
  g.num_iid = 560000000009LL;
  g.item_state = 8192;
  g.desc = "<p>x</p><img src=\"/tmp/pics/cover.jpg\">";
  ASSERT_EQ(db.UserExecDML(db.InsertItem(&g)), 1);
  SetStoreLocalDB(&db);
  auto* list = new CFrameWnd;
  ASSERT_TRUE(list->Create(nullptr, "宝贝列表"));
  IItemListsHost& host = app;
  host.OpenDescPictureMover(g.num_iid, 8192, list);
  struct Found {
    HWND owner;
    CGoodsDescImageManageFrame* frame;
  } found{list->m_hWnd, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Found*>(p);
        if (::GetWindow(h, GW_OWNER) == f->owner)
          f->frame = dynamic_cast<CGoodsDescImageManageFrame*>(CWnd::FromHandlePermanent(h));
        return f->frame == nullptr;
      },
      reinterpret_cast<LPARAM>(&found));
  ASSERT_NE(found.frame, nullptr);
  CString title;
  found.frame->GetWindowText(title);
  EXPECT_EQ(title, CString("描述图片搬家"));
  CRect r;
  found.frame->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(560, 240, 1360, 840));
  EXPECT_TRUE(found.frame->IsWindowVisible());
  ASSERT_EQ(found.frame->GetPictureList().GetSize(), 1);
  EXPECT_EQ(found.frame->GetPictureList()[0], CString("/tmp/pics/cover.jpg"));
  found.frame->DestroyWindow();  // the frame deletes itself
  list->DestroyWindow();
  SetStoreLocalDB(nullptr);
}

}  // namespace

// The item lists open item pages from addresses the database holds: only http and https.
TEST_F(MerchoraAppTest, ItemListsOpenOnlyWebAddresses) {
  Watchdog dog;
  std::string log = (dir / "opened.txt").string(), opener = (dir / "opener.sh").string();
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << log << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  SetShellOpenProgram(opener.c_str());
  IItemListsHost& host = app;
  EXPECT_EQ(host.OpenWebPage("file:///etc/passwd"), 0);
  EXPECT_EQ(host.OpenWebPage("/etc/passwd"), 0);
  EXPECT_EQ(host.OpenWebPage("javascript:alert(1)"), 0);
  EXPECT_GT(host.OpenWebPage("HTTPS://item.example.com/item.htm?id=1"), 32);
  EXPECT_GT(host.OpenWebPage("http://item.example.com/item.htm?id=2"), 32);
  ASSERT_TRUE(UiPumpUntil([&] { return std::filesystem::exists(log) && std::filesystem::file_size(log) > 60; }, kEventWaitMs));
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two openers run at once: either may write first.
  EXPECT_NE(text.find("HTTPS://item.example.com/item.htm?id=1\n"), std::string::npos);
  EXPECT_NE(text.find("http://item.example.com/item.htm?id=2\n"), std::string::npos);
  EXPECT_EQ(text.size(), 77u);
  SetShellOpenProgram(nullptr);
  EXPECT_EQ(host.RowLimit(), 90000);
  EXPECT_EQ(host.ItemPageBase(), "https://item.taobao.com");
}

// The item lists' output task (here the 1:1 picture task, which no command starts) opens its
// log view through the service (none without one).
TEST_F(MerchoraAppTest, TheItemListsOutputTaskOpensItsLogView) {
  Watchdog dog;
  std::atomic<HWND> opened{nullptr};
  std::atomic<CUploadTaskOutputFrame*> frame{nullptr};
  SetUploadTaskOutputObserver([&](CUploadTaskOutputFrame* f) {
    frame = f;
    opened = f->m_hWnd;
  });
  CArray<CGoodsNumIID> keys;
  keys.Add(CGoodsNumIID(1001));
  IItemListsHost& host = app;
  EXPECT_EQ(host.StartBatchOutputTask(0, keys, "更新本地宝贝图片为1:1主图", 0xF0000008), 0);
  EXPECT_FALSE(UiPumpUntil([&] { return opened.load() != nullptr; }, QuietMs(300)));

  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  EXPECT_EQ(host.StartBatchOutputTask(0, keys, "更新本地宝贝图片为1:1主图", 0xF0000008), 0);
  ASSERT_TRUE(UiPumpUntil([&] { return opened.load() != nullptr; }, kEventWaitMs));
  char title[256] = {};
  GetWindowTextA(opened.load(), title, sizeof title);
  EXPECT_NE(std::string(title).find("】更新本地宝贝图片为1:1主图"), std::string::npos) << title;
  // Closed once its worker (which has nothing to do) returned, so nothing is asked.
  ASSERT_TRUE(UiPumpUntil([&] { return !frame.load()->IsRunning(); }, kEventWaitMs));
  PostMessage(opened.load(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(opened.load()); }, kEventWaitMs));
  app.SetService(nullptr);
  SetUploadTaskOutputObserver(nullptr);
}

// The item lists' two batch-edit commands open the batch editor over the checked items of the
// list's band, owned by the main window.
TEST_F(MerchoraAppTest, BatchEditCommandsOpenTheEditorOverTheCheckedItems) {
  Watchdog dog;
  CGoodsInfo g = StoreOnline(560000000002LL, "复古牛仔半身裙高腰A字");
  SetStoreLocalDB(&db);
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "Merchora"));
  app.SetMainFrame(main);
  RegisterAppBatchHost(&app);
  CArray<CGoodsNumIID> keys;
  keys.Add(g.num_iid);
  IItemListsHost& host = app;
  for (UINT command : {32008u, 33053u}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(host.RunListCommand(command, 8192, keys, nullptr, nullptr), 1);
    struct Found {
      HWND owner;
      CBatchUpdateGoodsFrame* frame;
    } found{main->m_hWnd, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
          auto* f = reinterpret_cast<Found*>(p);
          if (::GetWindow(h, GW_OWNER) == f->owner)
            f->frame = dynamic_cast<CBatchUpdateGoodsFrame*>(CWnd::FromHandlePermanent(h));
          return f->frame == nullptr;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found.frame, nullptr);
    EXPECT_EQ(found.frame->GetBand(), 8192);
    ::SendMessage(found.frame->m_hWnd, WM_TIMER, CBatchUpdateGoodsFrame::kLoadTimer, 0);
    ASSERT_NE(found.frame->FindGoods(g.num_iid), nullptr);
    EXPECT_EQ(found.frame->FindGoods(g.num_iid)->title, g.title);
    found.frame->DestroyWindow();
  }
  RegisterAppBatchHost(nullptr);
  app.SetMainFrame(nullptr);
  main->DestroyWindow();
  SetStoreLocalDB(nullptr);
}

// The item lists' custom-export command opens the export dialog over the checked items of
// the list's band: an export from it writes them.
TEST_F(MerchoraAppTest, CustomExportCommandOpensTheExportDialog) {
  Watchdog dog;
  CGoodsInfo g = StoreOnline(560000000003LL, "高腰阔腿裤");
  RegisterAppCsvExchangeHost(&app);
  std::string path = (dir / "custom.csv").string();
  std::string caption;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* dialog = dynamic_cast<CExportCSVDlg*>(shown);
    if (!dialog) return;
    CString text;
    dialog->GetWindowText(text);
    caption = text.GetString();
    dialog->GetFieldReport().SetAllChecks(0);
    dialog->GetFieldReport().RecordAt(0)->SetChecked(TRUE);
    dialog->SetDlgItemText(IDC_EXPORTCSV_PATH, path.c_str());
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UiPumpUntil([&] { return dialog->GetRunState() == 0; }, kEventWaitMs);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  std::vector<std::string> boxes;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
    boxes.push_back(text.GetString());
    return IDOK;
  });
  CArray<CGoodsNumIID> keys;
  keys.Add(g.num_iid);
  IItemListsHost& host = app;
  EXPECT_EQ(host.RunListCommand(32102, 8192, keys, nullptr, nullptr), 1);
  UiSetModalDialogHook(nullptr);
  UiSetMessageBoxHook(nullptr);
  RegisterAppCsvExchangeHost(nullptr);
  EXPECT_EQ(caption, "导出自定义CSV文件");
  EXPECT_EQ(boxes, std::vector<std::string>{"导出完成，共导出1条宝贝记录到文件：\n" + path});
  std::string bytes = ReadWhole(path);
  std::u16string expected = u"宝贝名称\t\n\"高腰阔腿裤\"\t\r\n";
  EXPECT_EQ(bytes, "\xFF\xFE" + std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
}

// Command 32061 opens the batch main-picture replacement over the checked items; without the
// marketplace service nothing opens.
TEST_F(MerchoraAppTest, MainPictureReplacementOpensOverTheCheckedItems) {
  Watchdog dog;
  CArray<CGoodsNumIID> keys;
  keys.Add(560000000003LL);
  keys.Add(560000000004LL);
  IItemListsHost& host = app;
  std::vector<long long> shown;
  UiSetModalDialogHook([&](CDialog* opened) {
    auto* dlg = dynamic_cast<CUpdateComposeJpgDlg*>(opened);
    ASSERT_NE(dlg, nullptr);
    for (INT_PTR i = 0; i < dlg->m_arrNumIids.GetSize(); ++i) shown.push_back(dlg->m_arrNumIids[i]);
    dlg->SendMessage(WM_COMMAND, IDC_COMPOSEJPG_CLOSE);
  });
  EXPECT_EQ(host.RunListCommand(32061, 8192, keys, nullptr, nullptr), 0);
  EXPECT_TRUE(shown.empty());
  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  EXPECT_EQ(host.RunListCommand(32061, 8192, keys, nullptr, nullptr), 1);
  app.SetService(nullptr);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(shown, (std::vector<long long>{560000000003LL, 560000000004LL}));
}

// The batch tools open over the checked items without asking the marketplace: 32078, 32079
// and 32081 the picture replacement in modes 0, 1 and 2 with the list's item_state, 32080 the
// renew from source items.
TEST_F(MerchoraAppTest, BatchToolCommandsOpenTheirDialogsOverTheCheckedItems) {
  Watchdog dog;
  CArray<CGoodsNumIID> keys;
  keys.Add(560000000003LL);
  IItemListsHost& host = app;
  std::vector<std::string> opened;
  CXTPTaskDialog::SetShowHook([](CXTPTaskDialog& d) { d.ClickButton(1); });
  UiSetModalDialogHook([&](CDialog* dlg) {
    if (auto* imgs = dynamic_cast<CBatchUpdateItemImgsDlg*>(dlg)) {
      opened.push_back("imgs " + std::to_string(imgs->GetMode()) + " " + std::to_string(imgs->m_nItemState) + " " +
                       std::to_string(imgs->m_arrNumIids[0].GetValue()));
    } else if (auto* renew = dynamic_cast<CBatchUpdateGoodsFromSelItemDlg*>(dlg)) {
      opened.push_back("renew " + std::to_string(renew->m_arrTargets[0].GetValue()));
    } else if (auto* local = dynamic_cast<CBatchUpdateGoodsDlg*>(dlg)) {
      opened.push_back("renew local " + std::to_string(local->m_nItemState) + " " +
                       std::to_string(local->m_arrNumIids[0].GetValue()));
    } else {
      return;
    }
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
  });
  for (UINT command : {32078u, 32079u, 32081u, 32080u, 32042u})
    EXPECT_EQ(host.RunListCommand(command, 8192, keys, nullptr, nullptr), 1) << command;
  UiSetModalDialogHook(nullptr);
  CXTPTaskDialog::SetShowHook(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"imgs 0 8192 560000000003", "imgs 1 8192 560000000003",
                                              "imgs 2 8192 560000000003", "renew 560000000003",
                                              "renew local 8192 560000000003"}));
}

// The item lists' 32031: the recommendation-template dialog over the checked items, modal and
// without an owner, only when items were given; the number of items given.
TEST_F(MerchoraAppTest, RecommendationTemplatesInDescriptionsOpenOverTheCheckedItems) {
  Watchdog dog;
  CGoodsInfo item;
  item.num_iid = 560000000003LL;
  item.item_state = 8192;
  item.title = "夏季连衣裙";
  item.desc = "<p>描述</p>";
  ASSERT_GE(db.UserExecDML(db.InsertItem(&item)), 0);
  SetStoreLocalDB(&db);
  IItemListsHost& host = app;
  std::vector<std::string> opened;
  UiSetModalDialogHook([&](CDialog* dlg) {
    auto* desc = dynamic_cast<CUpdateGoodsDescDlg*>(dlg);
    if (!desc) return;
    const CArray<CGoodsInfo*>& records = desc->GetRecords();
    opened.push_back(std::to_string(records.GetSize()) + " " + (records[0] ? records[0]->title.GetString() : "-") +
                     " " + (records[1] ? "?" : "-") + (desc->GetParent() ? " owned" : ""));
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
  });
  CArray<CGoodsNumIID> keys;
  EXPECT_EQ(0, host.UpdateCommendModesInDescriptions(keys));
  keys.Add(560000000003LL);
  keys.Add(560000000009LL);  // not stored
  EXPECT_EQ(2, host.UpdateCommendModesInDescriptions(keys));
  UiSetModalDialogHook(nullptr);
  SetStoreLocalDB(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"2 夏季连衣裙 -"}));
}

}  // namespace merchora_app_test
