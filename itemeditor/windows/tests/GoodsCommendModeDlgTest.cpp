// The recommendation-template editors and manager driven as a seller drives them: buttons by
// WM_COMMAND, combos and lists by their notifications, answers to the questions through the
// message-box hook; judged by the list, the editor's HTML, the stored row and what was asked.
// Pictures of both editors and of the manager for review.
#include <gtest/gtest.h>

#include <functional>

#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"
#include "itemeditor/windows/GoodsCommendModeDlg.h"
#include "itemeditor/windows/GoodsCommendModeManageFrame.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/CommendFixture.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/LocalDB.h"
#include "tests/support/TestWaits.h"

namespace commendtest {
namespace goods_commend_mode_dlg_test {
namespace {

const char* const kChineseTitles[] = {"夏季新款雪纺连衣裙", "纯棉短袖T恤男", "复古牛仔半身裙", "真丝印花衬衫",
                                      "加绒加厚卫衣", "小白鞋女百搭", "羊毛针织开衫", "儿童防晒衣"};

class GoodsCommendModeDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemEditorHost(&host);
    SetItemListsHost(&lists);
    for (int i = 1; i <= 8; ++i) {
      CGoodsInfo item = Item(i);
      item.title = kChineseTitles[i - 1];
      InsertItem(Db(), item);
      // Picture links: the keywords "细节,模特" sort them.
      const char* const names[] = {"细节图", "模特图", "平铺图"};
      for (int p = 0; p < 3; ++p) {
        CString url;
        url.Format("https://img.example.com/%d_%d.jpg", i, p + 1);
        InsertPicture(Db(), i, names[p], url, p + 1);
      }
    }
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + std::string(text));
      return answer;
    });
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetItemListsHost(nullptr);
    SetItemEditorHost(nullptr);
  }
  CLocalDB& Db() { return *host.GetLocalDB(); }
  // Runs the dialog with the steps done on it once it shows.
  INT_PTR Run(CGoodsCommendModeDlgBase& dialog, std::function<void(CGoodsCommendModeDlgBase&)> steps) {
    UiSetModalDialogHook([steps](CDialog* shown) {
      auto* editor = dynamic_cast<CGoodsCommendModeDlgBase*>(shown);
      ASSERT_NE(editor, nullptr);
      steps(*editor);
    });
    INT_PTR result = dialog.DoModal();
    UiSetModalDialogHook(nullptr);
    return result;
  }
  static void Click(CWnd& dialog, UINT id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
  static void Pick(CWnd& dialog, UINT id, int index) {
    CWnd* combo = dialog.GetDlgItem(static_cast<int>(id));
    combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
  }
  static int Selected(CWnd& dialog, UINT id) {
    return static_cast<int>(dialog.GetDlgItem(static_cast<int>(id))->SendMessage(CB_GETCURSEL));
  }
  static std::vector<LONGLONG> Listed(CGoodsCommendModeDlgBase& editor) {
    CArray<CGoodsNumIID> keys;
    editor.GetListItems(keys);
    std::vector<LONGLONG> out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.push_back(keys[i].GetValue());
    return out;
  }
  // The block as the seller sees it: the editor switched to its design view.
  static void DesignPicture(CGoodsCommendModeDlgBase& editor, const char* name) {
    CHtmlEditFrame* html = editor.GetHtmlEditor();
    html->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);
    UiPumpFor(800);
    UiTestSaveWindowWithHtmlViewPng(editor.m_hWnd, *html->GetDesignView(), name);
  }
  static CString Text(CWnd& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }

  CommendEditorHost host;
  FakeListsHost lists;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

