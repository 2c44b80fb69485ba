// The description editor driven as a seller drives it, by command ids and list picks, and
// judged by the text it gives back: the source views, the switches between the modes, the
// design commands, the template and phrase lists over the user database, the word count,
// the entity decoder and the picture-link rewrite. Pictures of each state for review.
#include <gtest/gtest.h>

#include "foundation/HtmlDocument.h"
#include "itemeditor/TemplatePhrases.h"
#include "itemeditor/windows/tests/DescriptionFixture.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/web/HtmlEditDialogs.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace html_edit_frame_test {

namespace {

const char kGuid[] = "0123456789ABCDEF0123456789ABCDEF";

class HtmlEditFrameTest : public descriptiontest::DescriptionTest {
 protected:
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    DescriptionTest::TearDown();
  }
  CHtmlEditFrame* MakeEditor(int lists) {
    auto* editor = static_cast<CHtmlEditFrame*>(CHtmlEditFrame::CreateObject());
    editor->EnableTemplateLists(lists);
    CRect r;
    owner->GetClientRect(&r);
    EXPECT_TRUE(editor->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r, owner));
    return editor;
  }
  void Command(CHtmlEditFrame* editor, UINT id) { editor->SendMessage(WM_COMMAND, id); }
  // The idle update of a toolbar; TRUE when the command's button is enabled.
  BOOL ButtonEnabled(CToolBar& bar, UINT id) {
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    return !(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED);
  }
  void AddRow(const char* title, const char* value, const char* guid, int type) {
    CString sql;
    sql.Format("insert into goodsdescmode(title,value,guid,type) values ('%s','%s','%s',%d);", title, value, guid, type);
    host.GetLocalDB()->UserExecDML(sql);
  }
  // A pick in a list as the combo tells it: drop-down, the choice, close-up.
  void Pick(CHtmlEditFrame* editor, CComboBox& list, int index) {
    UINT id = static_cast<UINT>(list.GetDlgCtrlID());
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list.m_hWnd));
    list.SetCurSel(index);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(list.m_hWnd));
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), reinterpret_cast<LPARAM>(list.m_hWnd));
  }
  CString ListText(CComboBox& list, int i) {
    CString text;
    list.GetLBText(i, text);
    return text;
  }
};

TEST_F(HtmlEditFrameTest, ANewEditorIsInSourceModeWithItsToolbars) {
  Watchdog dog;
  CHtmlEditFrame* editor = MakeEditor(0);
  EXPECT_EQ(editor->GetMode(), CHtmlEditFrame::kModeSource);
  EXPECT_TRUE(editor->GetSourceBar().IsWindowVisible());
  EXPECT_FALSE(editor->GetEditBar().IsWindowVisible());
  EXPECT_FALSE(editor->GetFormatBar().IsWindowVisible());
  EXPECT_TRUE(editor->GetPlainView()->IsWindowVisible());
  EXPECT_FALSE(editor->GetWrapView()->IsWindowVisible());
  EXPECT_FALSE(editor->GetDesignView()->IsWindowVisible());
  EXPECT_EQ(editor->GetSourceBar().GetButtonTooltip(editor->GetSourceBar().CommandToIndex(57636)),
            CString("查找指定的字符串"));
  // Without the lists neither they nor their placeholders are on the edit toolbar.
  EXPECT_EQ(editor->GetTemplateList().m_hWnd, nullptr);
  CXTPControls* controls = editor->GetEditBar().GetControls();
  EXPECT_FALSE(controls->GetAt(editor->GetEditBar().CommandToIndex(33085))->IsVisible());
  EXPECT_FALSE(controls->GetAt(editor->GetEditBar().CommandToIndex(33086))->IsVisible());
  // The font boxes: the display's families, and the seven HTML sizes.
  EXPECT_GT(editor->GetFontNameBox().GetCount(), 0);
  ASSERT_EQ(editor->GetFontSizeBox().GetCount(), 7);
  EXPECT_EQ(ListText(editor->GetFontSizeBox(), 0), CString("一号"));
  // The indeterminate state of every button.
  editor->SetToolBarIndeterminate(editor->GetSourceBar(), TRUE);
  EXPECT_TRUE(editor->GetSourceBar().GetButtonStyle(editor->GetSourceBar().CommandToIndex(32925)) & TBBS_INDETERMINATE);
  editor->SetToolBarIndeterminate(editor->GetSourceBar(), FALSE);
  EXPECT_FALSE(editor->GetSourceBar().GetButtonStyle(editor->GetSourceBar().CommandToIndex(32925)) & TBBS_INDETERMINATE);
}

