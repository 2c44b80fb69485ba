#include <gtest/gtest.h>

#include "foundation/GoodsNumIID.h"

TEST(GoodsNumIID, ThirtyTwoBitValuesKeepTheUpperHalfZero) {
  struct Case {
    int32_t in;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "4294967295"}, {INT32_MIN, "2147483648"}};
  for (const auto& c : cases) {
    CGoodsNumIID id(123456789012345LL);
    id.FromInt32(c.in);
    EXPECT_EQ(CString(c.text), id.ToString()) << c.in;
  }
}

TEST(GoodsNumIID, ReadsDecimalTextAndReturnsTheLowHalf) {
  CGoodsNumIID id;
  EXPECT_EQ(DWORD(0x1), id.SetFromString("4294967297"));
  EXPECT_EQ(CString("4294967297"), id.ToString());
  id.SetFromString("abc");
  EXPECT_FALSE(id.IsValid());
}
