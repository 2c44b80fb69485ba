// A document's pragma directives are kept from the engine wherever the tokenizer may read
// "http-equiv" as an attribute's name, and the text reads back byte for byte.
#include <gtest/gtest.h>

#include "platform/ui/web/PragmaDirectives.h"

namespace pragma_directives_test {

TEST(PragmaDirectives, EveryAttributeSpellingIsMutedAndTheTextComesBack) {
  struct Case {
    const char* text;
    const char* muted;
  } cases[] = {
      {"<meta http-equiv=\"refresh\" content=\"0\">", "<meta merchora-off-http-equiv=\"refresh\" content=\"0\">"},
      {"<META\tHTTP-EQUIV=Refresh>", "<META\tmerchora-off-HTTP-EQUIV=Refresh>"},
      {"<meta content=\"0\"http-equiv=refresh>", "<meta content=\"0\"merchora-off-http-equiv=refresh>"},
      {"<meta/http-equiv='refresh'>", "<meta/merchora-off-http-equiv='refresh'>"},
      {"<meta\nhttp-equiv\n=refresh>", "<meta\nmerchora-off-http-equiv\n=refresh>"},
      // Already holding the stand-in: one more, so reading takes one away.
      {"<p merchora-off-http-equiv=x>", "<p merchora-off-merchora-off-http-equiv=x>"},
      // No attribute can start here: a name that merely ends so, a GBK character's second byte.
      {"<meta xhttp-equiv=refresh>", "<meta xhttp-equiv=refresh>"},
      {"\x81http-equiv", "\x81http-equiv"},
      {"http-equiv", "http-equiv"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CString(c.muted), MutePragmaDirectives(c.text));
    EXPECT_EQ(CString(c.text), RestorePragmaDirectives(MutePragmaDirectives(c.text)));
  }
  // The engine writes attribute names in lower case.
  EXPECT_EQ(CString("<meta http-equiv=\"Refresh\">"), RestorePragmaDirectives("<meta merchora-off-http-equiv=\"Refresh\">"));
}

}  // namespace pragma_directives_test
