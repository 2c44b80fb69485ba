// The picture-link manager over a scratch user database: link positions, the picture block,
// the items of each tree node, local files added in one go, the replacement of texts in the
// addresses (plain and by pattern), the refusals on the main-picture row, the thumbnail
// messages and the item page; pictures of the window and its two dialogs for review.
#include "platform/ui/Dialog.h"
#include "pictures/tests/PictureToolsFixture.h"

#include "foundation/TextList.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/ItemListMessages.h"
#include "pictures/FindAndReplaceStrDlg.h"
#include "pictures/GoodsPicLinkUrlDlg.h"
#include "pictures/GoodsPicLinks.h"
#include "pictures/tests/FakePicturesHost.h"
#include "pictures/windows/GoodsMulPicManageFrame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace goods_mul_pic_manage_frame_test {

namespace {

using picture_tools_fixture::PictureToolsTest;

// The application as the manager sees it: one shop category (12) under the root, and what
// was opened.
class MulPicHost : public picture_test_host::FakePicturesHost {
 public:
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) override {
    HTREEITEM item = tree->InsertItem("夏装", parent);
    tree->SetItemData(item, 12);
  }
  void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd*) override {
    details.push_back(std::string(title) + " " + item->num_iid.ToString().GetString());
  }
  int OpenWebPage(const char* address) override {
    pages.push_back(address);
    return 42;
  }
  std::vector<std::string> details;
  std::vector<std::string> pages;
};

// What the seller types into a dialog when it opens.
struct DialogAnswer {
  std::string name, url;      // dialog 246
  std::string find, replace;  // dialog 253
  bool regex = false;
  bool ok = true;
};
DialogAnswer LinkAnswer(const char* name, const char* url) { return {name, url, "", "", false, true}; }
// 2,500 classes: a pattern of 10,000 characters whose compiled form passes PCRE2's size.
const std::string& TooLargePattern() {
  static const std::string pattern = [] {
    std::string p;
    for (int i = 0; i < 2500; ++i) p += "[ab]";
    return p;
  }();
  return pattern;
}
DialogAnswer ReplaceAnswer(const char* find, const char* replace, bool regex = false, bool ok = true) {
  return {"", "", find, replace, regex, ok};
}

class GoodsMulPicManageFrameTest : public PictureToolsTest {
 protected:
  GoodsMulPicManageFrameTest() : PictureToolsTest("mulpic") {}
  void SetUp() override {
    PictureToolsTest::SetUp();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    SetPicturesHost(&host);
    UiSetModalDialogHook([this](CDialog* dialog) {
      ++dialogsShown;
      DialogAnswer answer = answers.empty() ? DialogAnswer{} : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      if (auto* link = dynamic_cast<CGoodsPicLinkUrlDlg*>(dialog)) {
        shownLinks.push_back(Text(*link, IDC_PICLINK_NAME) + "|" + Text(*link, IDC_PICLINK_URL));
        link->SetDlgItemText(IDC_PICLINK_NAME, answer.name.c_str());
        link->SetDlgItemText(IDC_PICLINK_URL, answer.url.c_str());
      }
      if (auto* replace = dynamic_cast<CFindAndReplaceStrDlg*>(dialog)) {
        replace->SetDlgItemText(IDC_REPLACESTR_FIND, answer.find.c_str());
        replace->SetDlgItemText(IDC_REPLACESTR_REPLACE, answer.replace.c_str());
        replace->CheckDlgButton(IDC_REPLACESTR_REGEX, answer.regex ? BST_CHECKED : BST_UNCHECKED);
      }
      Click(*dialog, answer.ok ? IDOK : IDCANCEL);
    });
  }
  void TearDown() override {
    if (frame && ::IsWindow(frameWnd)) frame->DestroyWindow();
    SetPicturesHost(nullptr);
    db.CloseUserDB();
    PictureToolsTest::TearDown();
  }

