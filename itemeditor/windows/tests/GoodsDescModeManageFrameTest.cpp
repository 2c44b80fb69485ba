// The manager of description templates and common phrases driven by messages as the seller's
// clicks send them: tree selections, the right-click menu, label edits, the tab switch, the
// panel's save and phrase list. The trees' notifications reach the frame through the tab
// control, their parent. Judged by the rows of goodsdescmode and what the panel shows; a
// picture of the window for review.
#include <gtest/gtest.h>

#include <regex>

#include "itemeditor/windows/GoodsDescModeHtmlOperateWnd.h"
#include "itemeditor/windows/GoodsDescModeManageFrame.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/Window.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/LocalDB.h"
#include "tests/support/TestWaits.h"

namespace goods_desc_mode_manage_frame_test {

namespace {

const char kPhraseGuid[] = "0123456789ABCDEF0123456789ABCDEF";

class GoodsDescModeManageFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemEditorHost(&host);
    AddRow("夏装描述", "<p>夏装模板</p>", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1);
    AddRow("冬装描述", "<p>冬装模板</p>", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 1);
    AddRow("包邮说明", "<b>全场包邮</b>", kPhraseGuid, 2);
    AddRow("售后说明", "<i>七天无理由</i>", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", 2);
    frame = static_cast<CGoodsDescModeManageFrame*>(CGoodsDescModeManageFrame::CreateObject());
    ASSERT_TRUE(frame->Create(nullptr, "宝贝描述模板管理", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    panel = frame->GetPanel();
    ASSERT_NE(panel, nullptr);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + std::string(text));
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    delete frame;  // the window's end leaves the object to its owner
    SetItemEditorHost(nullptr);
  }
  CLocalDB& Db() { return *host.GetLocalDB(); }
  void AddRow(const char* title, const char* value, const char* guid, int type) {
    CString sql;
    sql.Format("insert into goodsdescmode(title,value,guid,type) values ('%s','%s','%s',%d);", title, value, guid, type);
    ASSERT_EQ(Db().UserExecDML(sql), 1);
  }
  CString Column(const char* column, const char* where) {
    CString sql;
    sql.Format("select %s from goodsdescmode where %s;", column, where);
    CppSQLite3Table row = Db().UserGetTable(sql);
    if (row.NumRows() <= 0) return "<none>";
    row.SetRow(0);
    return row.GetStringField(0);
  }
  HTREEITEM Find(CTreeCtrl& tree, const char* text) {
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
      if (tree.GetItemText(item) == text) return item;
    return nullptr;
  }
  // The tab switch as the tab control tells it: to its parent, the splitter.
  void SwitchTab(int tab) {
    CTabCtrl& tabs = frame->GetTabCtrl();
    tabs.SetCurSel(tab);
    NMHDR header{tabs.m_hWnd, static_cast<UINT_PTR>(tabs.GetDlgCtrlID()), TCN_SELCHANGE};
    frame->GetSplitter().SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
  // A right click on a point of the tree: the pointer goes there, the tree tells its parent.
  void RightClick(CTreeCtrl& tree, CPoint client) {
    tree.ClientToScreen(&client);
    SetCursorPos(client.x, client.y);
    NMHDR header{tree.m_hWnd, static_cast<UINT_PTR>(tree.GetDlgCtrlID()), static_cast<UINT>(NM_RCLICK)};
    frame->GetTabCtrl().SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
  // Types into the running label editor and ends the edit with Enter.
  void TypeLabel(CTreeCtrl& tree, const char* text) {
    CEdit* editor = tree.GetEditControl();
    ASSERT_NE(editor, nullptr);
    HWND hwnd = editor->m_hWnd;
    editor->SetWindowText(text);
    ::PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
  }
  CString PanelTitle() {
    CString text;
    panel->GetTitleBox().GetWindowText(text);
    return text;
  }
  void PanelCommand(UINT id, WORD code, HWND control) {
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
  }

  FakeEditorHost host;
  CGoodsDescModeManageFrame* frame = nullptr;
  CGoodsDescModeHtmlOperateWnd* panel = nullptr;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

TEST_F(GoodsDescModeManageFrameTest, SelectingShowsTheRowAndTheTabSwitchEmptiesThePanel) {
  Watchdog dog;
  CTreeCtrl& templates = frame->GetTemplateTree();
  CTreeCtrl& phrases = frame->GetPhraseTree();
  EXPECT_EQ(templates.GetCount(), 2u);
  EXPECT_EQ(phrases.GetCount(), 2u);
  EXPECT_TRUE(templates.IsWindowVisible());
  EXPECT_FALSE(phrases.IsWindowVisible());
  EXPECT_EQ(panel->GetCurrentId(), -1);
  EXPECT_EQ(frame->GetCurrentItem(), nullptr);

  templates.SelectItem(Find(templates, "冬装描述"));
  EXPECT_EQ(frame->GetCurrentItem(), Find(templates, "冬装描述"));
  EXPECT_EQ(panel->GetCurrentId(), 2);
  EXPECT_EQ(PanelTitle(), CString("冬装描述"));
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString("<p>冬装模板</p>"));
  EXPECT_TRUE(panel->GetPhraseList().IsWindowVisible());
  EXPECT_TRUE(panel->GetSaveButton().IsWindowVisible());
  UiPumpFor(300);
  UiTestSavePng(frame->m_hWnd, "desc_mode_manager");

  // A switch of tabs forgets the row: saving then stores nothing.
  SwitchTab(1);
  EXPECT_FALSE(templates.IsWindowVisible());
  EXPECT_TRUE(phrases.IsWindowVisible());
  EXPECT_EQ(frame->GetCurrentItem(), nullptr);
  EXPECT_EQ(panel->GetCurrentId(), -1);
  EXPECT_EQ(PanelTitle(), CString(""));
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString(""));
  EXPECT_FALSE(panel->GetPhraseList().IsWindowVisible());
  panel->GetEditor()->SetHtml("<p>丢失</p>");
  PanelCommand(IDC_DESCMODE_SAVE, BN_CLICKED, panel->GetSaveButton().m_hWnd);
  EXPECT_EQ(Db().UserGetTable("select id from goodsdescmode where value='<p>丢失</p>';").NumRows(), 0);
  // A phrase shows without the phrase list.
  phrases.SelectItem(Find(phrases, "包邮说明"));
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString("<b>全场包邮</b>"));
  EXPECT_FALSE(panel->GetPhraseList().IsWindowVisible());
  UiTestSavePng(frame->m_hWnd, "desc_mode_manager_phrases");

  // Closing only hides the window.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(GoodsDescModeManageFrameTest, AddRenameAndSaveKeepTextsAsTyped) {
  Watchdog dog;
  CTreeCtrl& templates = frame->GetTemplateTree();
  frame->SendMessage(WM_COMMAND, ID_DESCMODE_ADD_TEMPLATE);
  CppSQLite3Table row = Db().UserGetTable("select id,title,guid,value from goodsdescmode where id>4;");
  ASSERT_EQ(row.NumRows(), 1);
  row.SetRow(0);
  const int id = row.GetIntField(0);
  EXPECT_STREQ(row.GetStringField(1), "自定义描述模板");
  EXPECT_TRUE(std::regex_match(row.GetStringField(2), std::regex("[0-9A-F]{32}")));
  HTREEITEM added = templates.GetSelectedItem();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(static_cast<int>(templates.GetItemData(added)), id);
  EXPECT_EQ(templates.GetItemText(added), CString("自定义描述模板"));
  EXPECT_EQ(panel->GetCurrentId(), id);
  EXPECT_EQ(PanelTitle(), CString("自定义描述模板"));
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString(""));
  // The label is open for editing; an empty label keeps the title.
  TypeLabel(templates, "");
  EXPECT_EQ(templates.GetItemText(added), CString("自定义描述模板"));
  EXPECT_EQ(Column("title", "id=5"), CString("自定义描述模板"));
  EXPECT_EQ(templates.GetStyle() & TVS_EDITLABELS, 0u);

