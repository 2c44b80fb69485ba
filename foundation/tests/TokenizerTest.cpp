// The tokenizer's formats as tables of cases, double-byte safety, and the query map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Tokenizer.h"
#include "platform/base/LastError.h"

namespace tokenizer_test {

namespace {

std::vector<std::string> Split(const char* text, const CStringParserFormat& format) {
  CStringParser parser;
  int n = parser.Parse(text, format);
  EXPECT_EQ(n, parser.GetCount());
  std::vector<std::string> fields;
  for (int i = 0; i < n; ++i) fields.emplace_back(parser.GetField(i));
  if (n) EXPECT_EQ(parser.GetField(n), nullptr) << "the table ends in an absent entry";
  return fields;
}

CStringParserFormat Make(char sep, char quote, char esc, int collapse, int noTrailing, int keep) {
  CStringParserFormat f;
  return f.Init(sep, quote, esc, collapse, noTrailing, keep);
}

TEST(Tokenizer, FormatsSplitAsACommandLineWould) {
  using V = std::vector<std::string>;
  const CStringParserFormat semi = g_semicolonFormat;
  const CStringParserFormat semiTrailing = Make(';', '"', 0, 0, 0, 0);
  const CStringParserFormat backslash = Make(' ', '"', '\\', 1, 1, 0);
  const CStringParserFormat keep = Make(';', '"', 0, 0, 1, 1);
  const CStringParserFormat none = Make(0, 0, 0, 0, 1, 0);
  struct Case {
    const char* text;
    const CStringParserFormat* format;
    V expected;
  } cases[] = {
      {"", &semi, {}},
      {"a;b;", &semi, {"a", "b"}},
      {"a;b;", &semiTrailing, {"a", "b", ""}},
      {";a", &semi, {"", "a"}},
      {"a;;b", &semi, {"a", "", "b"}},
      {"a  b", &g_spaceFormat, {"a", "b"}},
      {"a\t\tb", &g_tabFormat, {"a", "", "b"}},
      {"\"x;y\";z", &semi, {"x;y", "z"}},
      {"\"", &semi, {""}},
      {"\"a\"\"b\"", &semi, {"a\"b"}},
      {"k:\"v;w\";k2:v2", &semi, {"k:v;w", "k2:v2"}},
      {"\"x;y\";z", &keep, {"x;y\"", "z"}},  // the very first quote is never kept
      {"a;\"x;y\"", &keep, {"a", "\"x;y\""}},
      {"\\\\\"a b\" c", &backslash, {"\\a b", "c"}},    // 2 escapes: one kept, quote switches
      {"\\\\\\\"a b", &backslash, {"\\\"a", "b"}},      // 3 escapes: one kept and a literal quote
      {"a\\b c", &backslash, {"a\\b", "c"}},            // not before a quote: copied as is
      {"whole;text", &none, {"whole;text"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, *c.format), c.expected) << c.text;
  CStringParser parser;
  EXPECT_EQ(parser.Parse(nullptr, semi), 0);
}

TEST(Tokenizer, StepsOverDoubleByteCharactersWhoseTrailByteIsASeparatorOrQuote) {
  // 0x7C '|' is a valid GBK trail byte: the character 0x95 0x7C must stay whole.
  const std::string text = "a\x95\x7C" "b|c";
  EXPECT_EQ(Split(text.c_str(), Make('|', '"', 0, 0, 1, 0)),
            (std::vector<std::string>{"a\x95\x7C" "b", "c"}));
  // A trail byte equal to the quote does not open a quoted stretch that would swallow the
  // separator after it.
  const std::string quoted = "\x95\x7C,b";
  EXPECT_EQ(Split(quoted.c_str(), Make(',', '|', 0, 0, 1, 0)), (std::vector<std::string>{"\x95\x7C", "b"}));
  // A lone lead byte at the end is an ordinary byte.
  const std::string tail = "a|\x95";
  EXPECT_EQ(Split(tail.c_str(), Make('|', 0, 0, 0, 1, 0)), (std::vector<std::string>{"a", "\x95"}));
}

TEST(Tokenizer, ReparseReplacesTheEarlierFields) {
  CStringParser parser;
  parser.Parse("a;b;c", g_semicolonFormat);
  EXPECT_EQ(parser.Parse("z", g_semicolonFormat), 1);
  EXPECT_STREQ(parser.GetField(0), "z");
  parser.Clear();
  EXPECT_EQ(parser.GetCount(), 0);
}

TEST(QueryParamMap, SplitPairsKeepsFirstValuesAndSkipsNamelessFields) {
  CQueryParamMap map;
  EXPECT_EQ(map.SplitPairs("a=1&b=&=c&d&a=2"), 5);
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.GetValue("a"), "1");
  EXPECT_EQ(map.GetValue("b"), "");
  EXPECT_EQ(map.GetValue("d"), "");
  EXPECT_EQ(map.GetNameAt(0), "a");
  EXPECT_EQ(map.GetValueAt(1), "");
  EXPECT_EQ(map.GetNameAt(2), "");
  EXPECT_EQ(map.SplitPairs(""), 0);
  CQueryParamMap sorted;
  sorted.SplitPairs("sign=X&app_key=1&method=m%3D&v=2.0=x");
  EXPECT_EQ(sorted.GetNameAt(0), "app_key");
  EXPECT_EQ(sorted.GetValue("method"), "m%3D");  // nothing decoded
  EXPECT_EQ(sorted.GetValue("v"), "2.0=x");
}

}  // namespace

}  // namespace tokenizer_test