TEST_F(HtmlEditFrameTest, SourceViewsFontsLimitUndoWrapAndCount) {
  Watchdog dog;
  CHtmlEditFrame* editor = MakeEditor(0);
  CMyEditView* plain = editor->GetPlainView();
  LOGFONT lf{};
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
  ASSERT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(LOWORD(plain->SendMessage(EM_GETMARGINS)), 30);
  EXPECT_EQ(plain->SendMessage(EM_GETLIMITTEXT), 262144);
  Command(editor, 33060);  // larger, both views
  EXPECT_EQ(LOWORD(plain->SendMessage(EM_GETMARGINS)), 32);
  EXPECT_EQ(LOWORD(editor->GetWrapView()->SendMessage(EM_GETMARGINS)), 32);
  Command(editor, 33061);
  EXPECT_EQ(LOWORD(plain->SendMessage(EM_GETMARGINS)), 30);

  editor->SetHtml("<p>连衣裙</p>");
  EXPECT_FALSE(ButtonEnabled(editor->GetSourceBar(), 32929));
  plain->SendMessage(EM_SETSEL, 3, 3);
  ASSERT_TRUE(editor->InsertHtml("夏季"));
  EXPECT_EQ(editor->GetHtml(), CString("<p>夏季连衣裙</p>"));
  EXPECT_TRUE(ButtonEnabled(editor->GetSourceBar(), 32929));
  Command(editor, 32929);
  EXPECT_EQ(editor->GetHtml(), CString("<p>连衣裙</p>"));

  // Word wrap keeps the text, shows the other view and empties both undo buffers.
  plain->SendMessage(EM_SETSEL, 0, 0);
  editor->InsertHtml("<br>");
  Command(editor, 33056);
  EXPECT_EQ(editor->GetWordWrap(), 1);
  EXPECT_TRUE(editor->GetWrapView()->IsWindowVisible());
  EXPECT_FALSE(plain->IsWindowVisible());
  EXPECT_EQ(editor->GetHtml(), CString("<br><p>连衣裙</p>"));
  EXPECT_FALSE(plain->SendMessage(EM_CANUNDO));
  EXPECT_FALSE(editor->GetWrapView()->SendMessage(EM_CANUNDO));
  Command(editor, 33056);
  EXPECT_EQ(editor->GetWordWrap(), 0);
  EXPECT_EQ(editor->GetHtml(), CString("<br><p>连衣裙</p>"));

  // Twelve Chinese characters are 24 bytes; the figure 25000 is advice only.
  editor->SetHtml("春夏秋冬一二三四五六七八");
  {
    UiTestBoxAnswerer box("html_edit_word_count", "确定");
    Command(editor, 32940);
    ASSERT_EQ(box.Texts().size(), 1u);
    EXPECT_EQ(CString(box.Texts()[0].c_str()), CString("当前字数：24\r\n提示：字数不能超过25000"));
    EXPECT_EQ(CString(box.Titles()[0].c_str()), CString("字数统计"));
  }
  // Entities decoded into the text.
  editor->SetHtml("&lt;p&gt;包邮 &amp; 七天&lt;/p&gt;");
  Command(editor, 33059);
  EXPECT_EQ(editor->GetHtml(), CString("<p>包邮 & 七天</p>"));
  // The find dialog belongs to the visible source view.
  Command(editor, 57636);
  ASSERT_NE(plain->GetFindReplaceDialog(), nullptr);

  // A hundred lines, scrolled: the gutter numbers the lines in sight.
  CString lines;
  for (int i = 1; i <= 100; ++i) lines.AppendFormat("<p>第%d行 夏季新款连衣裙</p>\r\n", i);
  editor->SetHtml(lines);
  plain->SendMessage(EM_LINESCROLL, 0, 40);
  EXPECT_EQ(plain->SendMessage(EM_GETFIRSTVISIBLELINE), 40);
  UiPumpFor(1500);  // the face lays the new text out, then scrolls
  UiTestSavePng(owner->m_hWnd, "html_edit_source_mode");
}

