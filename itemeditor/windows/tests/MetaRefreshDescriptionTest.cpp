// A description from outside (a CSV, a package, a copied web page) that holds a
// <meta http-equiv="refresh">. Followed in the item editor's design view, it would load the
// editor's own document again after its delay, so every edit the seller made since the
// description was shown would be gone and the save would read it as unchanged ("0" reloading
// it for ever); with "about:blank" as its address the description would be replaced by an
// empty page, and what the seller types next saved as the whole description. What the
// description holds has no say over the editor's document.
#include <gtest/gtest.h>

#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "platform/ui/UiApp.h"
#include "tests/support/TestWaits.h"

namespace meta_refresh_description_test {

class MetaRefreshDescription : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemEditorHost(&host);
    owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "宝贝描述", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 560)));
  }
  void TearDown() override {
    owner->DestroyWindow();
    SetItemEditorHost(nullptr);
  }
  FakeEditorHost host;
  CFrameWnd* owner = nullptr;
};

TEST_F(MetaRefreshDescription, TheSellersEditStaysAndIsSaved) {
  for (const char* content : {"1", "0;url=about:blank", "0"}) {
    SCOPED_TRACE(content);
    auto* editor = static_cast<CHtmlEditFrame*>(CHtmlEditFrame::CreateObject());
    CRect r;
    owner->GetClientRect(&r);
    ASSERT_TRUE(editor->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r, owner));
    editor->SetHtml(CString("<p>连衣裙</p><meta http-equiv=\"refresh\" content=\"") + content + "\"><p>夏季</p>");
    editor->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);  // to the design view
    CString shown;
    EXPECT_TRUE(UiPumpUntil([&] { return editor->ReadHtml(shown) && shown.Find("连衣裙") >= 0; }, kEventWaitMs));
    EXPECT_TRUE(editor->InsertHtml("<b>包邮</b>"));
    UiPumpFor(QuietMs(1500));  // the seller goes on working, past the one-second refresh
    CString saved;
    EXPECT_EQ(CHtmlEditFrame::kChanged, editor->ReadChange(saved));
    EXPECT_GE(saved.Find("包邮"), 0) << saved.GetString();
    EXPECT_GE(saved.Find("连衣裙"), 0) << saved.GetString();
    editor->DestroyWindow();
  }
}

}  // namespace meta_refresh_description_test
