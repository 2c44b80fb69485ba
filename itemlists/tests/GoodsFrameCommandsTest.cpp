// The item-list frame's commands on checked items: what each hands over (and with which view
// and keys), the empty-selection texts and questions, the menus by view and settings, the
// upstream rule of the upload, the local group, duplicate titles, category names, quality
// scores, re-downloads and the upstream-information window.

#include <set>

#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_frame_commands_test {

using namespace liststest;

namespace {

struct Box {
  std::string text, caption;
  UINT type;
};

std::vector<UINT> MenuIds(CMenu* menu) {
  std::vector<UINT> ids;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) ids.push_back(menu->GetMenuItemID(int(i)));
  return ids;
}

}  // namespace

class GoodsFrameCommandsTest : public GoodsFrameFixture {
 protected:
  void SetUp() override {
    GoodsFrameFixture::SetUp();
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT type) {
      boxes.push_back({text.GetString(), caption.GetString(), type});
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    GoodsFrameFixture::TearDown();
  }
  // The report of the view with the items checked (in that order of keys).
  CGoodsReportCtrl* ShowChecked(UINT command, int view, const std::vector<int>& items) {
    CGoodsReportCtrl* r = Show(command, "列表", view);
    CArray<CGoodsNumIID> keys;
    for (int i : items) keys.Add(CGoodsNumIID(520000000000LL + i));
    r->CheckItems(keys, 1);
    return r;
  }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  static LONGLONG Key(int i) { return 520000000000LL + i; }

  std::vector<Box> boxes;
  int answer = IDYES;
};

// Each command that hands the checked items over names its operation with the view and the
// keys in list order; with nothing checked it shows its own text and hands nothing over.
TEST_F(GoodsFrameCommandsTest, CommandsHandOverKeysAndViewOrSayWhatIsMissing) {
  Watchdog dog;
  items.Insert({ShopItem(1, 128), ShopItem(2, 128), ShopItem(3, 128)});
  OpenFrame();
  struct Case {
    UINT id;
    int view;  // what the hand-over carries
    const char* emptyText;
  };
  const Case cases[] = {
      {32013, 128, "请勾选需要上架到网络的记录"},          {32016, 128, "请勾选需要删除网上对应宝贝的记录"},
      {32033, 8192, "请勾选要添加到智能上架任务的记录"},    {32040, 128, "请勾选需要批量随机更新主图的宝贝记录"},
      {32062, 128, "请勾选需要上传到网络的记录"},          {32076, 128, "请勾选需要重新下载主图的记录"},
      {32081, 128, "请勾选要修改主3：4主图的宝贝记录"},     {32100, 128, "请勾选需要导出到csv(淘宝)的记录"},
      {32102, 128, "请勾选需要导出到csv(拍拍)的记录"},      {32105, 128, "请勾选需要导出图片的记录"},
      {33053, 128, "请勾选要批量修改的商品记录"},           {33103, 128, "请勾选要上传到淘宝的商品记录"},
      {33098, 128, "请勾选要上传到淘宝的商品记录"},
  };
  Show(32854, "我下架的", 128);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    boxes.clear();
    app.runs.clear();
    Command(c.id);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.emptyText);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(app.runs.empty());
  }
  ShowChecked(32854, 128, {3, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    boxes.clear();
    app.runs.clear();
    Command(c.id);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(app.runs.size(), 1u);
    EXPECT_EQ(app.runs[0].command, c.id);
    EXPECT_EQ(app.runs[0].view, c.view);
    EXPECT_EQ(app.runs[0].keys, (std::vector<LONGLONG>{Key(1), Key(3)}));  // list order
  }
  // Commands that need no selection, and an id of the range that does nothing.
  app.runs.clear();
  boxes.clear();
  Command(32035);
  Command(32050);
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].command, 32035u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GoodsFrameCommandsTest, QuestionsCarryTheCountAndNoStopsEverything) {
  Watchdog dog;
  items.Insert({ShopItem(1, 8192), ShopItem(2, 8192), ShopItem(3, 1), ShopItem(4, 1)});
  OpenFrame();
  ShowChecked(32860, 8192, {1, 2});
  answer = IDNO;
  Command(32023);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "确认下架勾选的 2 个宝贝？");
  EXPECT_EQ(boxes[0].caption, "操作提示");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(app.runs.empty());
  answer = IDYES;
  Command(32023);
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].command, 32023u);

  CGoodsReportCtrl* local = ShowChecked(32859, 1, {3, 4});
  boxes.clear();
  answer = IDNO;
  Command(33052);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "确认删除勾选宝贝的操作？当前勾选了 2 个宝贝");
  EXPECT_EQ(items.db.UserGetTable("select * from local_items").NumRows(), 2);
  answer = IDYES;
  Command(33052);
  EXPECT_EQ(items.db.UserGetTable("select * from local_items").NumRows(), 0);
  EXPECT_EQ(Rows(local, Key(3)), 0);
}

