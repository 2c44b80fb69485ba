// The byte-wise pattern replacement of the picture links: where each search starts, empty
// matches, and a pattern meeting GBK text byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "pictures/GoodsPicLinks.h"
#include "platform/user/tests/UserTestSupport.h"

namespace goods_pic_links_test {

namespace {

TEST(GoodsPicLinksTest, PatternsReplaceByteByByteFromEachSearchStart) {
  Watchdog dog;
  struct Case {
    const char* pattern;
    const char* replacement;
    const char* text;
    const char* result;  // NULL: nothing matched, the text stays
  } cases[] = {
      // "^" stands where each search starts: right after a match it holds again.
      {"^ab", "", "ababx", "x"},
      {"^ab", "", "xab", nullptr},
      // An empty match copies one byte and goes on; the end of the text is a place too.
      {"a*", "-", "bab", "-b--b-"},
      {"x?", "", "", ""},
      // "." is one byte: a Chinese character is two.
      {"图.", "?", "图片图", "?\xAC\xCD\xBC"},
      {"..", "", "图片", ""},
      {"{.jpg}$", ".png", "a.jpg.jpg", "a.jpg.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    CAtlRegExp<> pattern;
    ASSERT_EQ(pattern.Parse(c.pattern, TRUE), REPARSE_ERROR_OK);
    CString text = c.text;
    EXPECT_EQ(ReplacePicLinkPattern(text, pattern, c.replacement), c.result ? TRUE : FALSE);
    EXPECT_EQ(std::string(text.GetString()), c.result ? c.result : c.text);
  }
}

}  // namespace

}  // namespace goods_pic_links_test