  frame->SendMessage(WM_COMMAND, ID_DESCMODE_RENAME_TEMPLATE);
  TypeLabel(templates, "店长's \"推荐\"");
  EXPECT_EQ(templates.GetItemText(added), CString("店长's \"推荐\""));
  EXPECT_EQ(Column("title", "id=5"), CString("店长's \"推荐\""));

  const char text[] = "<p class='x'>it's 新品</p>";
  panel->GetEditor()->SetHtml(text);
  PanelCommand(IDC_DESCMODE_SAVE, BN_CLICKED, panel->GetSaveButton().m_hWnd);
  EXPECT_EQ(Column("value", "id=5"), CString(text));
  templates.SelectItem(Find(templates, "夏装描述"));
  templates.SelectItem(added);
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString(text));

  // A phrase added the same way, with its own default title.
  frame->SendMessage(WM_COMMAND, ID_DESCMODE_ADD_PHRASE);
  TypeLabel(frame->GetPhraseTree(), "尺码说明");
  EXPECT_EQ(Column("title", "id=6 and type=2"), CString("尺码说明"));
}

TEST_F(GoodsDescModeManageFrameTest, ARowThatCannotBeAddedAddsNoTreeItem) {
  Watchdog dog;
  Db().UserExecDML("drop table goodsdescmode;");
  frame->SendMessage(WM_COMMAND, ID_DESCMODE_ADD_TEMPLATE);
  EXPECT_EQ(boxes, std::vector<std::string>{"错误:添加描述模板失败"});
  EXPECT_EQ(frame->GetTemplateTree().GetCount(), 2u);
  EXPECT_EQ(frame->GetTemplateTree().GetEditControl(), nullptr);
}

