// The HTML editing view on the web engine, judged by the document it serialises: each
// editing command's effect and its undo, pasting over a selected picture, the element at the
// selection and wrapping it, the page's own scripts, event attributes and links left inert,
// characters outside GBK kept, and the link dialog answered as a person would. One program:
// the engine is slow to start.
#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlEditDialogs.h"
#include "platform/ui/web/HtmlEditView.h"
#include "platform/ui/web/HtmlTesting.h"

namespace html_edit_view_test {

namespace {

class HtmlEditViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), frame, 0xE902));
    view.SetSilent(TRUE);
    view.SetDesignMode(TRUE);
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    view.DestroyWindow();
    frame->DestroyWindow();
  }
  CString Body() {
    CString html;
    EXPECT_TRUE(view.GetBodyInnerHTML(html));
    return html;
  }
  void Load(LPCSTR body) {
    CString document = CString("<html><head></head><body>") + body + "</body></html>";
    ASSERT_TRUE(view.SetDocumentHTML(document));
  }
  CFrameWnd* frame = nullptr;
  CHtmlEditView view;
};

// Each command on the word 夏季 of one paragraph: what the document shows after it (a tag in
// the body, or a computed style of the text), and its undo giving the paragraph back.
TEST_F(HtmlEditViewTest, EachCommandChangesTheSelectionAndUndoes) {
  struct Case {
    long command;
    HtmlCommandArg arg;
    const char* tag;       // in the body after the command, or nullptr
    const char* property;  // a computed style of 夏季, or nullptr
    const char* value;
  } cases[] = {
      {IDM_BOLD, {}, nullptr, "font-weight", "700"},
      {IDM_ITALIC, {}, nullptr, "font-style", "italic"},
      {IDM_UNDERLINE, {}, nullptr, "text-decoration-line", "underline"},
      {IDM_STRIKETHROUGH, {}, nullptr, "text-decoration-line", "line-through"},
      {IDM_FORECOLOR, HtmlCommandArg("FF0000"), nullptr, "color", "rgb(255, 0, 0)"},
      {IDM_BACKCOLOR, HtmlCommandArg("00FF00"), nullptr, "background-color", "rgb(0, 255, 0)"},
      {IDM_FONTSIZE, HtmlCommandArg(7), nullptr, "font-size", "48px"},
      {IDM_FONTNAME, HtmlCommandArg("SimHei"), nullptr, "font-family", "SimHei"},
      {IDM_JUSTIFYCENTER, {}, nullptr, "text-align", "center"},
      {IDM_JUSTIFYRIGHT, {}, nullptr, "text-align", "right"},
      {IDM_ORDERLIST, {}, "<ol>", nullptr, nullptr},
      {IDM_UNORDERLIST, {}, "<ul>", nullptr, nullptr},
      {IDM_INDENT, {}, "<blockquote", nullptr, nullptr},
      {IDM_HORIZONTALLINE, {}, "<hr>", nullptr, nullptr},
      {IDM_DELETE, {}, "<p>连衣裙</p>", nullptr, nullptr},
  };
  const char original[] = "<p>夏季连衣裙</p>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Load(original);
    ASSERT_TRUE(view.SelectForTest("夏季"));
    long status = view.QueryStatus(c.command);
    ASSERT_EQ(status & (OLECMDF_SUPPORTED | OLECMDF_ENABLED), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    ASSERT_EQ(view.ExecCommand(c.command, OLECMDEXECOPT_DODEFAULT, c.arg), S_OK);
    CString body = Body();
    if (c.tag) EXPECT_NE(body.Find(c.tag), -1) << body.GetString();
    if (c.property) EXPECT_NE(view.ComputedStyleForTest("夏季", c.property).Find(c.value), -1) << body.GetString();
    EXPECT_TRUE(view.QueryStatus(IDM_UNDO) & OLECMDF_ENABLED);
    ASSERT_EQ(view.ExecCommand(IDM_UNDO), S_OK);
    EXPECT_EQ(Body(), CString(original));
  }
  // A fresh document has nothing to undo; a command the selection does not allow is not
  // enabled (no link to remove).
  Load(original);
  EXPECT_FALSE(view.QueryStatus(IDM_UNDO) & OLECMDF_ENABLED);
  EXPECT_EQ(view.QueryStatus(9999), 0);
  EXPECT_EQ(view.ExecCommand(9999), E_FAIL);
}

