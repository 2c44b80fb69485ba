// Every view of a description resolves it against its own address, whatever <base> it holds,
// as the item editor's design view does: the item editor's 预览 tab, the batch editor's
// description preview and the related-items template preview (each a CHtmlBrowse). A <base>
// without a scheme of its own ("//img.example/", common on pages copied from the web) would
// resolve against the program's scheme and kill the renderer, leaving the preview blank.
#include <gtest/gtest.h>

#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "tests/support/TestWaits.h"

namespace preview_base_test {

class PreviewBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(PreviewBase, APreviewShowsADescriptionWhateverBaseItHolds) {
  for (const char* base : {"//img.example/", "\\\\img.example\\"}) {
    SCOPED_TRACE(base);
    auto* preview = new CHtmlBrowse;  // deletes itself with its window
    RECT r{0, 0, 640, 400};
    ASSERT_TRUE(preview->Create(nullptr, "预览", WS_OVERLAPPEDWINDOW, r, nullptr));
    preview->SetAllowPictures(TRUE);  // as the item editor's and the batch editor's previews
    preview->ShowWindow(SW_SHOW);
    ASSERT_TRUE(preview->SetHtml(CString("<p>连衣裙</p><base href=\"") + base + "\"><p>夏季</p>"));
    CString shown;
    EXPECT_TRUE(UiPumpUntil([&] { return (shown = preview->GetView()->GetDocumentPlainText()).Find("夏季") >= 0; },
                            kEventWaitMs))
        << "the preview shows \"" << shown.GetString() << "\"";
    preview->DestroyWindow();
  }
}

}  // namespace preview_base_test
