// The pragma directives made inert come back as the engine writes the text itself wherever the
// stand-in landed: in an attribute's name, in a value after a quote (which the engine writes as
// "&quot;"), in a textarea's or a title's text (whose "<" it writes as "&lt;"), in a frame's
// document. The seller sees the text as written, without the stand-in, and a read-back
// description holds none.
#include <gtest/gtest.h>

#include "platform/ui/UiApp.h"
#include "platform/ui/web/HtmlEditView.h"
#include "platform/ui/web/tests/EditorWindowFixture.h"
#include "tests/support/TestWaits.h"

namespace inert_engine_round_trip_test {

class InertEngineRoundTrip : public EditorWindowTest<CHtmlEditView> {};

TEST_F(InertEngineRoundTrip, ADescriptionReadsBackAsTheEngineWritesIt) {
  struct Case {
    const char* body;
    const char* written;
    const char* shown;
  } cases[] = {
      {"<img alt='尺码\"http-equiv 说明' src=\"a.png\">", "<img alt=\"尺码&quot;http-equiv 说明\" src=\"a.png\">", nullptr},
      {"<textarea><form>留言 \"http-equiv</textarea>", "<textarea>&lt;form&gt;留言 \"http-equiv</textarea>", nullptr},
      {"<title>标题<form></title>", "<title>标题&lt;form&gt;</title>", nullptr},
      {"<p>尺码 \"http-equiv 说明</p>", "<p>尺码 \"http-equiv 说明</p>", "尺码 \"http-equiv 说明"},
      {"<meta http-equiv=\"Refresh\" content=\"0;url=about:blank\"><p>连衣裙</p>",
       "<meta http-equiv=\"Refresh\" content=\"0;url=about:blank\"><p>连衣裙</p>", "连衣裙"},
      {"<iframe srcdoc=\"<meta http-equiv=refresh content=0><p>看大图</p>\"></iframe>",
       "<iframe srcdoc=\"<meta http-equiv=refresh content=0><p>看大图</p>\"></iframe>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_TRUE(view.SetDocumentHTML(CString("<html><head></head><body>") + c.body + "</body></html>"));
    CString read;
    ASSERT_TRUE(UiPumpUntil([&] { return view.GetBodyInnerHTML(read) == TRUE; }, kEventWaitMs));
    EXPECT_EQ(CString(c.written), read);
    if (c.shown) EXPECT_EQ(CString(c.shown), view.GetDocumentPlainText());
    // The whole document, as previews read it, holds the body as the editor reads it.
    CString whole = view.GetDocumentHtml();
    EXPECT_NE(-1, whole.Find(c.written)) << whole.GetString();
    EXPECT_EQ(-1, whole.Find("merchora-off-")) << whole.GetString();
  }
}

}  // namespace inert_engine_round_trip_test