TEST_F(GoodsCommendModeDlgTest, TheListChangesOnlyTheListAndEscapeAsksWhileUnsaved) {
  Watchdog dog;
  CGoodsCommendModeDlg dialog;
  for (int i : {1, 2, 1, 3}) dialog.AddItem(CGoodsNumIID(Key(i)));
  EXPECT_EQ(dialog.GetItems().GetSize(), 2 + 1);
  EXPECT_TRUE(dialog.ContainsItem(CGoodsNumIID(Key(3))));
  lists.choice = {Key(2), Key(5), Key(4)};
  INT_PTR result = Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    CListBox& list = editor.GetItemList();
    ASSERT_EQ(list.GetCount(), 3);
    CString title;
    list.GetText(0, title);
    EXPECT_EQ(title, CString("夏季新款雪纺连衣裙"));
    CString first = editor.GetHtmlEditor()->GetHtml();
    EXPECT_EQ(first, CGoodsCommendModeDlg::BuildHtml(Keys({1, 2, 3}), editor.GetModeId(), "宝贝推荐模板", 0, 0, 0));
    list.SetCurSel(1);
    Click(editor, IDC_COMMEND_UP);
    EXPECT_EQ(list.GetCurSel(), 0);
    Click(editor, IDC_COMMEND_UP);  // at the top: nothing
    Click(editor, IDC_COMMEND_ADD);
    EXPECT_EQ(lists.pickerQuery, "select * from items where item_state>=4096;");
    EXPECT_EQ(lists.pickerCaption, "选择添加到宝贝推荐模板的宝贝");
    EXPECT_EQ(Listed(editor), (std::vector<LONGLONG>{Key(2), Key(1), Key(3), Key(5), Key(4)}));
    list.SetCurSel(2);
    Click(editor, IDC_COMMEND_REMOVE);
    list.SetCurSel(3);
    Click(editor, IDC_COMMEND_DOWN);  // at the end: nothing
    Click(editor, IDC_COMMEND_DOWN);
    EXPECT_EQ(Listed(editor), (std::vector<LONGLONG>{Key(2), Key(1), Key(5), Key(4)}));
    // None of it touched the HTML.
    EXPECT_EQ(editor.GetHtmlEditor()->GetHtml(), first);
    // Escape on an unsaved template asks; "no" keeps the dialog.
    answer = IDNO;
    editor.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(::IsWindow(editor.m_hWnd));
    editor.SetDlgItemText(IDC_COMMEND_TITLE, "店长推荐");
    Pick(editor, IDC_COMMEND_PICSIZE, 3);
    editor.CheckDlgButton(IDC_COMMEND_SHOWPRICE, BST_CHECKED);
    Click(editor, IDC_COMMEND_REGENERATE);
    EXPECT_EQ(editor.GetHtmlEditor()->GetHtml(),
              CGoodsCommendModeDlg::BuildHtml(Keys({2, 1, 5, 4}), editor.GetModeId(), "店长推荐", 3, 0, 1));
    answer = IDYES;
    editor.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(boxes, (std::vector<std::string>(2, "操作提示:是否放弃保存宝贝推荐模板？")));
  // Nothing was stored.
  EXPECT_EQ(Db().UserGetTable("select id from goodscommendmode;").NumRows(), 0);

  // The cancel button never asks.
  boxes.clear();
  CGoodsCommendModeAdvancedDlg advanced;
  EXPECT_EQ(Run(advanced, [](CGoodsCommendModeDlgBase& editor) { Click(editor, IDC_COMMEND_CANCEL); }), IDCANCEL);
  EXPECT_TRUE(boxes.empty());
}

