#include <gtest/gtest.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/String.h"

namespace string_test {

// GBK "宝" is B1 A6; B1 7C is a double-byte character whose trail byte is '|'.
static const char kPipeTrail[] = "\xB1\x7C|x";

TEST(CString, SearchStepsOverDoubleByteCharacters) {
  CString g(kPipeTrail);
  EXPECT_EQ(2, g.Find('|'));
  EXPECT_EQ(2, g.Find("|"));
  EXPECT_EQ(2, g.ReverseFind('|'));
  EXPECT_EQ(2, g.FindOneOf("|"));
  CString r(g);
  EXPECT_EQ(1, r.Replace('|', '/'));
  EXPECT_EQ(CString("\xB1\x7C/x"), r);
  int pos = 0;
  EXPECT_EQ(CString("\xB1\x7C"), g.Tokenize("|", pos));
  EXPECT_EQ(CString("x"), g.Tokenize("|", pos));
}

// Find answers the first match where a character begins, as a walk over the characters
// comparing at each would: texts of GBK pairs whose trail bytes are ASCII, ASCII alone, lead
// bytes at the end, patterns from the texts themselves and from nowhere, every start.
TEST(CString, FindMatchesOnlyWhereCharactersBegin) {
  auto walk = [](const std::string& text, const std::string& sub, int start) {
    if (start < 0 || start > static_cast<int>(text.size())) return -1;
    if (sub.empty()) return start;
    for (size_t i = static_cast<size_t>(start); i + sub.size() <= text.size();) {
      if (text.compare(i, sub.size(), sub) == 0) return static_cast<int>(i);
      i += i + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return -1;
  };
  const char alphabet[] = {'a', '|', '<', '\xB1', '\x7C', '\xA1', '\x61', '\x81', '\x40', '\xFE'};
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (unsigned i = next() % 24; i > 0; --i) text += alphabet[next() % sizeof alphabet];
    std::string sub;
    if (next() % 2 && !text.empty()) {
      size_t from = next() % text.size();
      sub = text.substr(from, 1 + next() % 4);
    } else {
      for (unsigned i = next() % 3; i > 0; --i) sub += alphabet[next() % sizeof alphabet];
    }
    const CString cs(text.c_str());
    for (int start = -1; start <= static_cast<int>(text.size()) + 1; ++start)
      ASSERT_EQ(cs.Find(sub.c_str(), start), walk(text, sub, start)) << text << " / " << sub << " from " << start;
  }
}

TEST(CString, TrimAndCaseLeaveDoubleByteCharactersAlone) {
  // B1 20 would be cut by a naive right trim of spaces; A1 61 ('a' as trail) must not be upper-cased.
  CString s("\xA1\x61  ");
  s.TrimRight();
  EXPECT_EQ(CString("\xA1\x61"), s);
  s.MakeUpper();
  EXPECT_EQ(CString("\xA1\x61"), s);
  CString t("\t abc \r\n");
  EXPECT_EQ(CString("abc"), t.Trim());
  EXPECT_EQ(CString("b"), CString("xxbxx").Trim('x'));
}

TEST(CString, ExtractionClampsLikeMfc) {
  CString s("abcdef");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(2), "cdef"},   {s.Mid(2, 2), "cd"}, {s.Mid(-1, 2), "ab"}, {s.Mid(10), ""},
      {s.Mid(4, 10), "ef"}, {s.Left(10), "abcdef"}, {s.Left(-1), ""}, {s.Right(2), "ef"},
      {s.Right(99), "abcdef"}, {s.SpanIncluding("abc"), "abc"}, {s.SpanExcluding("d"), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(CString(c.want), c.got);
}

TEST(CString, FormatAcceptsOwnTextAndSixtyFourBitPrefix) {
  CString s("ab");
  s.Format("%s%s", (LPCTSTR)s, (LPCTSTR)s);
  EXPECT_EQ(CString("abab"), s);
  CString big;
  big.Format("%0300d", 7);
  EXPECT_EQ(300, big.GetLength());
  CString l;
  l.Format("%I64d|%I64u", static_cast<long long>(-5), static_cast<unsigned long long>(1) << 40);  // NOLINT
  EXPECT_EQ(CString("-5|1099511627776"), l);
}

TEST(CString, BufferAndEditing) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(5, s.GetLength());
  s.Insert(0, "say ");
  s.Delete(3, 1);
  EXPECT_EQ(CString("sayhello"), s);
  EXPECT_EQ(2, s.Remove('l'));
  EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
  EXPECT_LT(CString("a").Compare("\xB1\xA6"), 0);  // unsigned byte order
  CString d("a--b--c");
  EXPECT_EQ(2, d.Replace("--", "-"));
  EXPECT_EQ(CString("a-b-c"), d);
}

}  // namespace string_test