TEST_F(GoodsDescModeManageFrameTest, RightClickMenuAndDeleteAfterAsking) {
  Watchdog dog;
  CTreeCtrl& templates = frame->GetTemplateTree();
  HTREEITEM summer = Find(templates, "夏装描述");
  CRect label;
  ASSERT_TRUE(templates.GetItemRect(summer, &label, TRUE));
  std::vector<UINT> states;
  UINT pick = 0;
  UiSetPopupMenuHook([&](HMENU menu, HWND owner) {
    EXPECT_EQ(owner, frame->m_hWnd);
    states = {GetMenuState(menu, ID_DESCMODE_ADD_TEMPLATE, MF_BYCOMMAND),
              GetMenuState(menu, ID_DESCMODE_RENAME_TEMPLATE, MF_BYCOMMAND),
              GetMenuState(menu, ID_DESCMODE_DELETE_TEMPLATE, MF_BYCOMMAND)};
    return pick;
  });
  // Below the items: only adding is offered, and nothing is current.
  RightClick(templates, CPoint(label.left + 2, label.bottom + 120));
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0] & MF_GRAYED, 0u);
  EXPECT_NE(states[1] & MF_GRAYED, 0u);
  EXPECT_NE(states[2] & MF_GRAYED, 0u);
  EXPECT_EQ(frame->GetCurrentItem(), nullptr);
  // On an item: all three, the item current, and the delete chosen from the menu asks.
  pick = ID_DESCMODE_DELETE_TEMPLATE;
  answer = IDNO;
  RightClick(templates, label.CenterPoint());
  EXPECT_EQ(states[1] & MF_GRAYED, 0u);
  EXPECT_EQ(states[2] & MF_GRAYED, 0u);
  EXPECT_EQ(frame->GetCurrentItem(), summer);
  UiPumpUntil([&] { return !boxes.empty(); }, kEventWaitMs);
  EXPECT_EQ(boxes, std::vector<std::string>{"操作提示:确认删除宝贝描述模板 夏装描述 吗？"});
  EXPECT_EQ(templates.GetCount(), 2u);
  // The phrase tree's delete does nothing while the template tab is shown.
  frame->SendMessage(WM_COMMAND, ID_DESCMODE_DELETE_PHRASE);
  EXPECT_EQ(boxes.size(), 1u);
  answer = IDYES;
  frame->SendMessage(WM_COMMAND, ID_DESCMODE_DELETE_TEMPLATE);
  EXPECT_EQ(templates.GetCount(), 1u);
  EXPECT_EQ(Find(templates, "夏装描述"), nullptr);
  EXPECT_EQ(frame->GetCurrentItem(), nullptr);
  EXPECT_EQ(Column("id", "title='夏装描述'"), CString("<none>"));
  EXPECT_EQ(Column("title", "type=2 and id=3"), CString("包邮说明"));
}

TEST_F(GoodsDescModeManageFrameTest, APhraseGoesIntoTheTemplateAsAMarkedBlock) {
  Watchdog dog;
  CTreeCtrl& templates = frame->GetTemplateTree();
  templates.SelectItem(Find(templates, "夏装描述"));
  CComboBox& list = panel->GetPhraseList();
  ASSERT_EQ(list.GetCount(), 1);
  panel->GetEditor()->GetPlainView()->SendMessage(EM_SETSEL, 0, 0);
  PanelCommand(IDC_DESCMODE_PHRASES, CBN_DROPDOWN, list.m_hWnd);
  ASSERT_EQ(list.GetCount(), 3);
  CString entry;
  list.GetLBText(0, entry);
  EXPECT_EQ(entry, CString("取消操作"));
  int chosen = list.FindStringExact(-1, "包邮说明");
  list.SetCurSel(chosen);
  PanelCommand(IDC_DESCMODE_PHRASES, CBN_SELENDOK, list.m_hWnd);
  PanelCommand(IDC_DESCMODE_PHRASES, CBN_CLOSEUP, list.m_hWnd);
  const std::string block = std::string("<div title=\"m_pelvoranixte_") + kPhraseGuid + "\"><b>全场包邮</b></div>";
  EXPECT_EQ(panel->GetEditor()->GetHtml(), CString((block + "<p>夏装模板</p>").c_str()));
  std::smatch title;
  const std::string html = panel->GetEditor()->GetHtml().GetString();
  ASSERT_TRUE(std::regex_search(html, title, std::regex("title=\"([^\"]*)\"")));
  EXPECT_EQ(title[1].length(), 47u);
  ASSERT_EQ(list.GetCount(), 1);
  list.GetLBText(0, entry);
  EXPECT_EQ(entry, CString("插入常用语"));
}

}  // namespace

}  // namespace goods_desc_mode_manage_frame_test
