// The literal rewriting of the fuzz build: each narrow literal written with escapes holds
// exactly the bytes this compiler (GBK execution character set) gives it; everything whose
// encoding is not the narrow one, and everything outside literals, stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cmake/GbkLiterals.h"

namespace {

// The source text as a file holds it (UTF-8).
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A literal's bytes as escapes, from the literal as this compiler encodes it.
std::string Escaped(const char* gbk) {
  std::string out;
  for (const char* p = gbk; *p; ++p) {
    char hex[8];
    snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(*p));
    out += hex;
  }
  return out;
}

TEST(GbkLiterals, NarrowLiteralsCarryTheCompilersBytes) {
  const std::string zw = Escaped("中文"), zhong = Escaped("中");
  const struct {
    std::string source, expected;
  } cases[] = {
      {U8(u8"s = \"中文\";"), "s = \"" + zw + "\";"},
      {U8(u8"f(\"中a1\", \"\\n中\\x41\");"), "f(\"" + zhong + "\" \"a1\", \"\\n" + zhong + "\\x41\");"},
      {U8(u8"c = '中';"), "c = '" + zhong + "';"},
      {U8(u8"r = R\"(中\"\\\n)\";"), "r = \"" + zhong + "\\\"\\\\\\n\";"},
      {U8(u8"n = 1'000'000; t = \"中\";"), "n = 1'000'000; t = \"" + zhong + "\";"},
      // Untouched: other encodings, literals joined to them, comments.
      {U8(u8"a = u8\"中\" L\"中\" u\"中\" U'中';"), U8(u8"a = u8\"中\" L\"中\" u\"中\" U'中';")},
      {U8(u8"b = u\"\" \"中\"; q = QStringLiteral(\"年'月\");"), U8(u8"b = u\"\" \"中\"; q = QStringLiteral(\"年'月\");")},
      {U8(u8"// \"中\" it's\n/* '中' */ x"), U8(u8"// \"中\" it's\n/* '中' */ x")},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(RewriteGbkLiterals(c.source, out)) << c.source;
    EXPECT_EQ(c.expected, out) << c.source;
  }
}

}  // namespace
