#include "foundation/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace code_page_test {

namespace {

std::string Take(char* p) {
  EXPECT_NE(p, nullptr);
  std::string s = p ? p : "";
  FreeString(p);
  EXPECT_EQ(p, nullptr);
  return s;
}

}  // namespace

TEST(TextConversion, BufferConversions) {
  EXPECT_EQ(Take(AnsiToUtf8("\xD6\xD0", -1)), "\xE4\xB8\xAD");
  EXPECT_EQ(Take(AnsiToUtf8("\xD6\xD0xyz", 2)), "\xE4\xB8\xAD");
  EXPECT_EQ(Take(AnsiToUtf8("\xD6\xD0", 0)), "");  // a fresh empty string, freed by Take
  EXPECT_EQ(AnsiToUtf8(nullptr, -1), nullptr);
  // Code page 936's euro sign and a private-use cell survive the trip to UTF-8 and back.
  EXPECT_EQ(Take(AnsiToUtf8("\x80\xAA\xA1")), "\xE2\x82\xAC\xEE\x80\x80");
  EXPECT_EQ(Take(Utf8ToAnsi("\xE2\x82\xAC\xEE\x80\x80")), "\x80\xAA\xA1");

  EXPECT_EQ(Take(Utf8ToAnsi("")), "");
  EXPECT_EQ(Utf8ToAnsi(nullptr), nullptr);
  // Hangul and an emoji have no GBK form: '?' for each UTF-16 unit.
  EXPECT_EQ(Take(Utf8ToAnsi("a\xEA\xB0\x80" "b\xF0\x9F\x98\x80" "c")), "a?b??c");

  EXPECT_EQ(Take(CloneString("abcdef", 3)), "abc");
  EXPECT_EQ(Take(CloneString("ab", 5)), "ab");  // never reads past the text
  EXPECT_EQ(Take(CloneString("abcdef")), "abcdef");
  EXPECT_EQ(CloneString(nullptr, 3), nullptr);
  char* none = nullptr;
  FreeString(none);
}

TEST(TextConversion, StringConversions) {
  EXPECT_TRUE(AnsiToUtf8String(CString()).IsEmpty());
  EXPECT_EQ(AnsiToUtf8String("plain ascii"), "plain ascii");
  EXPECT_EQ(AnsiToUtf8String("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(Utf8ToAnsiString("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
  EXPECT_TRUE(Utf8ToAnsiString(nullptr).IsEmpty());

  CStringW wide = ToWideString("\xD6\xD0" "a");
  EXPECT_EQ(wide.GetLength(), 2);  // one unit per GBK character
  EXPECT_EQ(wide.str(), u"\u4E2Da");
  EXPECT_EQ(FromWideString(wide), "\xD6\xD0" "a");
  EXPECT_EQ(FromWideString(CStringW(u"\u4E2D"), CP_UTF8), "\xE4\xB8\xAD");
  EXPECT_TRUE(ToWideString(CString()).IsEmpty());
  EXPECT_TRUE(FromWideString(CStringW()).IsEmpty());
}

TEST(TextConversion, ByteLevelOperations) {
  // 0xC5 0x41 is one GBK character whose trail byte is 'A': it is lowered all the same,
  // as the byte rule says.
  std::string s = "ABC\xD6\xD0z\xC5\x41";
  StringToLower(s);
  EXPECT_EQ(s, "abc\xD6\xD0z\xC5\x61");

  CStringW w(u"\uFF21\uFF22\uFF23\u3000\uFF11\u4E2D");
  ToHalfWidth(w);
  EXPECT_EQ(w.str(), u"ABC 1\u4E2D");

  struct Mask {
    const char* in;
    const char* out;
  } masks[] = {
      {"abcd", "ab**"},
      {"abcde", "ab***"},
      {"abc", "abc"},
      {"", ""},
      {"\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", "\xD6\xD0\xCE\xC4**"},  // four Chinese characters
  };
  for (const Mask& m : masks) EXPECT_EQ(MaskSecondHalf(m.in), m.out) << m.in;
}

TEST(TextConversion, TruncationNeverSplitsACharacter) {
  struct Case {
    const char* src;
    int n;
    const char* expected;
  } cases[] = {
      {"\x41\xD6\xD0\x42", 2, "\x41"},
      {"\x41\xD6\xD0\x42", 3, "\x41\xD6\xD0"},
      {"\x41\xD6\xD0\x42", 10, "\x41\xD6\xD0\x42"},
      // Trail bytes below 0x80: each pair is one character and is kept or dropped whole.
      {"\x81\x40\x95\x5C\xC5\x41", 3, "\x81\x40"},
      {"\x81\x40\x95\x5C\xC5\x41", 4, "\x81\x40\x95\x5C"},
      {"\x81\x40\x95\x5C\xC5\x41", 5, "\x81\x40\x95\x5C"},
      {"a\x95\x5C", 2, "a"},
      // The euro sign 0x80 is a single byte; a lead byte before a non-trail byte too.
      {"\x80\x80\x80", 2, "\x80\x80"},
      {"\xD6" "0abc", 2, "\xD6" "0"},
      {"", 5, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " of " << testing::PrintToString(std::string(c.src)));
    char dst[16];
    std::memset(dst, 'Z', sizeof(dst));
    int copied = TruncateMbcsString(c.src, dst, c.n);
    EXPECT_EQ(copied, static_cast<int>(std::strlen(c.expected)));
    EXPECT_STREQ(dst, c.expected);
    EXPECT_EQ(TruncateMbcsToCString(c.src, c.n), c.expected);
  }
  char dst[4];
  EXPECT_EQ(TruncateMbcsString(nullptr, dst, 3), 0);
  EXPECT_STREQ(dst, "");
  // Every cut of a long mixed text ends on a character boundary.
  const std::string text = "a\xD6\xD0\x95\x5C" "b\x81\x40\x80\xCE\xC4";
  for (int n = 0; n <= static_cast<int>(text.size()); ++n) {
    CString cut = TruncateMbcsToCString(text.c_str(), n);
    EXPECT_LE(cut.GetLength(), n);
    EXPECT_EQ(CString(ToWideString(cut)), cut) << n;  // nothing dangling to become '?'
    EXPECT_GE(cut.GetLength(), n - 1);
  }
}

TEST(TextConversion, Utf8Tests) {
  struct Case {
    std::string bytes;
    bool valid;
    bool lenient;
  } cases[] = {
      {"", true, true},
      {"plain", true, true},
      {"\xE4\xB8\xAD", true, true},
      {"\xF0\x9F\x98\x80", true, true},
      {"\xC0\x80", false, true},          // overlong: lenient test does not look at values
      {"\xE0\x80\x80", false, true},
      {"\xED\xA0\x80", false, true},      // surrogate
      {"\xF4\x90\x80\x80", false, true},  // above U+10FFFF
      {"\xE4\xB8", false, false},         // cut short
      {"\x80", false, true},              // a lone continuation byte passes the lenient test
      {"\xD6\xD0\xCE\xC4", false, false}, // GBK text
      {"\xF5\x80\x80\x80", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(IsValidUtf8(c.bytes.data(), static_cast<int>(c.bytes.size())), c.valid);
    EXPECT_EQ(IsUtf8Text(c.bytes.data(), static_cast<int>(c.bytes.size())), c.lenient);
  }
  // Neither reads past the length it is given.
  const char cut[] = "\xE4\xB8\xAD";
  EXPECT_FALSE(IsValidUtf8(cut, 2));
  EXPECT_FALSE(IsUtf8Text(cut, 2));
}

}  // namespace code_page_test
