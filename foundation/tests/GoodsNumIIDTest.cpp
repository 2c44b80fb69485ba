/*
 * Drives a 64-bit number wrapper through 32-bit assignment, decimal text in and decimal text out.
 * The table tests start each case from a nonzero value, so old bits left behind by a setter would
 * show.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/GoodsNumIID.h"

namespace goods_num_iid_test {

TEST(GoodsNumIID, ThirtyTwoBitValuesKeepTheUpperHalfZero) {
  struct Case {
    int32_t in;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "4294967295"}, {INT32_MIN, "2147483648"}};
  for (const auto& c : cases) {
    CGoodsNumIID id(123456789012345LL);
    // -1 has the bits 0xFFFFFFFF; with a zero upper half that reads 4294967295, while sign
    // extension would give -1.
    id.FromInt32(c.in);
    EXPECT_EQ(CString(c.text), id.ToString()) << c.in;
  }
}

TEST(GoodsNumIID, ReadsDecimalTextAndReturnsTheLowHalf) {
  struct Case {
    const char* text;
    long long value;
    int low;
  } cases[] = {
      {"123abc", 123, 123},
      {"", 0, 0},
      {nullptr, 0, 0},
      {"abc", 0, 0},
      {" -7", -7, -7},
      {"\t+42", 42, 42},
      {"4294967297", 4294967297LL, 1},
      {"99999999999999999999999", LLONG_MAX, -1},
      {"-99999999999999999999999", LLONG_MIN, 0},
  };
  for (const auto& c : cases) {
    CGoodsNumIID id(555);
    // 4294967297 is 2^32 + 1, so the low half returned is 1 while GetValue keeps the whole number.
    EXPECT_EQ(c.low, id.SetFromString(c.text)) << (c.text ? c.text : "NULL");
    EXPECT_EQ(c.value, id.GetValue()) << (c.text ? c.text : "NULL");
  }
}

TEST(GoodsNumIID, WritesDecimalWithSign) {
  EXPECT_EQ(CString("-5"), CGoodsNumIID(-5).ToString());
  EXPECT_EQ(CString("0"), CGoodsNumIID().ToString());
  EXPECT_EQ(CString("600000000002"), CGoodsNumIID(600000000002LL).ToString());
}

}  // namespace goods_num_iid_test
