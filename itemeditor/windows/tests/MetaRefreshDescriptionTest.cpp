// A description from outside (a CSV, a package, a copied web page) that holds a
// <meta http-equiv="refresh">. Followed in the item editor's design view, it would load the
// editor's own document again after its delay, so every edit the seller made since the
// description was shown would be gone and the save would read it as unchanged ("0" reloading
// it for ever); with "about:blank" as its address the description would be replaced by an
// empty page, and what the seller types next saved as the whole description. What the
// description holds has no say over the editor's document.
#include <gtest/gtest.h>

#include "itemeditor/windows/tests/DescriptionFixture.h"

namespace descriptiontest {
namespace meta_refresh_description_test {
namespace {

class MetaRefreshDescription : public DescriptionTest {};

TEST_F(MetaRefreshDescription, TheSellersEditStaysAndIsSaved) {
  for (const char* content : {"1", "0;url=about:blank", "0"}) {
    SCOPED_TRACE(content);
    CHtmlEditFrame* editor =
        DesignViewOf(CString("<p>连衣裙</p><meta http-equiv=\"refresh\" content=\"") + content + "\"><p>夏季</p>");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->InsertHtml("<b>包邮</b>"));
    UiPumpFor(QuietMs(1500));  // the seller goes on working, past the one-second refresh
    CString saved;
    EXPECT_EQ(CHtmlEditFrame::kChanged, editor->ReadChange(saved));
    EXPECT_GE(saved.Find("包邮"), 0) << saved.GetString();
    EXPECT_GE(saved.Find("连衣裙"), 0) << saved.GetString();
    editor->DestroyWindow();
  }
}

}  // namespace
}  // namespace meta_refresh_description_test
}  // namespace descriptiontest
