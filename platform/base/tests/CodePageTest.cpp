#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/String.h"

namespace code_page_test {

namespace {

std::u16string ToWide(const std::string& s, UINT cp = CP_ACP) {
  int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string w(static_cast<size_t>(n), u'\0');
  if (n > 0) {
    EXPECT_EQ(MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n), n);
  }
  return w;
}

std::string FromWide(const std::u16string& w, UINT cp = CP_ACP, BOOL* usedDefault = nullptr) {
  int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              usedDefault);
  std::string s(static_cast<size_t>(n), '\0');
  if (n > 0) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n,
                                  nullptr, usedDefault),
              n);
  }
  return s;
}

}  // namespace

// The points where code page 936 and glibc's GBK part ways, plus ordinary characters
// around them: each must convert both ways exactly as 936 does.
TEST(CodePage, Cp936PointsConvertBothWays) {
  struct Case {
    const char* bytes;
    char16_t unit;
  } cases[] = {
      {"\x80", 0x20AC},      // euro sign, single byte in 936
      {"\xFF", 0xF8F5},      // last single byte, private use in 936
      {"\xA1\xA4", 0x00B7},  // middle dot
      {"\xA1\xAA", 0x2014},  // em dash
      {"\xA8\x44", 0x2015},  // horizontal bar
      {"\xA1\xAB", 0xFF5E},  // full-width tilde
      {"\xA3\xA4", 0xFFE5},  // full-width yen
      {"\xAA\xA1", 0xE000},  // first user-defined area
      {"\xF8\xA1", 0xE234},  // second user-defined area
      {"\xA1\x40", 0xE4C6},  // third user-defined area
      {"\xA2\xAB", 0xE766},  // first unassigned cell, private use in 936
      {"\xA2\xE3", 0xE76C},  // the euro sign's cell in later GB standards
      {"\xA6\xD9", 0xE78D},  // vertical forms: private use in 936, not U+FE10
      {"\xA8\xBC", 0xE7C7},
      {"\xA8\xBF", 0xE7C8},
      {"\xA9\x89", 0xE7E7},
      {"\xFE\x50", 0xE815},  // radicals: private use in 936, not U+2E81
      {"\xFE\xA0", 0xE864},  // last unassigned cell
      {"\xD6\xD0", 0x4E2D},  // an everyday character
      {"\x81\x40", 0x4E02},  // first double-byte cell
      {"\xFE\x4F", 0xFA29},  // last compatibility ideograph row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.unit));
    EXPECT_EQ(ToWide(c.bytes), std::u16string(1, c.unit));
    BOOL usedDefault = TRUE;
    EXPECT_EQ(FromWide(std::u16string(1, c.unit), CP_ACP, &usedDefault), c.bytes);
    EXPECT_FALSE(usedDefault);
  }
}

TEST(CodePage, EveryMappedDoubleByteCellRoundTrips) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string s = {static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string w = ToWide(s);
      ASSERT_EQ(w.size(), 1u) << std::hex << lead << " " << trail;
      ASSERT_NE(w[0], u'?') << std::hex << lead << " " << trail;
      ++mapped;
      EXPECT_EQ(FromWide(w), s) << std::hex << lead << " " << trail;
    }
  }
  // Every cell of the grid is a character in 936: GBK's and the private-use ones.
  EXPECT_EQ(mapped, 126 * 190);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  BOOL usedDefault = FALSE;
  // Hangul, Thai, and an emoji (a surrogate pair: one '?' per UTF-16 unit, as Windows does).
  EXPECT_EQ(FromWide(u"a\uAC00b\u0E01c\U0001F600d", CP_ACP, &usedDefault), "a?b?c??d");
  EXPECT_TRUE(usedDefault);
  const char16_t* w = u"x\uAC00";
  char buf[8] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof(buf), "#", nullptr), 3);
  EXPECT_STREQ(buf, "x#");

  // A lead byte that has no trail byte never takes the ASCII byte or the NUL after it.
  EXPECT_EQ(ToWide("\xD6" "0"), u"?0");
  EXPECT_EQ(ToWide("\xD6" "A"), u"\u8AE5");  // 0x41 is a trail byte
  EXPECT_EQ(ToWide("A\xD6"), u"A?");
  char16_t out[4] = {1, 1, 1, 1};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD6", -1, out, 4), 2);
  EXPECT_EQ(out[0], u'?');
  EXPECT_EQ(out[1], 0);
}