  void Item(long long number, const char* title, const char* sellerCids, int state = 8192, const char* pic = "p.jpg",
            const char* detailUrl = "") {
    CString sql;
    sql.Format(
        "insert into items(num_iid,title,item_state,seller_cids,pic_path,detail_url) "
        "values(%lld,'%s',%d,'%s','%s','%s');",
        number, Base64EncodeString(title).GetString(), state, sellerCids, pic, detailUrl);
    ASSERT_EQ(db.UserExecDML(sql), 1);
  }
  void Link(const char* numIid, const char* url, int position = 1) {
    CString sql;
    sql.Format("insert into goodspic(num_iid,name,pic_url,type,position) values('%s','n','%s',1,%d);", numIid, url,
               position);
    ASSERT_EQ(db.UserExecDML(sql), 1);
  }
  void Open() {
    frame = CGoodsMulPicManageFrame::Open(nullptr);
    ASSERT_TRUE(frame);
    frameWnd = frame->m_hWnd;
    UiPumpUntil([] { return false; }, 100);  // the window has come up on the screen
    frame->MoveWindow(0, 0, 1000, 720, TRUE);
  }
  // "name|address|source|id|position" of each links row.
  std::vector<std::string> LinkRows() {
    std::vector<std::string> rows;
    CListCtrl& list = frame->GetLinkList();
    for (int r = 0; r < list.GetItemCount(); ++r) {
      std::string row = list.GetItemText(r, 0).GetString();
      for (int c = 1; c < 6; ++c) row += std::string("|") + list.GetItemText(r, c).GetString();
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> ItemRows() {
    std::vector<std::string> rows;
    CListCtrl& list = frame->GetItemList();
    for (int r = 0; r < list.GetItemCount(); ++r) {
      std::string row = list.GetItemText(r, 0).GetString();
      for (int c = 1; c < 5; ++c) row += std::string("|") + list.GetItemText(r, c).GetString();
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Column(const char* sql) {
    std::vector<std::string> out;
    CppSQLite3Table t = db.UserGetTable(sql);
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      out.push_back(t.GetStringField(0, ""));
    }
    return out;
  }
  // A notification of one of the frame's controls, sent to its parent (a splitter or the tab
  // control) as the control sends it.
  void Notify(CWnd& control, UINT code, int item) {
    NMITEMACTIVATE n{};
    n.hdr.hwndFrom = control.m_hWnd;
    n.hdr.idFrom = UINT_PTR(control.GetDlgCtrlID());
    n.hdr.code = code;
    n.iItem = item;
    ::SendMessage(::GetParent(control.m_hWnd), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
  }
  void SelectLink(int row) { frame->GetLinkList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

  MulPicHost host;
  CGoodsMulPicManageFrame* frame = nullptr;
  HWND frameWnd = nullptr;
  std::vector<DialogAnswer> answers;
  std::vector<std::string> shownLinks;
  int dialogsShown = 0;
};

TEST_F(GoodsMulPicManageFrameTest, NewLinksTakeTheHighestPositionPlusOne) {
  Watchdog dog;
  Item(7, "连衣裙", ",12,");
  Open();
  frame->BuildPicLinksHtml("7");
  for (const char* url : {"http://a/1.jpg", "http://a/2.jpg", "http://a/3.jpg"}) {
    answers.push_back(LinkAnswer("图", url));
    Command(ID_PICLINK_ADD_WEB);
  }
  EXPECT_EQ(shownLinks, std::vector<std::string>(3, "|"));  // opened with empty texts
  EXPECT_EQ(Column("select position||' '||type||' '||pic_url from goodspic order by id;"),
            (std::vector<std::string>{"1 1 http://a/1.jpg", "2 1 http://a/2.jpg", "3 1 http://a/3.jpg"}));
  // Deleting the last link gives its position again; deleting one in between leaves the gap.
  SelectLink(3);
  Command(ID_PICLINK_DELETE);
  answers.push_back(LinkAnswer("图", "http://a/4.jpg"));
  Command(ID_PICLINK_ADD_WEB);
  SelectLink(2);
  Command(ID_PICLINK_DELETE);
  answers.push_back(LinkAnswer("图", "http://a/5.jpg"));
  Command(ID_PICLINK_ADD_WEB);
  EXPECT_EQ(Column("select position from goodspic order by id;"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(LinkRows()[0], "1|淘宝主图片|p.jpg|淘宝|0|0");
  // The store gives a deleted last id again.
  EXPECT_EQ(LinkRows()[3], "4|图|http://a/5.jpg|网络图片|4|4");
}

TEST_F(GoodsMulPicManageFrameTest, TheBlockIsTheLayoutWithAddressesEscapedOnce) {
  Watchdog dog;
  EXPECT_EQ(std::string(BuildPicLinksBlock({"http://img/a.jpg", "/pics/b.jpg"}).GetString()),
            "<div style=\"margin:0 auto;width:750px;\" title=\"宝贝图片链接\">\t\t\t\t<ul style=\"display:inline;"
            "text-align:center;list-style-type: none;padding: 0;margin: 0;\"><li style=\"float:left;width:160px;"
            "padding: 4px 2px 0 0;\"><a style=\"float:left;\" href=\"\" target=\"_blank\"><img style=\"width:160px;\" "
            "src=\"http://img/a.jpg\" /></a></li><li style=\"float:left;width:160px;padding: 4px 2px 0 0;\"><a "
            "style=\"float:left;\" href=\"\" target=\"_blank\"><img style=\"width:160px;\" src=\"/pics/b.jpg\" /></a>"
            "</li></ul></div>");
  std::string hostile = BuildPicLinksBlock({"x.jpg\" onerror=\"alert(1)&amp;<b>"}).GetString();
  EXPECT_NE(hostile.find("src=\"x.jpg&quot; onerror=&quot;alert(1)&amp;amp;&lt;b&gt;\" />"), std::string::npos);

  // An item with an empty main picture still has its row, and the block starts with it.
  Item(8, "无图", "", 8192, "");
  Link("8", "http://img/c.jpg");
  Open();
  frame->BuildPicLinksHtml("8");
  EXPECT_EQ(LinkRows(), (std::vector<std::string>{"1|淘宝主图片||淘宝|0|0", "2|n|http://img/c.jpg|网络图片|1|1"}));
  EXPECT_NE(std::string(frame->GetPreviewHtml().GetString()).find("src=\"\" /></a></li><li"), std::string::npos);
}

TEST_F(GoodsMulPicManageFrameTest, EachNodeListsItsOnSaleItemsWithTheirCounts) {
  Watchdog dog;
  Item(1, "甲", ",12,");
  Item(2, "乙", ",123,");
  Item(3, "丙", "", 8192, "");
  Item(4, "丁", ",12,", 8);  // not on sale
  Item(5, "戊", ",5,12,", 4096);
  Link("1", "a");
  Link("1", "b", 2);
  Link("5", "c");
  Open();
  CTreeCtrl& tree = frame->GetTree();
  HTREEITEM root = tree.GetRootItem();
  HTREEITEM ungrouped = tree.GetChildItem(root);
  HTREEITEM summer = tree.GetNextSiblingItem(ungrouped);
  ASSERT_EQ(tree.GetItemText(ungrouped), "未分组宝贝");
  ASSERT_EQ(tree.GetItemText(summer), "夏装");
  frame->ShowNodeItems(root);
  EXPECT_EQ(ItemRows(), (std::vector<std::string>{"1|1|甲|1|2", "2|2|乙|1|0", "3|3|丙|0|0", "4|5|戊|1|1"}));
  frame->ShowNodeItems(ungrouped);
  EXPECT_EQ(ItemRows(), (std::vector<std::string>{"1|3|丙|0|0"}));
  tree.SelectItem(summer);
  Notify(tree, NM_DBLCLK, 0);  // 12 is a whole id: 123 is another category
  EXPECT_EQ(ItemRows(), (std::vector<std::string>{"1|1|甲|1|2", "2|5|戊|1|1"}));
  EXPECT_EQ(frame->GetIconFrame()->GetTotal(), 2);

  // Picking a row shows its links and writes the fresh counts into the row.
  Link("5", "d", 2);
  frame->GetItemList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetCurrentItem() == "5"; }, kEventWaitMs));
  EXPECT_EQ(ItemRows()[1], "2|5|戊|1|2");
  EXPECT_EQ(LinkRows().size(), 3u);
}

TEST_F(GoodsMulPicManageFrameTest, LocalFilesAreAddedInOneGoWithTheirNamesAsTheyAre) {
  Watchdog dog;
  Item(9, "裙", "");
  Link("9", "http://a/x.jpg", 4);
  Open();
  frame->BuildPicLinksHtml("9");
  const std::string folder = Gbk("图片/");
  chooserAnswers.push_back({folder + "a.jpg", folder + "b\"'); drop table goodspic;--.jpg", folder + "c.JPG"});
  Command(ID_PICLINK_ADD_LOCAL);
  ASSERT_EQ(chooserTitles.size(), 1u);
  EXPECT_EQ(Column("select name||'|'||pic_url||'|'||type||'|'||position from goodspic where type=2 order by id;"),
            (std::vector<std::string>{"a.jpg|" + folder + "a.jpg|2|5",
                                      "b\"'); drop table goodspic;--.jpg|" + folder +
                                          "b\"'); drop table goodspic;--.jpg|2|6",
                                      "c.JPG|" + folder + "c.JPG|2|7"}));
  EXPECT_EQ(LinkRows().size(), 5u);
  EXPECT_EQ(LinkRows()[3], "4|b\"'); drop table goodspic;--.jpg|" + folder + "b\"'); drop table goodspic;--.jpg|本地图片|3|6");
}

TEST_F(GoodsMulPicManageFrameTest, ReplacementChangesTheAddressesThatMatch) {
  Watchdog dog;
  struct Case {
    DialogAnswer answer;
    std::vector<std::string> item;  // item 1's addresses afterwards
    const char* box;                // the message shown, if any
  } cases[] = {
      {ReplaceAnswer(".jpg", ".png"), {"http://a.com/x.png", "prefix/y.png.png", "prefix/z.gif", "图片/主图.png"}, ""},
      {ReplaceAnswer(".jpg", ""), {"http://a.com/x", "prefix/y", "prefix/z.gif", "图片/主图"}, ""},
      {ReplaceAnswer("^prefix/", "", true), {"http://a.com/x.jpg", "y.jpg.jpg", "z.gif", "图片/主图.jpg"}, ""},
      {ReplaceAnswer("[abc", "X", true),
       {"http://a.com/x.jpg", "prefix/y.jpg.jpg", "prefix/z.gif", "图片/主图.jpg"},
       "输入的正则表达式错误"},
      {ReplaceAnswer("p*", "-", true),
       {"-h-t-t--:-/-/-a-.-c-o-m-/-x-.-j--g-", "--r-e-f-i-x-/-y-.-j--g-.-j--g-", "--r-e-f-i-x-/-z-.-g-i-f-",
        "-\xCD-\xBC-\xC6-\xAC-/-\xD6-\xF7-\xCD-\xBC-.-j--g-"},
       ""},
      {ReplaceAnswer("图片/{主}", "pic/", true),
       {"http://a.com/x.jpg", "prefix/y.jpg.jpg", "prefix/z.gif", "pic/图.jpg"},
       ""},
      {ReplaceAnswer("\\d+", "N", true), {"http://a.com/x.jpg", "prefix/y.jpg.jpg", "prefix/z.gif", "图片/主图.jpg"}, ""},
      // Valid but larger than the engine compiles: said as such, not as a syntax error.
      {ReplaceAnswer(TooLargePattern().c_str(), "X", true),
       {"http://a.com/x.jpg", "prefix/y.jpg.jpg", "prefix/z.gif", "图片/主图.jpg"},
       "表达式过于复杂或文本过长，未完成查找"},
  };
  Item(1, "甲", "");
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.find);
    db.UserExecDML("delete from goodspic;");
    for (const char* url : {"http://a.com/x.jpg", "prefix/y.jpg.jpg", "prefix/z.gif", "图片/主图.jpg"}) Link("1", url);
    Link("2", "prefix/other.jpg");
    frame->BuildPicLinksHtml("1");
    boxes.clear();
    answers.push_back(c.answer);
    Command(ID_PICLINK_REPLACE_ITEM);
    EXPECT_EQ(Column("select pic_url from goodspic where num_iid='1' order by id;"), c.item);
    EXPECT_EQ(Column("select pic_url from goodspic where num_iid='2';"), std::vector<std::string>{"prefix/other.jpg"});
    EXPECT_EQ(boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    // The view was rebuilt from the store.
    EXPECT_EQ(LinkRows().size(), 5u);
    EXPECT_NE(std::string(frame->GetPreviewHtml().GetString()).find("src=\"" + c.item[3] + "\""), std::string::npos);
  }

  // Over every item, also without a current one: the empty links list stays empty.
  frame->DestroyWindow();
  Open();
  answers.push_back(ReplaceAnswer("prefix/", ""));
  Command(ID_PICLINK_REPLACE_ALL);
  EXPECT_EQ(Column("select pic_url from goodspic where pic_url like '%y.jpg%' or num_iid='2' order by id;"),
            (std::vector<std::string>{"y.jpg.jpg", "other.jpg"}));
  EXPECT_EQ(frame->GetLinkList().GetItemCount(), 0);
  // A cancelled dialog changes nothing.
  answers.push_back(ReplaceAnswer("y", "q", false, false));
  Command(ID_PICLINK_REPLACE_ALL);
  EXPECT_EQ(Column("select count(*) from goodspic where pic_url like '%q%';"), std::vector<std::string>{"0"});
}

TEST_F(GoodsMulPicManageFrameTest, TheMainPictureRowAndEmptySelectionsAreRefused) {
  Watchdog dog;
  Open();
  // No current item.
  for (UINT command : {ID_PICLINK_ADD_WEB, ID_PICLINK_ADD_LOCAL, ID_PICLINK_CLEAR, ID_PICLINK_REPLACE_ITEM,
                       ID_PICLINK_OPEN_PAGE, ID_PICLINK_SHOW_DETAIL})
    Command(command);
  EXPECT_EQ(boxes, (std::vector<std::string>{"请选择要添加图片链接的宝贝", "请选择要添加图片链接的宝贝",
                                              "请选择要清空图片链接的宝贝", "请选择要清空图片链接的宝贝"}));
  Item(3, "丙", "");
  Link("3", "http://a/1.jpg");
  frame->BuildPicLinksHtml("3");
  boxes.clear();
  Command(ID_PICLINK_EDIT);
  Command(ID_PICLINK_DELETE);
  SelectLink(0);
  Command(ID_PICLINK_EDIT);
  Command(ID_PICLINK_DELETE);
  EXPECT_EQ(boxes, (std::vector<std::string>{"请选择要修改的图片链接", "请选择要删除的图片链接",
                                              "宝贝关联的淘宝主图不能被修改", "宝贝关联的淘宝主图不能被删除"}));
  // A double click on the main picture does nothing; on a link it edits that link.
  Notify(frame->GetLinkList(), NM_DBLCLK, 0);
  EXPECT_EQ(dialogsShown, 0);
  answers.push_back(LinkAnswer("新名", "http://b/2.jpg"));
  Notify(frame->GetLinkList(), NM_DBLCLK, 1);
  EXPECT_EQ(shownLinks, std::vector<std::string>{"n|http://a/1.jpg"});
  EXPECT_EQ(Column("select name||' '||pic_url from goodspic;"), std::vector<std::string>{"新名 http://b/2.jpg"});
  EXPECT_EQ(LinkRows()[1], "2|新名|http://b/2.jpg|网络图片|1|1");
  // The links menu greys editing and deleting on the main picture's row.
  std::vector<UINT> states;
  UiSetPopupMenuHook([&](HMENU menu, HWND) {
    CMenu* m = CMenu::FromHandle(menu);
    states.push_back(m->GetMenuState(ID_PICLINK_EDIT, MF_BYCOMMAND) & MF_GRAYED);
    states.push_back(m->GetMenuState(ID_PICLINK_DELETE, MF_BYCOMMAND) & MF_GRAYED);
    states.push_back(m->GetMenuState(ID_PICLINK_CLEAR, MF_BYCOMMAND) & MF_GRAYED);
    return 0u;
  });
  Notify(frame->GetLinkList(), NM_RCLICK, 0);
  Notify(frame->GetLinkList(), NM_RCLICK, 1);
  UiSetPopupMenuHook(nullptr);
  EXPECT_EQ(states, (std::vector<UINT>{MF_GRAYED, MF_GRAYED, 0, 0, 0, 0}));
}

TEST_F(GoodsMulPicManageFrameTest, ThumbnailMessagesAndTheItemMenu) {
  Watchdog dog;
  Item(11, "甲", "", 8192, "p.jpg", "https://item.example/11");
  Item(12, "乙", "", 8192, "p.jpg", "file:///etc/passwd");
  Open();
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  EXPECT_EQ(frame->GetTab().GetCurSel(), 1);
  EXPECT_TRUE(frame->GetIconFrame()->IsWindowVisible());
  EXPECT_FALSE(frame->GetItemList().IsWindowVisible());
  // The thumbnails' own way back to the list.
  frame->GetIconFrame()->SendMessage(WM_COMMAND, ID_ICON_BACK_TO_REPORT, 0);
  EXPECT_EQ(frame->GetTab().GetCurSel(), 0);
  EXPECT_FALSE(frame->GetIconFrame()->IsWindowVisible());
  EXPECT_TRUE(frame->GetItemList().IsWindowVisible());

  CGoodsNumIID key(12), gone(99);
  frame->SendMessage(WM_GOODS_FOCUSITEM, reinterpret_cast<WPARAM>(&key), 4096);
  EXPECT_EQ(frame->GetCurrentItem(), "12");
  frame->SendMessage(WM_GOODS_OPENDETAIL, reinterpret_cast<WPARAM>(&key), 4096);
  frame->SendMessage(WM_GOODS_OPENDETAIL, reinterpret_cast<WPARAM>(&gone), 4096);
  EXPECT_EQ(host.details, std::vector<std::string>{"宝贝明细 12"});
  // Only a web address is opened.
  Command(ID_PICLINK_OPEN_PAGE);
  frame->BuildPicLinksHtml("11");
  Command(ID_PICLINK_OPEN_PAGE);
  EXPECT_EQ(host.pages, std::vector<std::string>{"https://item.example/11"});
}

TEST_F(GoodsMulPicManageFrameTest, PicturesOfTheWindowAndItsDialogs) {
  Watchdog dog;
  Folder("pics");
  const std::string a = Picture(Gbk("pics/a.jpg"), 300, 300, Gdiplus::Color(200, 90, 90));
  const std::string b = Picture(Gbk("pics/b.jpg"), 300, 300, Gdiplus::Color(90, 160, 90));
  Item(21, "春季新款连衣裙", ",12,", 8192, a.c_str());
  Item(22, "夏季凉鞋", "", 8192, b.c_str());
  db.UserExecDML(("update items set picfilepath=pic_path;"));
  Link("21", b.c_str());
  Link("21", a.c_str(), 2);
  Open();
  frame->ShowNodeItems(frame->GetTree().GetRootItem());
  frame->GetItemList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetCurrentItem() == "21"; }, kEventWaitMs));
  // The preview has loaded the block (the review picture lays out what the page holds).
  UiPumpUntil([&] { return frame->GetPreview()->GetView()->GetDocumentHtml().Find("<img") >= 0; }, kEventWaitMs);
  UiTestSaveWindowWithHtmlViewPng(frameWnd, *frame->GetPreview()->GetView(), "mulpic_manager_list");
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetIconFrame()->GetPages() > 0; }, kEventWaitMs));
  UiPumpUntil([] { return false; }, 500);
  UiTestSaveWindowWithHtmlViewPng(frameWnd, *frame->GetPreview()->GetView(), "mulpic_manager_thumbnails");

  CGoodsPicLinkUrlDlg link;
  link.m_strName = "细节图";
  link.m_strUrl = "https://img.example/detail/1.jpg";
  ASSERT_TRUE(link.Create(IDD_GOODSPICLINKURL_DLG));
  link.ShowWindow(SW_SHOW);
  EXPECT_EQ(Text(link, IDC_PICLINK_URL), "https://img.example/detail/1.jpg");
  UiPumpUntil([] { return false; }, 200);
  UiTestSavePng(link.m_hWnd, "mulpic_dialog_246");
  link.DestroyWindow();

  CFindAndReplaceStrDlg replace;
  ASSERT_TRUE(replace.Create(IDD_FINDANDREPLACESTR_DLG));
  replace.ShowWindow(SW_SHOW);
  UiPumpUntil([] { return false; }, 200);
  UiTestSavePng(replace.m_hWnd, "mulpic_dialog_253");
  // An empty find text is refused and the dialog stays.
  Click(replace, IDOK);
  EXPECT_EQ(boxes, std::vector<std::string>{"请输入查找字符串"});
  EXPECT_TRUE(::IsWindow(replace.m_hWnd));
  replace.DestroyWindow();
}

}  // namespace

}  // namespace goods_mul_pic_manage_frame_test
