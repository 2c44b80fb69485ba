/*
 * Fixes what the text-to-number readers return for null, malformed and out-of-range text. The
 * integer readers skip leading white space, accept a sign and stop at the first character that is
 * not a digit; without digits they give 0, and beyond their range they give the nearest limit. A
 * separate test covers the classification of UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/NumberParse.h"

namespace number_parse_test {

namespace {

TEST(NumberParse, StrtoulSafe) {
  struct {
    const char* text;
    uint32_t value;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"-1", 4294967295u},           // the library negates in the unsigned type
      {"-4294967295", 1u},
      {"4294967295", 4294967295u},
      {"4294967296", 4294967295u},   // saturates instead of wrapping
      {"99999999999999999999999", 4294967295u},
      {"-4294967296", 4294967295u},
      {"  \t42abc", 42u},
      {"+7", 7u},
      {"- 1", 0u},
      {"0x10", 0u},                  // base 10 only
      {"abc", 0u},
  };
  // A minus sign wraps only if the digits themselves fit: "-4294967295" gives 2^32 - 4294967295 =
  // 1, but "-4294967296" is already too large and saturates.
  for (const auto& c : cases)
    EXPECT_EQ(c.value, StrtoulSafe(c.text)) << (c.text ? c.text : "(null)");
}

TEST(NumberParse, Strtoui64Safe) {
  struct {
    const char* text;
    uint64_t value;
  } cases[] = {
      {nullptr, 0},
      {"18446744073709551615", UINT64_MAX},   // the largest item number still reads
      {"18446744073709551616", UINT64_MAX},
      {"520034123456", 520034123456ull},
      {"-1", UINT64_MAX},
      {" 12x", 12},
      {"x12", 0},
  };
  // "-1" and an overflow both give UINT64_MAX, so a caller cannot tell them apart by the result.
  for (const auto& c : cases)
    EXPECT_EQ(c.value, Strtoui64Safe(c.text)) << (c.text ? c.text : "(null)");
}

TEST(NumberParse, AtoiSafe) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {nullptr, 0},       {"", 0},          {"abc", 0},
      {" 42a", 42},       {"-17", -17},     {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},            {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN},          {"\n+3", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value, AtoiSafe(c.text)) << (c.text ? c.text : "(null)");
}

TEST(NumberParse, StrtodSafe) {
  EXPECT_EQ(0.0, StrtodSafe(nullptr));
  EXPECT_EQ(0.0, StrtodSafe("price"));
  EXPECT_DOUBLE_EQ(12.5, StrtodSafe(" 12.50yuan"));
  EXPECT_DOUBLE_EQ(-0.01, StrtodSafe("-0.01"));
  EXPECT_DOUBLE_EQ(1e3, StrtodSafe("1e3"));
}

TEST(NumberParse, IsUtf8TrailByte) {
  // Trail bytes have the form 10xxxxxx, 0x80 to 0xBF; both ends are tested with their outer
  // neighbours.
  EXPECT_FALSE(IsUtf8TrailByte(0x7F));
  EXPECT_TRUE(IsUtf8TrailByte(0x80));
  EXPECT_TRUE(IsUtf8TrailByte(0xBF));
  EXPECT_FALSE(IsUtf8TrailByte(0xC0));
}

}  // namespace

}  // namespace number_parse_test