// The roads that take the editor with its owner ask the editor's own question first, once:
// the owner's close and the desktop's session end. "否" keeps the editor and the owner; "是"
// lets the owner's close take both and nothing is stored.
TEST_F(GoodsCommendModeDlgTest, RoadsThatTakeTheEditorWithItsOwnerAskFirst) {
  Watchdog dog;
  class Owner : public CFrameWnd {
   public:
    void PostNcDestroy() override {}
  } owner;
  ASSERT_TRUE(owner.Create(nullptr, "宝贝推荐模板管理", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
  CGoodsCommendModeDlg dialog(&owner);
  dialog.AddItem(CGoodsNumIID(Key(1)));
  struct Road {
    const char* name;
    bool ownersClose;  // else the session's end
    int answer;
  } const roads[] = {
      {"the owner's close, no", true, IDNO},
      {"the session's end, no", false, IDNO},
      {"the owner's close, yes", true, IDYES},
  };
  INT_PTR result = Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      boxes.clear();
      answer = road.answer;
      if (road.ownersClose) owner.SendMessage(WM_CLOSE);
      else EXPECT_FALSE(UiQueryEndSession());
      EXPECT_EQ(boxes, std::vector<std::string>{"操作提示:是否放弃保存宝贝推荐模板？"});
      EXPECT_EQ(::IsWindow(editor.m_hWnd), road.answer == IDNO);
      EXPECT_EQ(::IsWindow(owner.m_hWnd), road.answer == IDNO);
    }
  });
  EXPECT_NE(result, IDOK);
  EXPECT_EQ(Db().UserGetTable("select id from goodscommendmode;").NumRows(), 0);
}

