// The regular-expression class for both widths: one table each of pattern, text and search
// start against the match, no match or the parse error, over the syntax's traps (what "\b",
// "\n", "{ }", "!", "^" and "." mean there), the element locator of the recommendation
// templates, the refused patterns and a search that would backtrack for ever; what the engine
// cannot do (too large a pattern, too long a search) told apart from a syntax error and from
// no match.
#include "platform/base/AtlRegExp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace atl_reg_exp_test {

constexpr int kNone = -1;

template <typename CharT>
struct Case {
  std::basic_string<CharT> pattern;
  std::basic_string<CharT> text;
  int start;  // where the search begins
  int from;   // the match [from, to), or kNone
  int to;
  REParseError parse = REPARSE_ERROR_OK;
};

// A locator of an element, as the recommendation-template view checks it.
constexpr char kLocator[] = "<[a-zA-Z]+([ ]+([a-zA-Z]+=(\"|')?[a-zA-Z_0-9]*(\"|')?))?>";
constexpr char16_t kLocatorW[] = u"<[a-zA-Z]+([ ]+([a-zA-Z]+=(\"|')?[a-zA-Z_0-9]*(\"|')?))?>";

template <typename Traits>
void RunCases(const std::vector<Case<typename Traits::RECHARTYPE>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
    CAtlRegExp<Traits> re;
    ASSERT_EQ(re.Parse(c.pattern.c_str(), TRUE), c.parse);
    if (c.parse != REPARSE_ERROR_OK) continue;
    CAtlREMatchContext<Traits> context;
    const typename Traits::RECHARTYPE* end = nullptr;
    const auto* text = c.text.c_str();
    const BOOL found = re.Match(text + c.start, &context, &end);
    if (c.from == kNone) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(context.m_Match.szStart - text, c.from);
    EXPECT_EQ(context.m_Match.szEnd - text, c.to);
    EXPECT_EQ(end, context.m_Match.szEnd);
  }
}