// The paths go into the task's XML as text: "&" and "<" keep it well formed.
TEST_F(GoodsFrameCommandsTest, AntiTheftParametersAreWellFormedXml) {
  Watchdog dog;
  items.Insert({ShopItem(1, 8192)});
  OpenFrame();
  ShowChecked(32860, 8192, {1});
  app.antiTheft = {1, 0, 2, 3, "/home/店主/水印&logo.png", "/tmp/a<b>.jpg"};
  Command(32058);
  ASSERT_EQ(app.runs.size(), 1u);
  const std::string& xml = app.runs[0].text;
  EXPECT_EQ(xml,
            "<xmlparams><imgreverse>1</imgreverse><gifimg>0</gifimg><gifmulpictype>2</gifmulpictype><buildimgtype>3"
            "</buildimgtype><waterfilepath>/home/店主/水印&amp;logo.png</waterfilepath><mulfilepath>/tmp/a&lt;b&gt;.jpg"
            "</mulfilepath></xmlparams>");
  tag_XMLElement* tree = XML2Tree(xml.c_str(), int(xml.size()), 0);
  ASSERT_NE(tree, nullptr);
  FreeXmlNodePtr(tree);
}

TEST_F(GoodsFrameCommandsTest, MenusFollowViewOnlineFlagAndSetting) {
  Watchdog dog;
  app.online = 0;
  OpenFrame();
  EXPECT_EQ(frame->GetOperationMenu(CGoodsFrame::kMenuOnsale)->GetMenuItemCount(), 0u);
  EXPECT_EQ(MenuIds(frame->GetOperationMenu(CGoodsFrame::kMenuMulti)), std::vector<UINT>{32008});
  std::vector<UINT> warehouse = MenuIds(frame->GetOperationMenu(CGoodsFrame::kMenuWarehouse));
  EXPECT_EQ(std::count(warehouse.begin(), warehouse.end(), 32040u), 0);
  frame->DestroyWindow();

  app.online = 1;
  app.special = 1;
  OpenFrame();
  EXPECT_EQ(MenuIds(frame->GetOperationMenu(CGoodsFrame::kMenuMulti)),
            (std::vector<UINT>{32062, 32027, 32023, 32016, 32008}));
  std::vector<UINT> onsale = MenuIds(frame->GetOperationMenu(CGoodsFrame::kMenuOnsale));
  EXPECT_EQ(onsale[3], 32040u);
  EXPECT_EQ(onsale.back(), 32071u);
  EXPECT_EQ(MenuIds(frame->GetOperationMenu(CGoodsFrame::kMenuLocal)).front(), 32073u);

  CXTPControl* button = frame->GetMultiToolBar()->GetControls()->FindControl(33022);
  ASSERT_NE(button, nullptr);
  const std::pair<int, const char*> captions[] = {
      {4, "库存宝贝操作菜单  "},    {4080, "线上仓库宝贝操作菜单  "}, {512, "线上仓库宝贝操作菜单  "},
      {0x4000, "出售中宝贝操作菜单  "}, {0x10000, "多功能操作菜单  "},  {3, "多功能操作菜单  "}};
  for (const auto& [view, caption] : captions) {
    frame->SetOperationMenu(view);
    EXPECT_EQ(button->GetCaption(), caption) << view;
  }
  frame->SetOperationMenu(8192);
  EXPECT_EQ(MenuIds(CMenu::FromHandle(button->GetMenu())), onsale);

  // The toolbar works only while a view is shown.
  const auto enabled = [&](UINT id) {
    CCmdUI state;
    state.m_nID = id;
    state.DoUpdate(frame, TRUE);
    return state.m_bEnabled;
  };
  items.Insert({ShopItem(1, 8192)});
  for (UINT id : {33044u, 33052u, 33053u, 33103u, 33022u, 33098u}) EXPECT_FALSE(enabled(id)) << id;
  Show(32860, "出售中", 8192);
  for (UINT id : {33044u, 33052u, 33053u, 33103u, 33022u, 33098u}) EXPECT_TRUE(enabled(id)) << id;
  UiSetPopupMenuHook([](HMENU, HWND) {
    UiTestSaveOpenMenuPng("goods_frame_onsale_menu");
    return UINT(0);
  });
  frame->GetMultiToolBar()->TrackControlMenu(button);
  UiSetPopupMenuHook(nullptr);
  UiTestSavePng(frame->GetSafeHwnd(), "goods_frame_toolbar");
}

