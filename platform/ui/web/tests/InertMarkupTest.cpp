// The markup that would act on a view's document (pragma directives, forms) is made inert
// wherever the tokenizer would read its name, and the text reads back byte for byte.
#include <gtest/gtest.h>

#include "platform/ui/web/InertMarkup.h"

namespace inert_markup_test {

TEST(InertMarkup, EverySpellingIsMadeInertAndTheTextComesBack) {
  struct Case {
    const char* text;
    const char* inert;
  } cases[] = {
      {"<meta http-equiv=\"refresh\" content=\"0\">", "<meta merchora-off-http-equiv=\"refresh\" content=\"0\">"},
      {"<META\tHTTP-EQUIV=Refresh>", "<META\tmerchora-off-HTTP-EQUIV=Refresh>"},
      {"<meta content=\"0\"http-equiv=refresh>", "<meta content=\"0\"merchora-off-http-equiv=refresh>"},
      {"<meta/http-equiv='refresh'>", "<meta/merchora-off-http-equiv='refresh'>"},
      {"<meta\nhttp-equiv\n=refresh>", "<meta\nmerchora-off-http-equiv\n=refresh>"},
      {"<form action=\"about:blank\"><b>x</b></FORM>", "<merchora-off-form action=\"about:blank\"><b>x</b></merchora-off-FORM>"},
      {"<Form/><form>", "<merchora-off-Form/><merchora-off-form>"},
      {"<form", "<merchora-off-form"},
      // Already holding the stand-in: one more, so reading takes one away.
      {"<p merchora-off-http-equiv=x>", "<p merchora-off-merchora-off-http-equiv=x>"},
      {"<merchora-off-form>", "<merchora-off-merchora-off-form>"},
      // Nothing the tokenizer reads so: a name that merely ends or starts so, a GBK character's
      // second byte, text.
      {"<meta xhttp-equiv=refresh>", "<meta xhttp-equiv=refresh>"},
      {"<formx><p form>< form>", "<formx><p form>< form>"},
      {"\x81http-equiv", "\x81http-equiv"},
      {"a merchora-off-b", "a merchora-off-b"},
      {"http-equiv", "http-equiv"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CString(c.inert), MakeMarkupInert(c.text));
    EXPECT_EQ(CString(c.text), RestoreInertMarkup(MakeMarkupInert(c.text)));
  }
  // The engine writes tag and attribute names in lower case.
  EXPECT_EQ(CString("<form><meta http-equiv=\"Refresh\"></form>"),
            RestoreInertMarkup("<merchora-off-form><meta merchora-off-http-equiv=\"Refresh\"></merchora-off-form>"));
}

}  // namespace inert_markup_test
