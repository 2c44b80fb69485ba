// The pragma directives of a shown text are made inert wherever the tokenizer may read their
// name, under a stand-in the text does not hold, and the text reads back byte for byte.
#include <gtest/gtest.h>

#include "platform/ui/web/InertMarkup.h"

namespace inert_markup_test {

TEST(InertMarkup, EverySpellingIsMadeInertAndTheTextComesBack) {
  const CString s = NewInertStandIn("");
  struct Case {
    const char* text;
    CString inert;
  } cases[] = {
      {"<meta http-equiv=\"refresh\" content=\"0\">", "<meta " + s + "http-equiv=\"refresh\" content=\"0\">"},
      {"<META\tHTTP-EQUIV=Refresh>", "<META\t" + s + "HTTP-EQUIV=Refresh>"},
      {"<meta content=\"0\"http-equiv=refresh>", "<meta content=\"0\"" + s + "http-equiv=refresh>"},
      {"<meta/http-equiv='refresh'>", "<meta/" + s + "http-equiv='refresh'>"},
      {"<meta\nhttp-equiv\n=refresh>", "<meta\n" + s + "http-equiv\n=refresh>"},
      // Where the guess lands in a value or text, the stand-in goes again on reading all the same.
      {"<img alt='a\"http-equiv'>", "<img alt='a\"" + s + "http-equiv'>"},
      // Nothing the tokenizer reads so: a name that merely ends so, a GBK character's second
      // byte, text, forms (the view judges what they send).
      {"<meta xhttp-equiv=refresh>", "<meta xhttp-equiv=refresh>"},
      {"\x81http-equiv", "\x81http-equiv"},
      {"http-equiv", "http-equiv"},
      {"<form action=\"about:blank\">", "<form action=\"about:blank\">"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.inert, MakeMarkupInert(c.text, s));
    EXPECT_EQ(CString(c.text), RestoreInertMarkup(MakeMarkupInert(c.text, s), s));
  }
}

// A stand-in is one the text holds in no case, so a text that holds stand-ins of its own (one
// drawn before, any other) reads back as it was.
TEST(InertMarkup, TheStandInIsNoneTheTextHolds) {
  const CString first = NewInertStandIn("");
  ASSERT_EQ(22, first.GetLength());
  EXPECT_EQ(0, first.Find("merchora-off-"));
  CString upper = first;
  upper.MakeUpper();
  const CString text = "<p " + upper + "http-equiv=x " + first + ">merchora-off-</p>";
  const CString s = NewInertStandIn(text);
  EXPECT_NE(first, s);
  EXPECT_EQ(text, RestoreInertMarkup(MakeMarkupInert(text, s), s));
}

}  // namespace inert_markup_test