// Only the first key's upstream row counts; without one the dialog decides.
TEST_F(GoodsFrameCommandsTest, LocalUploadNeedsUpstreamInformationOfTheFirstKey) {
  Watchdog dog;
  items.Insert({ShopItem(1), ShopItem(2), ShopItem(3)});
  OpenFrame();
  ShowChecked(32859, 1, {1, 2, 3});
  items.db.UserExecDML("insert into items_source(num_iid,item_id,item_url) values ('520000000001','9','https://x')");
  Command(33103);
  EXPECT_EQ(app.sourceDialogs, 0);
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].keys.size(), 3u);

  app.runs.clear();
  ShowChecked(32859, 1, {2, 3});
  Command(33103);  // cancelled
  EXPECT_EQ(app.sourceDialogs, 1);
  EXPECT_TRUE(app.runs.empty());

  app.sourceAnswer = IDOK;
  app.source.item_id = "6001";
  app.source.item_highest_price = 1250;
  app.source.item_lowest_price = 990;
  app.source.shop_id = "57300123";
  app.source.type = "淘宝";
  app.source.item_url = "https://item.example.com/item.htm?id=6001&a='b'";
  Command(33098);
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].command, 33098u);
  CppSQLite3Table rows = items.db.UserGetTable("select num_iid,item_url,item_lowest_price from items_source "
                                               "where item_id='6001' order by num_iid");
  ASSERT_EQ(rows.NumRows(), 2);
  rows.SetRow(1);
  EXPECT_STREQ(rows.GetStringField(0), "520000000003");
  EXPECT_STREQ(rows.GetStringField(1), "https://item.example.com/item.htm?id=6001&a='b'");
  EXPECT_EQ(rows.GetIntField(2), 990);
}

TEST_F(GoodsFrameCommandsTest, LocalGroupIsWrittenForEveryKey) {
  Watchdog dog;
  std::vector<CGoodsInfo> shop;
  for (int i = 1; i <= 120; ++i) shop.push_back(ShopItem(i));
  items.Insert(shop);
  OpenFrame();
  std::vector<int> all;
  for (int i = 1; i <= 120; ++i) all.push_back(i);
  ShowChecked(32859, 1, all);
  UiSetModalDialogHook([](CDialog* dialog) {
    auto* picker = dynamic_cast<CLocalGroupSelDlg*>(dialog);
    ASSERT_NE(picker, nullptr);
    HTREEITEM group = picker->GetTree().GetRootItem();
    ASSERT_NE(group, nullptr);
    picker->GetTree().SelectItem(group);
    NMHDR hdr{picker->GetTree().GetSafeHwnd(), IDC_LOCAL_GROUP_TREE, UINT(NM_DBLCLK)};
    dialog->SendMessage(WM_NOTIFY, IDC_LOCAL_GROUP_TREE, reinterpret_cast<LPARAM>(&hdr));
  });
  Command(32009);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(items.db.UserGetTable("select * from local_items where local_groupid=77").NumRows(), 120);
}