// A text made whole reads the same through the conversion, and no lead byte of it is left
// without its trail byte: the string class's steps and the conversion see one text.
TEST(CodePage, WholeGbkCharactersAreWhatTheConversionReads) {
  const struct {
    const char* text;
    const char* whole;
  } cases[] = {
      {"\xB1\xEA" "R\xE2\"\"\t", "\xB1\xEA" "R?\"\"\t"},  // a stray lead byte before a quote
      {"\xD6\t\xD6\r\n", "?\t?\r\n"},
      {"A\xD6", "A?"},
      {"\xD6" "A\x80\xFF", "\xD6" "A\x80\xFF"},  // 0x41 is a trail byte; 0x80 and 0xFF stand alone
      {"\xD6\x7F", "?\x7F"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeGbkCharacters(c.text), c.whole) << c.text;
    EXPECT_EQ(ToWide(c.text), ToWide(c.whole)) << c.text;
  }
}

TEST(CodePage, LengthsAreCountedAsWindowsCountsThem) {
  const char* gbk = "\xD6\xD0\xCE\xC4" "ab";  // two Chinese characters and "ab"
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0), 5);  // with the NUL
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 6, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, gbk, 2, nullptr, 0), 1);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u6587ab", -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u4E2D\u6587ab", -1, nullptr, 0, nullptr, nullptr), 9);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, nullptr, 0), 2);

  char16_t small[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char tiny[3];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u6587", 2, tiny, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  for (int count : {0, -2}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, count, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Runs of ASCII between GBK characters fill a buffer as far as it reaches, as each character
// alone does: every capacity from none to more than enough, both ways.
TEST(CodePage, AsciiRunsFillBuffersAsFarAsTheyReach) {
  const char gbk[] = "ab\xD6\xD0" "cdefg\xCE\xC4h";
  const char16_t wide[] = u"ab\u4E2Dcdefg\u6587h";
  const int wideCount = 10, gbkCount = 12;  // without the NUL
  for (int cap = 1; cap <= wideCount + 2; ++cap) {
    SCOPED_TRACE(cap);
    char16_t w[16];
    std::fill(std::begin(w), std::end(w), u'#');
    SetLastError(0);
    const int got = MultiByteToWideChar(CP_ACP, 0, gbk, -1, w, cap);
    EXPECT_EQ(got, cap > wideCount ? wideCount + 1 : 0);
    if (got == 0) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(w, w + std::min(cap, wideCount + 1)), std::u16string(wide, wide + std::min(cap, wideCount + 1)));
    EXPECT_EQ(w[cap], u'#');  // nothing past the capacity
  }
  for (int cap = 1; cap <= gbkCount + 2; ++cap) {
    SCOPED_TRACE(cap);
    char b[20];
    std::fill(std::begin(b), std::end(b), '#');
    SetLastError(0);
    const int got = WideCharToMultiByte(CP_ACP, 0, wide, -1, b, cap, nullptr, nullptr);
    EXPECT_EQ(got, cap > gbkCount ? gbkCount + 1 : 0);
    if (got == 0) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(b[cap], '#');
    if (got) EXPECT_STREQ(b, gbk);
  }
}

TEST(CodePage, Utf8IllFormedPartsBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xE4\xB8\xAD", u"\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},          // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE4\xB8" "A", u"\uFFFDA"},           // cut short: one replacement, 'A' kept
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToWide(c.in, CP_UTF8), c.out);
  EXPECT_EQ(FromWide(u"a\xD800" "b", CP_UTF8), "a\xEF\xBF\xBD" "b");
  char16_t out[4];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\x80", 2, out, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, StringClassesConvertThroughTheAnsiCodePage) {
  CString gbk("\xD6\xD0\x80" "x");
  CStringW wide(gbk);
  EXPECT_EQ(wide.str(), u"\u4E2D\u20ACx");
  EXPECT_EQ(CString(wide), gbk);
  EXPECT_EQ(CString(u"\uAC00"), "?");
  EXPECT_TRUE(CStringW(CString()).IsEmpty());
}

}  // namespace code_page_test