TEST_F(HtmlEditFrameTest, DesignModeCommandsAndSwitchesKeepTheText) {
  Watchdog dog;
  CHtmlEditFrame* editor = MakeEditor(1);
  editor->SetHtml("<p>夏季新款连衣裙</p><p>包邮</p>");
  Command(editor, CHtmlEditFrame::kEditorButton);
  ASSERT_EQ(editor->GetMode(), CHtmlEditFrame::kModeDesign);
  EXPECT_TRUE(editor->GetEditBar().IsWindowVisible());
  EXPECT_TRUE(editor->GetFormatBar().IsWindowVisible());
  EXPECT_FALSE(editor->GetSourceBar().IsWindowVisible());
  EXPECT_TRUE(editor->GetDesignView()->IsWindowVisible());
  EXPECT_EQ(editor->GetHtml(), CString("<p>夏季新款连衣裙</p><p>包邮</p>"));
  EXPECT_FALSE(ButtonEnabled(editor->GetEditBar(), 32929));
  // A command the selection does not allow is skipped (no link to remove).
  CMyHtmlEditView* design = editor->GetDesignView();
  ASSERT_TRUE(design->SelectForTest("包邮"));
  Command(editor, 33037);
  EXPECT_EQ(editor->GetHtml(), CString("<p>夏季新款连衣裙</p><p>包邮</p>"));

  ASSERT_TRUE(design->SelectForTest("夏季"));
  Command(editor, 32942);  // bold
  EXPECT_EQ(design->ComputedStyleForTest("夏季", "font-weight"), CString("700"));
  EXPECT_TRUE(ButtonEnabled(editor->GetEditBar(), 32929));
  UiSetModalDialogHook([](CDialog* dialog) {
    dialog->SetDlgItemInt(CColorDialog::kRed, 255);
    dialog->SetDlgItemInt(CColorDialog::kGreen, 0);
    dialog->SetDlgItemInt(CColorDialog::kBlue, 0);
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_TRUE(design->SelectForTest("新款"));
  Command(editor, 32946);  // pure red: the colour text FF0000
  EXPECT_EQ(design->ComputedStyleForTest("新款", "color"), CString("rgb(255, 0, 0)"));
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_COMMAND, IDCANCEL); });
  ASSERT_TRUE(design->SelectForTest("连衣裙"));
  Command(editor, 32946);  // cancelled: no command
  EXPECT_EQ(design->ComputedStyleForTest("连衣裙", "color"), CString("rgb(0, 0, 0)"));
  ASSERT_TRUE(design->SelectForTest("包邮"));
  Command(editor, 32949);  // a bulleted list
  UiSetModalDialogHook([](CDialog* dialog) {
    dialog->SetDlgItemText(CHtmlLinkDlg::kAddress, "https://shop.example.com/");
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_TRUE(design->SelectForTest("连衣裙"));
  Command(editor, 32935);  // a link
  CString html = editor->GetHtml();
  CHtmlDocument document;
  ASSERT_TRUE(document.LoadHtmlText(html));
  CHtmlElement body = document.GetBody();
  EXPECT_EQ(body.FindElement("a").GetAttribute("href"), CString("https://shop.example.com/")) << html.GetString();
  EXPECT_EQ(body.FindElement("a").GetInnerText(), CString("连衣裙"));
  EXPECT_EQ(body.FindElement("ul").FindElement("li").GetInnerText(), CString("包邮"));
  UiTestSaveWindowWithHtmlViewPng(owner->m_hWnd, *design, "html_edit_design_mode");
  // Undo follows the commands; the font-size box acts at once.
  Command(editor, 32929);
  EXPECT_EQ(body.FindElement("a").IsValid(), true);
  EXPECT_EQ(editor->GetHtml().Find("<a "), -1);
  ASSERT_TRUE(design->SelectForTest("包邮"));
  editor->GetFontSizeBox().SetCurSel(0);  // "一号": size 7
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(CHtmlEditFrame::kFontSizeBox, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(editor->GetFontSizeBox().m_hWnd));
  EXPECT_EQ(design->ComputedStyleForTest("包邮", "font-size"), CString("48px"));

  // Back to the source: the text the design view serialised.
  CString designed = editor->GetHtml();
  Command(editor, CHtmlEditFrame::kSourceButton);
  ASSERT_EQ(editor->GetMode(), CHtmlEditFrame::kModeSource);
  EXPECT_EQ(editor->GetHtml(), designed);
  EXPECT_TRUE(editor->GetPlainView()->IsWindowVisible());
  EXPECT_FALSE(editor->GetDesignView()->IsWindowVisible());
}

TEST_F(HtmlEditFrameTest, TemplateAndPhraseListsFromTheUserDatabase) {
  Watchdog dog;
  CString block = MakePhraseBlock(kGuid, "七天退换");
  AddRow("夏季模板", "<h2>模板</h2><div title=\"m_pelvoranixte_0123456789ABCDEF0123456789ABCDEF\">模板语</div>",
         "AAAA", 1);
  AddRow("退换", "七天退换", kGuid, 2);
  AddRow("一个很长很长很长很长很长的常用语标题", "<b>包邮</b>", "FEDCBA9876543210FEDCBA9876543210", 2);
  CHtmlEditFrame* editor = MakeEditor(1);
  CComboBox& templates = editor->GetTemplateList();
  CComboBox& phrases = editor->GetPhraseList();
  EXPECT_EQ(ListText(templates, 0), CString("选择描述模板"));
  EXPECT_EQ(ListText(phrases, 0), CString("添加常用语"));

  // "取消操作" changes nothing; the captions come back after the close-up.
  editor->SetHtml("<p>现有</p>");
  Pick(editor, phrases, 0);
  EXPECT_EQ(editor->GetHtml(), CString("<p>现有</p>"));
  EXPECT_EQ(phrases.GetCount(), 1);
  EXPECT_EQ(ListText(phrases, 0), CString("插入常用语"));

  // The phrase goes in as its marked block at the selection, in source mode as written.
  editor->GetPlainView()->SendMessage(EM_SETSEL, 9, 9);
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(CHtmlEditFrame::kPhraseList, CBN_DROPDOWN),
                      reinterpret_cast<LPARAM>(phrases.m_hWnd));
  ASSERT_EQ(phrases.GetCount(), 3);
  EXPECT_EQ(ListText(phrases, 0), CString("取消操作"));
  EXPECT_GE(phrases.GetDroppedWidth(), 18 * 2);
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(CHtmlEditFrame::kPhraseList, CBN_CLOSEUP),
                      reinterpret_cast<LPARAM>(phrases.m_hWnd));
  Pick(editor, phrases, 1);
  EXPECT_EQ(editor->GetHtml(), CString("<p>现有</p>") + block);

  // A template keeps the contents of the blocks the text already holds.
  editor->SetHtml(CString("<p>旧</p>") + MakePhraseBlock(kGuid, "<b>十五天退换</b>"));
  Pick(editor, templates, 1);
  EXPECT_EQ(editor->GetHtml(), CString("<h2>模板</h2>") + MakePhraseBlock(kGuid, "<b>十五天退换</b>"));
  EXPECT_EQ(ListText(templates, 0), CString("选择描述模板"));

  // In design mode the block goes in at the selection too.
  Command(editor, CHtmlEditFrame::kEditorButton);
  ASSERT_TRUE(editor->GetDesignView()->SelectForTest("模板"));
  Pick(editor, phrases, 2);
  CHtmlDocument document;
  ASSERT_TRUE(document.LoadHtmlText(editor->GetHtml()));
  CHtmlElement inserted = document.GetBody().FindElement("div", "title", "m_pelvoranixte_FEDCBA9876543210FEDCBA9876543210");
  ASSERT_TRUE(inserted.IsValid()) << editor->GetHtml().GetString();
  EXPECT_EQ(inserted.GetInnerHTML(), CString("<b>包邮</b>"));
  // The template list dropped, for review.
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(CHtmlEditFrame::kTemplateList, CBN_DROPDOWN),
                      reinterpret_cast<LPARAM>(templates.m_hWnd));
  templates.ShowDropDown(TRUE);
  UiPumpFor(300);
  UiTestSaveWindowWithHtmlViewPng(owner->m_hWnd, *editor->GetDesignView(), "html_edit_template_list");
  templates.ShowDropDown(FALSE);
}