TEST_F(GoodsCommendModeDlgTest, AdvancedSaveAndReloadKeepEverySetting) {
  Watchdog dog;
  CGoodsCommendModeAdvancedDlg dialog;
  for (int i = 1; i <= 8; ++i) dialog.AddItem(CGoodsNumIID(Key(i)));
  CString modeId, html;
  INT_PTR result = Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    // The defaults of a new template.
    EXPECT_EQ(Selected(editor, IDC_COMMEND_FORMWIDTH), 0);
    EXPECT_EQ(Selected(editor, IDC_COMMEND_TOP), 4);
    EXPECT_EQ(Selected(editor, IDC_COMMEND_LEFT), 2);
    EXPECT_EQ(Selected(editor, IDC_COMMEND_RIGHT), 0);
    EXPECT_EQ(Selected(editor, IDC_COMMEND_BOTTOM), 0);
    EXPECT_EQ(Selected(editor, IDC_COMMEND_PICSIZE), 0);
    EXPECT_EQ(Text(editor, IDC_COMMEND_PERROW), CString(""));
    editor.SetDlgItemText(IDC_COMMEND_NAME, "店长's 推荐");
    editor.SetDlgItemText(IDC_COMMEND_TITLE, "热卖 'A'");
    Pick(editor, IDC_COMMEND_PICSIZE, 2);
    Pick(editor, IDC_COMMEND_FORMWIDTH, 1);
    Pick(editor, IDC_COMMEND_LEFT, 3);
    Pick(editor, IDC_COMMEND_RIGHT, 5);
    Pick(editor, IDC_COMMEND_TOP, 7);
    Pick(editor, IDC_COMMEND_BOTTOM, 9);
    const UINT checks[] = {IDC_COMMEND_SHOWTITLE, IDC_COMMEND_CONSECUTIVE, IDC_COMMEND_FILTER,
                           IDC_COMMEND_KEEP_UNMATCHED, IDC_COMMEND_HIDEMAIN};
    for (UINT box : checks)
      editor.CheckDlgButton(static_cast<int>(box), BST_CHECKED);
    editor.SetDlgItemText(IDC_COMMEND_KEYWORDS, "细节,模特");
    Click(editor, IDC_COMMEND_REGENERATE);
    modeId = editor.GetModeId();
    html = editor.GetHtmlEditor()->GetHtml();
    UiTestSavePng(editor.m_hWnd, "commend_mode_advanced_dialog");
    Click(editor, IDC_COMMEND_SAVE);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(html, CGoodsCommendModeAdvancedDlg::BuildHtml(Keys({1, 2, 3, 4, 5, 6, 7, 8}), modeId, "热卖 'A'", 2, 1, 0,
                                                           1, 1, "细节,模特", 0, 1, 1, 3, 7, 5, 9));
  CppSQLite3Table row = Db().UserGetTable(
      "select modeid,name,title,picsize,isviewgoodstitle,isviewgoodsprice,modehtml,goodsnumiids,type,isfilterkey,"
      "filterkeys,isviewpicofkey,iscontinueviewmulpic,formwidth,picleftwidth,picrightwidth,pictopwidth,"
      "picbottomwidth,isnotviewtbpic from goodscommendmode;");
  ASSERT_EQ(row.NumRows(), 1);
  row.SetRow(0);
  const char* const texts[] = {modeId, "店长's 推荐", "热卖 'A'"};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(row.GetStringField(i), texts[i]) << i;
  EXPECT_STREQ(row.GetStringField(6), html);
  EXPECT_STREQ(row.GetStringField(7), "600000000001,600000000002,600000000003,600000000004,600000000005,"
                                      "600000000006,600000000007,600000000008");
  EXPECT_STREQ(row.GetStringField(10), "细节,模特");
  const std::pair<int, int> numbers[] = {{3, 2},  {4, 1},  {5, 0},  {8, 1},  {9, 1},  {11, 0}, {12, 1},
                                         {13, 1}, {14, 3}, {15, 5}, {16, 7}, {17, 9}, {18, 1}};
  for (auto [field, value] : numbers) EXPECT_EQ(row.GetIntField(field), value) << field;

  // Opened again: every setting is back, and closing it asks nothing.
  CGoodsCommendModeAdvancedDlg again;
  again.SetModeId(modeId);
  EXPECT_FALSE(again.IsNewTemplate());
  result = Run(again, [&](CGoodsCommendModeDlgBase& editor) {
    EXPECT_EQ(Text(editor, IDC_COMMEND_NAME), CString("店长's 推荐"));
    EXPECT_EQ(Text(editor, IDC_COMMEND_TITLE), CString("热卖 'A'"));
    EXPECT_EQ(Text(editor, IDC_COMMEND_KEYWORDS), CString("细节,模特"));
    const std::pair<UINT, int> combos[] = {{IDC_COMMEND_PICSIZE, 2}, {IDC_COMMEND_FORMWIDTH, 1}, {IDC_COMMEND_LEFT, 3},
                                           {IDC_COMMEND_RIGHT, 5},   {IDC_COMMEND_TOP, 7},       {IDC_COMMEND_BOTTOM, 9}};
    for (auto [id, index] : combos) EXPECT_EQ(Selected(editor, id), index) << id;
    const std::pair<UINT, UINT> boxes[] = {{IDC_COMMEND_SHOWTITLE, BST_CHECKED},   {IDC_COMMEND_SHOWPRICE, BST_UNCHECKED},
                                           {IDC_COMMEND_CONSECUTIVE, BST_CHECKED}, {IDC_COMMEND_FILTER, BST_CHECKED},
                                           {IDC_COMMEND_KEEP_UNMATCHED, BST_CHECKED}, {IDC_COMMEND_HIDEMAIN, BST_CHECKED}};
    for (auto [id, state] : boxes) EXPECT_EQ(editor.IsDlgButtonChecked(static_cast<int>(id)), state) << id;
    EXPECT_EQ(editor.GetItemList().GetCount(), 8);
    EXPECT_EQ(editor.GetHtmlEditor()->GetHtml(), html);
    DesignPicture(editor, "commend_mode_advanced_dialog_design");
    editor.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GoodsCommendModeDlgTest, AFailedSaveSaysSoAndKeepsTheDialog) {
  Watchdog dog;
  Db().UserExecDML("drop table goodscommendmode;");
  CGoodsCommendModeDlg dialog;
  dialog.AddItem(CGoodsNumIID(Key(1)));
  INT_PTR result = Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    Click(editor, IDC_COMMEND_SAVE);
    EXPECT_TRUE(::IsWindow(editor.m_hWnd));
    EXPECT_TRUE(editor.IsUnsaved());
    EXPECT_TRUE(editor.IsNewTemplate());
    Click(editor, IDC_COMMEND_CANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "错误:保存宝贝推荐模板失败，请重试。");
}

TEST_F(GoodsCommendModeDlgTest, PicturesPerRowFollowWidthAndSize) {
  Watchdog dog;
  CGoodsCommendModeAdvancedDlg dialog;
  Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    const int expected[2][4] = {{9, 4, 3, 2}, {11, 5, 4, 3}};
    for (int width = 0; width < 2; ++width) {
      Pick(editor, IDC_COMMEND_FORMWIDTH, width);
      for (int size = 0; size < 4; ++size) {
        Pick(editor, IDC_COMMEND_PICSIZE, size);
        CString text;
        text.Format("一排%d个图片", expected[width][size]);
        EXPECT_EQ(Text(editor, IDC_COMMEND_PERROW), text) << width << "," << size;
      }
    }
    Click(editor, IDC_COMMEND_CANCEL);
  });
}

