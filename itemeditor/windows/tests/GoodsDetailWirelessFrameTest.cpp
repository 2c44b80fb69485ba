// The mobile description page: the preview's HTML as a table of descriptions (escaped markup,
// empty blocks, ampersands and markup in paragraphs), and the page showing the stored text
// again whatever was typed.
#include <gtest/gtest.h>

#include "itemeditor/windows/GoodsDetailWirelessFrame.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_detail_wireless_frame_test {

namespace {

TEST(WirelessPreviewTest, PicturesAndParagraphsAsEscapedText) {
  Watchdog dog;
  const char plain[] = "<wapDesc><img>https://img.alicdn.com/a.jpg</img><txt>夏季新款</txt></wapDesc>";
  const char expected[] = "<body><img src=\"https://img.alicdn.com/a.jpg\"/><p>夏季新款</p></body>";
  struct Case {
    const char* name;
    const char* text;
    const char* html;
  } cases[] = {
      {"plain markup", plain, expected},
      {"markup escaped as entities",
       "&lt;wapDesc&gt;&lt;img&gt;https://img.alicdn.com/a.jpg&lt;/img&gt;&lt;txt&gt;夏季新款&lt;/txt&gt;&lt;/wapDesc&gt;",
       expected},
      {"an empty paragraph adds nothing, an empty picture an empty address",
       "<wapDesc><txt></txt><img></img><txt>包邮</txt></wapDesc>", "<body><img src=\"\"/><p>包邮</p></body>"},
      {"an ampersand in a paragraph", "<wapDesc><txt>买一送一 &amp; 包邮</txt></wapDesc>",
       "<body><p>买一送一 &amp; 包邮</p></body>"},
      {"a bare ampersand in an address", "<wapDesc><img>https://x.cn/a.jpg?w=1&h=2</img></wapDesc>",
       "<body><img src=\"https://x.cn/a.jpg?w=1&amp;h=2\"/></body>"},
      {"markup in a paragraph stays text",
       "<wapDesc><txt>&lt;img src=x onerror=alert(1)&gt;</txt><img>\" onerror=\"x</img></wapDesc>",
       "<body><p>&lt;img src=x onerror=alert(1)&gt;</p><img src=\"&quot; onerror=&quot;x\"/></body>"},
      {"other children are ignored", "<wapDesc><video>v</video><txt>字</txt></wapDesc>", "<body><p>字</p></body>"},
      {"no wapDesc element", "<desc><txt>字</txt></desc>", ""},
      {"not XML", "夏季<新款", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WirelessPreviewHtml(c.text), CString(c.html)) << c.name;
  EXPECT_EQ(WirelessPreviewHtml(nullptr), CString(""));
}

class WirelessFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "  无线描述  ", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 420)));
    page = new CGoodsDetailWirelessFrame;  // deletes itself with its window
    CRect r;
    owner->GetClientRect(&r);
    ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r, owner));
  }
  void TearDown() override { owner->DestroyWindow(); }
  CString Shown() const {
    CString text;
    page->GetTextView()->GetWindowText(text);
    return text;
  }
  void WaitForPreview() {
    ASSERT_TRUE(UiPumpUntil([&] { return page->GetPreview()->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  }
  CFrameWnd* owner = nullptr;
  CGoodsDetailWirelessFrame* page = nullptr;
};

TEST_F(WirelessFrameTest, TextAndPreviewShowTheStoredTextOnly) {
  Watchdog dog;
  const char text[] = "<wapDesc><img>https://img.alicdn.com/a.jpg</img><txt>夏季新款连衣裙 &amp; 包邮</txt>"
                      "<txt>&lt;b&gt;不是粗体&lt;/b&gt;</txt></wapDesc>";
  CXTPTabControl& tabs = page->GetTabControl();
  ASSERT_EQ(tabs.GetItemCount(), 2);
  EXPECT_EQ(tabs.GetItem(0)->GetCaption(), CString("    文本    "));
  EXPECT_EQ(tabs.GetItem(1)->GetCaption(), CString("    预览    "));
  EXPECT_EQ(tabs.GetCurSel(), 0);
  page->SetText(text);
  EXPECT_EQ(Shown(), CString(text));
  UiPumpFor(150);  // the faces painted
  UiTestSavePng(owner->m_hWnd, "wireless_text");
  // The box takes no typing; a text set in it all the same is not what the preview or the
  // text tab show.
  EXPECT_NE(page->GetTextView()->GetStyle() & ES_READONLY, 0u);
  page->GetTextView()->SetWindowText("<wapDesc><txt>改过</txt></wapDesc>");
  tabs.SetCurSel(1);
  WaitForPreview();
  CMyHtmlView* preview = page->GetPreview()->GetView();
  EXPECT_EQ(preview->GetDocumentPlainText(), CString("夏季新款连衣裙 & 包邮\n\n<b>不是粗体</b>"));
  UiTestSaveWindowWithHtmlViewPng(owner->m_hWnd, *preview, "wireless_preview");
  // SetText on the preview tab renders at once and leaves the text view.
  page->SetText("<wapDesc><txt>新的</txt></wapDesc>");
  WaitForPreview();
  EXPECT_EQ(preview->GetDocumentPlainText(), CString("新的"));
  EXPECT_EQ(Shown(), CString("<wapDesc><txt>改过</txt></wapDesc>"));
  tabs.SetCurSel(0);
  EXPECT_EQ(Shown(), CString("<wapDesc><txt>新的</txt></wapDesc>"));
  page->SetText(nullptr);
  EXPECT_EQ(page->GetText(), CString(""));
}

// A preview asked for while a new frame's first, blank page is still on its way shows its
// document all the same (the engine drops a load asked for while it commits that page). The
// blank page's way is longer on a busy machine: each fresh frame is given its document after
// a longer pause.
TEST_F(WirelessFrameTest, APreviewAskedForWhileTheBlankPageLoadsCompletes) {
  Watchdog dog;
  CRect r;
  owner->GetClientRect(&r);
  for (DWORD pause = 0; pause <= 110; pause += 10) {
    SCOPED_TRACE(pause);
    auto* fresh = new CGoodsDetailWirelessFrame;  // deletes itself with its window
    ASSERT_TRUE(fresh->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, owner));
    UiPumpFor(pause);
    fresh->GetTabControl().SetCurSel(1);
    fresh->SetText("<wapDesc><txt>新的</txt></wapDesc>");
    ASSERT_TRUE(UiPumpUntil([&] { return fresh->GetPreview()->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
    fresh->DestroyWindow();
  }
}

}  // namespace

}  // namespace goods_detail_wireless_frame_test