TEST_F(HtmlEditFrameTest, PictureLinksRewrittenOnlyWithTheRedirectServiceSet) {
  Watchdog dog;
  CHtmlEditFrame* editor = MakeEditor(0);
  const char text[] = "<img src=\"https://img.alicdn.com/a.jpg\"><img src=\"https://other.example.com/b.jpg\">";
  editor->SetHtml(text);
  Command(editor, 33025);
  EXPECT_EQ(editor->GetHtml(), CString(text));
  EXPECT_EQ(host.prefixCalls, 0);
  host.redirectBase = "https://redirect.example.com";
  Command(editor, 33025);
  EXPECT_EQ(editor->GetHtml(), CString("<img src=\"https://redirect.example.com/?url=https://img.alicdn.com/a.jpg\">"
                                       "<img src=\"https://other.example.com/b.jpg\">"));
  // Nothing to rewrite: the text stays, with its undo.
  editor->SetHtml("<p>无图</p>");
  editor->GetPlainView()->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  Command(editor, 33025);
  EXPECT_TRUE(editor->GetPlainView()->SendMessage(EM_CANUNDO));
}

}  // namespace

}  // namespace html_edit_frame_test

namespace html_edit_frame_test {
namespace {

// What the seller did to the text set last, judged against the text as each view gave it
// back when it showed it: a view writing it its own way is no change; typing, commands and
// inserts are; a design view that does not answer is unchanged unless the frame saw an edit.
TEST_F(HtmlEditFrameTest, TheSellersChangeIsJudgedAgainstTheTextAsShown) {
  Watchdog dog;
  using Step = std::function<void(CHtmlEditFrame*)>;
  const Step design = [this](CHtmlEditFrame* e) { Command(e, CHtmlEditFrame::kEditorButton); };
  const Step source = [this](CHtmlEditFrame* e) { Command(e, CHtmlEditFrame::kSourceButton); };
  const Step typeSource = [](CHtmlEditFrame* e) {
    e->GetPlainView()->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("夏季"));
  };
  const Step typeDesign = [](CHtmlEditFrame* e) {
    ASSERT_TRUE(e->GetDesignView()->SelectForTest("连衣裙"));
    ASSERT_TRUE(e->GetDesignView()->InsertTextForTest("夏季"));
  };
  const Step bold = [this](CHtmlEditFrame* e) {
    ASSERT_TRUE(e->GetDesignView()->SelectForTest("连衣裙"));
    Command(e, 32942);
  };
  const Step phrase = [](CHtmlEditFrame* e) { ASSERT_TRUE(e->InsertHtml("<b>包邮</b>")); };
  // The frame learns of typing in the design view by its undo state, asked every second.
  const Step seen = [this](CHtmlEditFrame* e) {
    ASSERT_TRUE(UiPumpUntil([&] { return ButtonEnabled(e->GetEditBar(), 32929); }, kEventWaitMs));
  };
  const Step unanswered = [](CHtmlEditFrame* e) { e->FailDesignReadsForTest(TRUE); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int change;
  } cases[] = {
      {"set only", {}, CHtmlEditFrame::kUnchanged},
      {"typed in the source view", {typeSource}, CHtmlEditFrame::kChanged},
      {"shown in the design view", {design}, CHtmlEditFrame::kUnchanged},
      {"shown in the design view and back", {design, source}, CHtmlEditFrame::kUnchanged},
      {"typed in the source view, then shown in the design view", {typeSource, design}, CHtmlEditFrame::kChanged},
      {"typed in the design view", {design, typeDesign}, CHtmlEditFrame::kChanged},
      {"made bold in the design view", {design, bold}, CHtmlEditFrame::kChanged},
      {"the design view not answering", {design, unanswered}, CHtmlEditFrame::kUnchanged},
      {"the design view not answering after a phrase", {design, phrase, unanswered}, CHtmlEditFrame::kUnreadable},
      {"the design view not answering after typing",
       {design, typeDesign, seen, unanswered},
       CHtmlEditFrame::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHtmlEditFrame* editor = MakeEditor(0);
    editor->SetHtml("<P>连衣裙<BR/>");
    for (const Step& step : c.steps) step(editor);
    CString text;
    EXPECT_EQ(editor->ReadChange(text), c.change);
    if (c.change == CHtmlEditFrame::kUnreadable) EXPECT_EQ(text, CString(""));
    editor->DestroyWindow();
  }
}

// A design view that does not answer the frame's read keeps its text through the frame's
// commands that rewrite it, and its mode: none takes the unread text for an empty one.
TEST_F(HtmlEditFrameTest, AnUnansweringDesignViewKeepsItsTextThroughTheFramesCommands) {
  Watchdog dog;
  AddRow("夏季模板", "<h2>模板</h2>", "AAAA", 1);
  host.redirectBase = "https://redirect.example.com";
  struct Case {
    const char* name;
    std::function<void(CHtmlEditFrame*)> command;
  } cases[] = {
      {"to the source view", [this](CHtmlEditFrame* e) { Command(e, CHtmlEditFrame::kSourceButton); }},
      {"a template", [this](CHtmlEditFrame* e) { Pick(e, e->GetTemplateList(), 1); }},
      {"the entity decoder", [this](CHtmlEditFrame* e) { Command(e, 33059); }},
      {"the picture-link rewrite", [this](CHtmlEditFrame* e) { Command(e, 33025); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHtmlEditFrame* editor = MakeEditor(1);
    editor->SetHtml("<p>连衣裙 &amp;lt;包邮&amp;gt;<img src=\"https://img.alicdn.com/a.jpg\"></p>");
    Command(editor, CHtmlEditFrame::kEditorButton);
    const CString shown = editor->GetHtml();
    ASSERT_NE(shown.Find("连衣裙"), -1);
    editor->FailDesignReadsForTest(TRUE);
    c.command(editor);
    editor->FailDesignReadsForTest(FALSE);
    EXPECT_EQ(editor->GetMode(), CHtmlEditFrame::kModeDesign);
    EXPECT_EQ(editor->GetHtml(), shown);
    editor->DestroyWindow();
  }
}

}  // namespace
}  // namespace html_edit_frame_test