TEST(AtlRegExp, EightBitTable) {
  const std::string manyA(30000, 'a');
  RunCases<CAtlRECharTraitsA>({
      {"\\b", "a b", 0, 1, 2},  // a blank or tab, not a word boundary
      {"\\b", "ab", 0, kNone, 0},
      {"a\\b+b", "a \t b", 0, 0, 5},
      {"\\n", "a\rb", 0, 1, 2},  // CR, LF and CR LF are each one line break
      {"\\n", "a\nb", 0, 1, 2},
      {"\\n", "a\r\nb", 0, 1, 3},
      {"a{2}", "aa a2", 0, 3, 5},  // braces capture, they never count
      {"a!b", "abac", 0, 2, 3},    // "a" not followed by "b"
      {"<.*?>", "<a><b>", 0, 0, 3},
      {"<.*>", "<a><b>", 0, 0, 6},
      {"^a", "aaa", 0, 0, 1},  // "^" is where the search starts
      {"^a", "aaa", 1, 1, 2},
      {"^a", "aaa", 2, 2, 3},
      {"^a", "baa", 0, kNone, 0},
      {"b$", "abab", 0, 3, 4},
      {"a.b", "a\nb", 0, 0, 3},  // "." takes line breaks
      {"[^x]", "x\n", 0, 1, 2},
      {"A", "\x81\x41", 0, 1, 2},  // byte-wise: the trail byte of a GBK character is an "A"
      {"\xB5\xEA", "x\xB5\xEA", 0, 1, 3},  // a Chinese character is its two bytes
      {"a|ab", "ab", 0, 0, 1},             // the first alternative that matches wins
      {"(ab)+", "xababa", 0, 1, 5},
      {"{\\a+}-\\0", "x ab-ab", 0, 2, 7},
      {"\\q", "x='a' \"b c\"", 0, 2, 5},
      {"\\w", "12abc3", 0, 2, 5},
      {"\\z", "ab123c", 0, 2, 5},
      {"\\h+", "xyzBeef!", 0, 3, 7},
      {"\\c\\d", "1a2", 0, 1, 3},
      {"a\\*\\.", "aa*.", 0, 1, 4},
      {"[a\\]-]+", "x]a-", 0, 1, 4},
      {kLocator, "<div title=\"pelvoranixte_aaaaaaaaa\">", 0, 0, 36},
      {kLocator, "  <p>", 0, 2, 5},
      {kLocator, "<div title='ab'>", 0, 0, 16},
      {kLocator, "<div title=\"\xD6\xD0\xCE\xC4\">", 0, kNone, 0},  // Chinese is refused
      {"x*", "abc", 1, 1, 1},                                        // an empty match
      {"(a|aa)*b", manyA + "cb", 0, kNone, 0},  // runaway backtracking: no match, at once
      {"(a|aa)*b", manyA, 0, kNone, 0},
      {"*a", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"a|+b", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"a*+", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},  // not a possessive repeat
      {"a*??", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"!", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"(ab", "", 0, 0, 0, REPARSE_ERROR_PAREN_EXPECTED},
      {"(a}", "", 0, 0, 0, REPARSE_ERROR_PAREN_EXPECTED},
      {"{ab", "", 0, 0, 0, REPARSE_ERROR_BRACE_EXPECTED},
      {"[ab", "", 0, 0, 0, REPARSE_ERROR_BRACKET_EXPECTED},
      {"ab)", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"a\\", "", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {"[]", "", 0, 0, 0, REPARSE_ERROR_EMPTY_RANGE},
      {"[z-a]", "", 0, 0, 0, REPARSE_ERROR_INVALID_RANGE},
      {"(a*)*", "", 0, 0, 0, REPARSE_ERROR_EMPTY_REPEATOP},
      {"{a}\\1", "", 0, 0, 0, REPARSE_ERROR_INVALID_GROUP},
  });
}

TEST(AtlRegExp, WideTable) {
  const std::u16string manyA(30000, u'a');
  RunCases<CAtlRECharTraitsW>({
      {u"\\b", u"a\tb", 0, 1, 2},
      {u"\\b", u"ab", 0, kNone, 0},
      {u"\\n", u"a\rb", 0, 1, 2},
      {u"\\n", u"a\nb", 0, 1, 2},
      {u"\\n", u"a\r\nb", 0, 1, 3},
      {u"a{2}", u"aa a2", 0, 3, 5},
      {u"a!b", u"abac", 0, 2, 3},
      {u"<.*?>", u"<a><b>", 0, 0, 3},
      {u"<.*>", u"<a><b>", 0, 0, 6},
      {u"^a", u"aaa", 1, 1, 2},
      {u"^a", u"aaa", 2, 2, 3},
      {u"^a", u"baa", 0, kNone, 0},
      {u"a.b", u"a\r\nb", 0, kNone, 0},  // "." is one character
      {u"a..b", u"a\r\nb", 0, 0, 4},
      {u"A", u"\u4E02A", 0, 1, 2},  // GBK 0x81 0x41 is one character here
      {u"A", u"\u4E02", 0, kNone, 0},
      {u"\u5E97+", u"x\u5E97\u5E97", 0, 1, 3},
      {u"[\u4E00-\u9FA5]+", u"ab\u4E2D\u6587c", 0, 2, 4},
      {kLocatorW, u"<div title=\"pelvoranixte_aaaaaaaaa\">", 0, 0, 36},
      {kLocatorW, u" <p>", 0, 1, 4},
      {kLocatorW, u"<div title=\"\u4E2D\u6587\">", 0, kNone, 0},
      {u"(a|aa)*b", manyA + u"cb", 0, kNone, 0},
      {u"*a", u"", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {u"a*+", u"", 0, 0, 0, REPARSE_ERROR_UNEXPECTED},
      {u"(ab", u"", 0, 0, 0, REPARSE_ERROR_PAREN_EXPECTED},
      {u"[ab", u"", 0, 0, 0, REPARSE_ERROR_BRACKET_EXPECTED},
  });
}

// Captured groups, the bounded form of Match, the case-insensitive form and the state after
// a refused pattern.
TEST(AtlRegExp, GroupsBoundsAndReparse) {
  CAtlRegExp<CAtlRECharTraitsA> re;
  ASSERT_EQ(re.Parse("(x){\\d+}-{\\d+}({y})?"), REPARSE_ERROR_OK);
  EXPECT_EQ(re.GetParenCount(), 3);
  const char text[] = "tel x12-345 x9-8y";
  CAtlREMatchContext<> context;
  ASSERT_TRUE(re.Match(text, &context));
  ASSERT_EQ(context.m_uNumGroups, 3u);
  const char* start = nullptr;
  const char* end = nullptr;
  context.GetMatch(0, &start, &end);
  EXPECT_EQ(std::string(start, end), "12");
  context.GetMatch(1, &start, &end);
  EXPECT_EQ(std::string(start, end), "345");
  context.GetMatch(2, &start, &end);  // took no part
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(end, nullptr);
  context.GetMatch(7, &start, &end);
  EXPECT_EQ(start, nullptr);

  // The bounded search ends where it is told, and "$" with it.
  const char* limit = text + 14;  // "tel x12-345 x9"
  EXPECT_FALSE(re.Match(text + 6, limit, &context));
  CAtlRegExp<CAtlRECharTraitsA> tail;
  ASSERT_EQ(tail.Parse("\\d$"), REPARSE_ERROR_OK);
  ASSERT_TRUE(tail.Match(text, limit, &context));
  EXPECT_EQ(context.m_Match.szStart, text + 13);

  CAtlRegExp<CAtlRECharTraitsW> folded;
  ASSERT_EQ(folded.Parse(u"<IMG[^>]*>", FALSE), REPARSE_ERROR_OK);
  CAtlREMatchContext<CAtlRECharTraitsW> wide;
  const char16_t html[] = u"<p><img src=x></p>";
  ASSERT_TRUE(folded.Match(html, &wide));
  EXPECT_EQ(wide.m_Match.szStart - html, 3);
  EXPECT_EQ(wide.m_Match.szEnd - html, 14);

  // A refused pattern drops the one before it.
  EXPECT_EQ(re.Parse("[ab"), REPARSE_ERROR_BRACKET_EXPECTED);
  EXPECT_EQ(re.GetParenCount(), 0);
  EXPECT_FALSE(re.Match(text, &context));
  EXPECT_EQ(re.Parse(nullptr), REPARSE_ERROR_INVALID_INPUT);
}

// One parsed pattern searched from several threads at once, each with its own context: every
// thread keeps its own match block, so no search sees another's groups.
TEST(AtlRegExp, OnePatternManyThreads) {
  CAtlRegExp<CAtlRECharTraitsW> re;
  ASSERT_EQ(re.Parse(u"{\\d+}x{\\d+}"), REPARSE_ERROR_OK);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&re, &wrong, t] {
      const std::u16string text = u"size " + std::u16string(static_cast<size_t>(t + 1), u'7') + u"x" +
                                  std::u16string(static_cast<size_t>(t + 2), u'9');
      for (int i = 0; i < 300; ++i) {
        CAtlREMatchContext<CAtlRECharTraitsW> context;
        const char16_t* start = nullptr;
        const char16_t* end = nullptr;
        if (!re.Match(text.c_str(), &context)) {
          ++wrong[static_cast<size_t>(t)];
          continue;
        }
        context.GetMatch(1, &start, &end);
        if (end - start != t + 2) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// A literal text longer than PCRE2 compiles is searched as text, case folded as ATL folds it;
// any other pattern of that size is refused as too complex, never as a syntax error.
TEST(AtlRegExp, PatternsPastTheEnginesSize) {
  for (size_t n : {30000u, 40000u, 200000u}) {
    const std::string literal = std::string(n - 2, 'a') + ".b";
    const std::string pattern = std::string(n - 2, 'a') + "\\.b";
    CAtlRegExp<> re;
    ASSERT_EQ(re.Parse(pattern.c_str()), REPARSE_ERROR_OK) << n;
    const std::string text = "xx" + literal + "yy";
    CAtlREMatchContext<> context;
    const char* end = nullptr;
    ASSERT_TRUE(re.Match(text.c_str(), &context, &end)) << n;
    EXPECT_EQ(context.m_Match.szStart, text.c_str() + 2);
    EXPECT_EQ(end, text.c_str() + 2 + literal.size());
    EXPECT_EQ(context.m_uNumGroups, 0u);
    const std::string other = "xx" + std::string(n - 2, 'a') + "xb";  // "." was a literal
    EXPECT_FALSE(re.Match(other.c_str(), &context));
    EXPECT_FALSE(context.m_bLimitReached);
  }
  CAtlRegExp<CAtlRECharTraitsW> folded;
  const std::u16string upper = std::u16string(50000, u'A') + u"\u00c4";
  ASSERT_EQ(folded.Parse(upper.c_str(), FALSE), REPARSE_ERROR_OK);
  const std::u16string lower = u"z" + std::u16string(50000, u'a') + u"\u00c4";
  CAtlREMatchContext<CAtlRECharTraitsW> wide;
  ASSERT_TRUE(folded.Match(lower.c_str(), &wide));
  EXPECT_EQ(wide.m_Match.szStart, lower.c_str() + 1);
  const std::u16string otherCase = std::u16string(50000, u'a') + u"\u00e4";  // only A-Z fold
  EXPECT_FALSE(folded.Match(otherCase.c_str(), &wide));

  std::string groups;
  for (int i = 0; i < 20000; ++i) groups += "(ab|cd)";
  CAtlRegExp<> large;
  EXPECT_EQ(large.Parse(groups.c_str()), REPARSE_ERROR_TOO_COMPLEX);
  CAtlREMatchContext<> context;
  EXPECT_FALSE(large.Match("abcd", &context));
}

// A repeated group runs over a few hundred thousand characters; where a search still hits a
// limit, the context says so, and a plain miss does not.
TEST(AtlRegExp, LimitsToldApartFromNoMatch) {
  const std::string longText = std::string(400000, 'a') + "c";
  for (const char* pattern : {"(a|b)*c", "{a}*c"}) {
    CAtlRegExp<> re;
    ASSERT_EQ(re.Parse(pattern), REPARSE_ERROR_OK);
    CAtlREMatchContext<> context;
    ASSERT_TRUE(re.Match(longText.c_str(), longText.c_str() + longText.size(), &context)) << pattern;
    EXPECT_EQ(context.m_Match.szEnd, longText.c_str() + longText.size()) << pattern;
    EXPECT_FALSE(context.m_bLimitReached);
  }
  CAtlRegExp<> runaway;
  ASSERT_EQ(runaway.Parse("(a|aa)*b"), REPARSE_ERROR_OK);
  const std::string manyA = std::string(40, 'a') + "cb";
  CAtlREMatchContext<> context;
  EXPECT_FALSE(runaway.Match(manyA.c_str(), &context));
  EXPECT_TRUE(context.m_bLimitReached);
  EXPECT_FALSE(runaway.Match("xyz", &context));
  EXPECT_FALSE(context.m_bLimitReached);  // every Match says it afresh

  CAtlRegExp<CAtlRECharTraitsW> deep;
  ASSERT_EQ(deep.Parse(u"(a|b)*c"), REPARSE_ERROR_OK);
  const std::u16string tooLong = std::u16string(6000000, u'a') + u"c";
  CAtlREMatchContext<CAtlRECharTraitsW> wide;
  EXPECT_FALSE(deep.Match(tooLong.c_str(), tooLong.c_str() + tooLong.size(), &wide));
  EXPECT_TRUE(wide.m_bLimitReached);
}

}  // namespace atl_reg_exp_test