TEST_F(GoodsCommendModeDlgTest, TheApplyButtonPutsTheEditorsHtmlIntoTheListedItems) {
  Watchdog dog;
  CGoodsCommendModeDlg dialog;
  for (int i = 1; i <= 8; ++i) dialog.AddItem(CGoodsNumIID(Key(i)));
  CString modeId;
  Run(dialog, [&](CGoodsCommendModeDlgBase& editor) {
    editor.SetDlgItemText(IDC_COMMEND_TITLE, "店长推荐");
    editor.CheckDlgButton(IDC_COMMEND_SHOWTITLE, BST_CHECKED);
    editor.CheckDlgButton(IDC_COMMEND_SHOWPRICE, BST_CHECKED);
    Pick(editor, IDC_COMMEND_PICSIZE, 1);
    Click(editor, IDC_COMMEND_REGENERATE);
    modeId = editor.GetModeId();
    UiTestSavePng(editor.m_hWnd, "commend_mode_dialog");
    editor.GetItemList().SetCurSel(0);
    Click(editor, IDC_COMMEND_REMOVE);  // item 1 is no longer listed
    Click(editor, IDC_COMMEND_APPLY);
    DesignPicture(editor, "commend_mode_dialog_design");
    Click(editor, IDC_COMMEND_CANCEL);
  });
  CGoodsInfo goods;
  for (int i : {1, 2, 8}) {
    ASSERT_TRUE(Db().GetItemColumns(CGoodsNumIID(Key(i)), 8192, "desc", &goods));
    EXPECT_EQ(goods.desc.Find(modeId) != -1, i != 1) << i;
  }
}