// 25 keys go in groups of 10, 10 and 5; a failed group keeps its scores.
TEST_F(GoodsFrameCommandsTest, QualityScoresColourTheRows) {
  Watchdog dog;
  std::vector<CGoodsInfo> shop;
  for (int i = 1; i <= 25; ++i) shop.push_back(ShopItem(i, 8192));
  items.Insert(shop);
  OpenFrame();
  std::vector<int> all;
  for (int i = 1; i <= 25; ++i) all.push_back(i);
  CGoodsReportCtrl* r = ShowChecked(32860, 8192, all);
  app.scores = {{"520000000001", 85}, {"520000000002", 84}, {"520000000003", 20}, {"520000000004", 19}};
  app.failingId = "520000000015";
  Command(32071);
  ASSERT_EQ(app.diagnosed.size(), 3u);
  EXPECT_EQ(std::count(app.diagnosed[0].begin(), app.diagnosed[0].end(), ','), 9);
  EXPECT_EQ(std::count(app.diagnosed[2].begin(), app.diagnosed[2].end(), ','), 4);
  const std::pair<int, COLORREF> expected[] = {{1, 0x00FF00}, {2, 0x3F85CD}, {3, 0x3F85CD}, {4, 0x0000FF}};
  for (const auto& [i, colour] : expected) {
    EXPECT_EQ(r->FindRecord(Key(i))->GetFaceCell()->GetTextColor(), colour) << i;
  }
  EXPECT_EQ(r->FindRecord(Key(21))->GetFaceCell()->GetScore(), 60);
  EXPECT_EQ(r->FindRecord(Key(12))->GetFaceCell()->GetScore(), 0);  // the failed group
  for (int i = 0; i < r->GetColumns()->GetCount(); ++i)
    if (r->GetColumns()->GetAt(i)->GetCaption() == "商品质量分") r->GetColumns()->GetAt(i)->SetVisible(TRUE);
  r->Populate();
  UiTestSavePng(frame->GetSafeHwnd(), "goods_frame_quality_scores");
}

TEST_F(GoodsFrameCommandsTest, DuplicateTitlesListCountsAsLocalStock) {
  Watchdog dog;
  CGoodsInfo a = ShopItem(1), b = ShopItem(2), c = ShopItem(3);
  b.title = a.title;
  items.Insert({a, b, c});
  OpenFrame();
  Show(32859, "库存宝贝", 1);
  Command(32065);
  CGoodsReportCtrl* multi = frame->GetReportCtrl(0x10000);
  // Rows and their title groups: the two items with one title.
  ASSERT_TRUE(UiPumpUntil([&] { return multi->GetRecords()->GetCount() == 2; }, kEventWaitMs));
  EXPECT_EQ(multi->GetView(), 1);
  CArray<CGoodsNumIID> checked;
  UiPumpUntil([&] { return multi->GetCheckedItems(checked) == 1; }, kEventWaitMs);
  ASSERT_EQ(checked.GetSize(), 1);
  Command(33052);
  EXPECT_EQ(items.db.UserGetTable("select * from local_items").NumRows(), 2);
}

TEST_F(GoodsFrameCommandsTest, CategoryNamesReplaceNumbersOfCheckedRowsOnly) {
  Watchdog dog;
  items.Insert({ShopItem(1), ShopItem(2)});
  OpenFrame();
  CGoodsReportCtrl* r = ShowChecked(32859, 1, {1});
  Command(32067);
  const int cid = CGoodsReportCtrl::FindColumnDef("cid")->column;
  EXPECT_EQ(r->FindRecord(Key(1))->GetTextCell(cid)->GetValue(), "连衣裙");
  EXPECT_EQ(r->FindRecord(Key(2))->GetTextCell(cid)->GetValue(), "50010850");
}