TEST_F(HtmlEditViewTest, LinksPicturesTypingAndTheSelectionsElement) {
  Load("<p id=\"p\">夏季<img id=\"pic\" src=\"x.jpg\">连衣裙</p>");
  ASSERT_TRUE(view.SelectForTest("pic"));
  EXPECT_EQ(view.GetSelectionElementTag(TRUE), CString("IMG"));
  ASSERT_TRUE(view.PasteHTML("<b>新款</b>"));
  CString body = Body();
  EXPECT_EQ(body.Find("<img"), -1) << body.GetString();
  EXPECT_NE(body.Find("夏季<b>新款</b>连衣裙"), -1) << body.GetString();

  ASSERT_TRUE(view.SelectForTest("连衣裙"));
  EXPECT_EQ(view.GetSelectionElementTag(FALSE), CString("P"));
  ASSERT_TRUE(view.WrapSelection("<span class=\"w\">", "</span>"));
  EXPECT_NE(Body().Find("<span class=\"w\">连衣裙</span>"), -1);
  ASSERT_EQ(view.ExecCommand(IDM_MARQUEE), S_OK);
  EXPECT_NE(Body().Find("<marquee>"), -1);

  // Typing: the engine's own insertion (the face takes no keys offscreen).
  Load("<p>裙</p>");
  ASSERT_TRUE(view.SelectForTest("裙"));
  ASSERT_TRUE(view.InsertTextForTest("长裙"));
  EXPECT_EQ(Body(), CString("<p>长裙</p>"));
  EXPECT_EQ(view.GetSelectionElementTag(TRUE), CString(""));  // a caret, no text

  // The link dialog, answered: the address becomes the selection's link.
  ASSERT_TRUE(view.SelectForTest("长裙"));
  UiSetModalDialogHook([](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "html_edit_link_dialog");
    dialog->SetDlgItemText(CHtmlLinkDlg::kAddress, "https://shop.example.com/item?id=7&a=1");
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(view.ExecCommand(IDM_HYPERLINK), S_OK);
  EXPECT_NE(Body().Find("<a href=\"https://shop.example.com/item?id=7&amp;a=1\">长裙</a>"), -1) << Body().GetString();
  ASSERT_EQ(view.ExecCommand(IDM_UNLINK), S_OK);
  EXPECT_EQ(Body().Find("<a "), -1);
  UiSetModalDialogHook([](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "html_edit_image_dialog");
    dialog->SetDlgItemText(CHtmlImageDlg::kSource, "/home/seller/pics/a 1.jpg");
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(view.ExecCommand(IDM_IMAGE), S_OK);
  EXPECT_NE(Body().Find("<img src=\"file:///home/seller/pics/a 1.jpg\">"), -1) << Body().GetString();
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_COMMAND, IDCANCEL); });
  EXPECT_EQ(view.ExecCommand(IDM_HYPERLINK), E_FAIL);
}

// A description is the marketplace's and the seller's HTML: its scripts and event attributes
// never run, and its links never take the editor away; characters GBK lacks come back as
// character references.
TEST_F(HtmlEditViewTest, ThePagesScriptsAndLinksStayInertAndNothingIsLost) {
  Load("<p id=\"t\">静</p><script>document.getElementById('t').textContent = 'ran'</script>"
       "<img src=\"missing.png\" onerror=\"this.setAttribute('data-e', '1')\">"
       "<a id=\"out\" href=\"http://127.0.0.1:9/away\">店铺</a><p>欧元€ 笑&#x1F600;</p>");
  Body();
  UiPumpFor(300);  // time for a missing picture's error to fire
  CString url = view.GetLocationURL();
  ASSERT_TRUE(view.ClickForTest("out"));
  UiPumpFor(300);
  CString body = Body();
  EXPECT_NE(body.Find("<p id=\"t\">静</p>"), -1) << body.GetString();
  EXPECT_EQ(body.Find("data-e=\"1\""), -1) << body.GetString();
  EXPECT_EQ(view.GetLocationURL(), url);
  EXPECT_NE(body.Find("店铺"), -1);
  EXPECT_NE(body.Find("欧元€ 笑&#128512;"), -1) << body.GetString();
  EXPECT_EQ(UiGbkWithCharacterReferences(CStringW(u"a?\U0001F600b")), CString("a?&#128512;b"));
  UiTestSaveWindowWithHtmlViewPng(frame->m_hWnd, view, "html_edit_view");
}

}  // namespace

}  // namespace html_edit_view_test