class GoodsCommendModeManageFrameTest : public GoodsCommendModeDlgTest {
 protected:
  void SetUp() override {
    GoodsCommendModeDlgTest::SetUp();
    const char* const rows[][3] = {{"春季推荐", "0", "<p>春季</p>"}, {"夏季推荐", "1", "<p>夏季</p>"},
                                   {"A 秋季推荐", "0", "<p>秋季</p>"}};
    for (int i = 0; i < 3; ++i) {
      CString sql;
      sql.Format("insert into goodscommendmode(modeid,name,title,picsize,modehtml,goodsnumiids,type) values "
                 "('pelvoranixte_%032d','%s','%s',1,'%s','%lld',%s);",
                 i, rows[i][0], rows[i][0], rows[i][2], static_cast<long long>(Key(i + 1)), rows[i][1]);
      ASSERT_EQ(Db().UserExecDML(sql), 1);
    }
    CString html = CGoodsCommendModeDlg::BuildHtml(Keys({1, 2, 3, 4, 5, 6, 7, 8}), "pelvoranixte_"
                                                   "00000000000000000000000000000000", "春季推荐", 1, 1, 1);
    Db().UserExecDML("update goodscommendmode set modehtml=" + CString("'") + html + "' where name='春季推荐';");
    frame = static_cast<CGoodsCommendModeManageFrame*>(CGoodsCommendModeManageFrame::CreateObject());
    ASSERT_TRUE(frame->Create(nullptr, "宝贝推荐模板管理", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    GoodsCommendModeDlgTest::TearDown();
  }
  // A list notification as the list sends it: to its parent, the splitter.
  void Notify(int index, WORD code) {
    CListBox* list = frame->GetTemplateList();
    list->SetCurSel(index);
    frame->GetSplitter().SendMessage(WM_COMMAND, MAKEWPARAM(list->GetDlgCtrlID(), code),
                                     reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  bool PreviewShows(const char* text) {
    CMyHtmlView* view = frame->GetPreview()->GetView();
    return UiPumpUntil([&] { return view->GetDocumentHtml().Find(text) != -1; }, kEventWaitMs);
  }
  CString Entry(int index) {
    CString text;
    frame->GetTemplateList()->GetText(index, text);
    return text;
  }

  CGoodsCommendModeManageFrame* frame = nullptr;
};

TEST_F(GoodsCommendModeManageFrameTest, ListPreviewEditByTypeAndDeleteAfterAsking) {
  Watchdog dog;
  CListBox* list = frame->GetTemplateList();
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(Entry(0), CString("A 秋季推荐"));  // sorted
  CXTPToolBar* bar = frame->GetCommandBars()->GetToolBar(AFX_IDW_TOOLBAR + 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetControls()->FindControl(ID_COMMEND_MANAGE_DELETE)->GetStyle(), xtpButtonCaption);

  int spring = list->FindStringExact(-1, "春季推荐");
  Notify(spring, LBN_SELCHANGE);
  EXPECT_TRUE(PreviewShows("纯棉短袖T恤男"));
  UiPumpFor(300);
  UiTestSaveWindowWithHtmlViewPng(frame->m_hWnd, *frame->GetPreview()->GetView(), "commend_mode_manager");

  // A double click opens the editor of the template's type on the stored template.
  std::vector<std::string> opened;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* editor = dynamic_cast<CGoodsCommendModeDlgBase*>(shown);
    ASSERT_NE(editor, nullptr);
    opened.push_back(std::string(dynamic_cast<CGoodsCommendModeAdvancedDlg*>(editor) ? "advanced:" : "simple:") +
                     editor->GetModeId().GetString());
    if (opened.size() == 1) {
      editor->SetDlgItemText(IDC_COMMEND_TITLE, "夏季新品");
      Click(*editor, IDC_COMMEND_REGENERATE);
      Click(*editor, IDC_COMMEND_SAVE);
    } else {
      Click(*editor, IDC_COMMEND_CANCEL);
    }
  });
  int summer = list->FindStringExact(-1, "夏季推荐");
  Notify(summer, LBN_DBLCLK);
  Notify(spring, LBN_SELCHANGE);
  frame->SendMessage(WM_COMMAND, ID_COMMEND_MANAGE_EDIT);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"advanced:pelvoranixte_00000000000000000000000000000001",
                                              "simple:pelvoranixte_00000000000000000000000000000000"}));
  // The saved template shows in the preview after the save.
  Notify(summer, LBN_SELCHANGE);
  EXPECT_TRUE(PreviewShows("夏季新品"));

  // Delete asks; "no" keeps the entry and the row.
  answer = IDNO;
  frame->SendMessage(WM_COMMAND, ID_COMMEND_MANAGE_DELETE);
  EXPECT_EQ(list->GetCount(), 3);
  answer = IDYES;
  frame->SendMessage(WM_COMMAND, ID_COMMEND_MANAGE_DELETE);
  EXPECT_EQ(boxes, (std::vector<std::string>(2, "操作提示:在删除之前请确认宝贝中都已清除了该模板的引用，是否继续删除？")));
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->FindStringExact(-1, "夏季推荐"), LB_ERR);
  EXPECT_EQ(Db().UserGetTable("select id from goodscommendmode where name='夏季推荐';").NumRows(), 0);
  // Without a selection nothing is asked.
  list->SetCurSel(-1);
  frame->SendMessage(WM_COMMAND, ID_COMMEND_MANAGE_DELETE);
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
}  // namespace goods_commend_mode_dlg_test
}  // namespace commendtest