// Warehouse re-downloads take the banner's row type; a refused row is said, except for the
// two all-items commands, which stay silent.
TEST_F(GoodsFrameCommandsTest, DownloadsAgainReserveTheirRowType) {
  Watchdog dog;
  items.Insert({ShopItem(1, 512), ShopItem(2, 4080), ShopItem(3, 8192)});
  OpenFrame();
  ShowChecked(32856, 512, {1});
  Command(32015);
  ASSERT_EQ(app.rows.size(), 1u);
  EXPECT_EQ(app.rows[0], (std::pair<std::string, DWORD>{"强制下载勾选的线上仓库中宝贝", 2048}));
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].command, 1u);  // force
  ShowChecked(32860, 8192, {3});
  Command(32026);
  EXPECT_EQ(app.rows[1], (std::pair<std::string, DWORD>{"下载勾选的线上出售中宝贝", 0x10000}));
  EXPECT_EQ(app.runs[1].view, 8192);
  Command(32041);
  EXPECT_EQ(app.runs.back().text, "delist all 0");
  EXPECT_EQ(app.rows.back(), (std::pair<std::string, DWORD>{"下架 所有线上出售 中商品", 0x10000}));

  app.refuseRows = true;
  app.runs.clear();
  boxes.clear();
  Command(32041);
  Command(32045);
  EXPECT_TRUE(boxes.empty());
  Command(32027);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_TRUE(app.runs.empty());
}

// Stored values are shown as text, never as markup; items without a row say so.
TEST_F(GoodsFrameCommandsTest, UpstreamInformationWindowEscapesStoredValues) {
  Watchdog dog;
  items.Insert({ShopItem(1), ShopItem(2), ShopItem(3)});
  items.db.UserExecDML("insert into items_source(num_iid,item_id,item_highest_price,item_lowest_price,shop_id,type,"
                       "item_url) values ('520000000001','6001',1250,990,'573','淘宝','https://a.example/?x=1&y=<b>')");
  items.db.UserExecDML("insert into items_source(num_iid,item_id,item_highest_price,item_lowest_price,shop_id,type,"
                       "item_url) values ('520000000003','6003',500,500,'573','天猫','https://b.example/')");
  OpenFrame();
  ShowChecked(32859, 1, {1, 2, 3});
  Command(32075);
  auto* window = dynamic_cast<CHtmlBrowse*>(CWnd::FromHandlePermanent(frame->GetSourceInfoWnd()));
  ASSERT_NE(window, nullptr);
  CString text;
  UiPumpUntil([&] { return (text = window->GetView()->GetDocumentPlainText()).Find("没有配置上游信息") >= 0; }, kEventWaitMs);
  // The address arrives as the text stored, not as markup.
  EXPECT_GE(text.Find("https://a.example/?x=1&y=<b>"), 0);
  EXPECT_GE(text.Find("520000000002"), 0);
  EXPECT_GE(text.Find("1250"), 0);
  EXPECT_GE(text.Find("天猫"), 0);
  UiPumpFor(1500);
  UiTestSavePng(window->GetSafeHwnd(), "goods_frame_upstream_information");
  window->DestroyWindow();
}

TEST_F(GoodsFrameCommandsTest, ThumbnailsGiveTheirCheckedItems) {
  Watchdog dog;
  items.Insert({ShopItem(1), ShopItem(2)});
  OpenFrame();
  CGoodsReportCtrl* r = ShowChecked(32859, 1, {2});
  (void)r;
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  CArray<CGoodsNumIID> shown;
  int view = 0;
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetIconFrame()->GetCheckedItems(shown, view) == 1; }, kEventWaitMs));
  Command(32077);
  ASSERT_EQ(app.runs.size(), 1u);
  EXPECT_EQ(app.runs[0].keys, std::vector<LONGLONG>{Key(2)});
  EXPECT_EQ(app.runs[0].view, 1);
  EXPECT_EQ(frame->StartSquareLocalPicturesTask(), 1);
  EXPECT_EQ(app.runs.back().command, 0xF0000008u);
  EXPECT_EQ(app.runs.back().text, "更新本地宝贝图片为1:1主图");
}

}  // namespace goods_frame_commands_test
