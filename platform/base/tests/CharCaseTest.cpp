#include "platform/base/CharCase.h"

#include <gtest/gtest.h>

#include <string>

namespace char_case_test {

TEST(CharLowerBuff, LowersAsciiAndStepsOverGbkPairs) {
  struct Case {
    std::string in;
    DWORD count;
    std::string out;
  } cases[] = {
      {"C:/Prog/TBSYSTEM312.DB", 22, "c:/prog/tbsystem312.db"},
      // "店" is 0xB5 0xEA; 0x81 0x41 and 0xD7 0x5A are pairs whose trail bytes read "A", "Z".
      {"\xB5\xEA\x81\x41X\xD7\x5A", 7, "\xB5\xEA\x81\x41x\xD7\x5A"},
      // Full-width "Ａ" (0xA3 0xC1) keeps its case; the count limits the work.
      {"\xA3\xC1" "AB", 3, "\xA3\xC1" "aB"},
      // A lead byte cut off by the count or followed by no trail byte is a byte of its own.
      {"\x81", 1, "\x81"},
      {"\x81\x0A" "Q", 3, "\x81\x0Aq"},
      {"ABC", 0, "ABC"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(c.count, CharLowerBuff(s.data(), c.count));
    EXPECT_EQ(c.out, s) << c.in;
  }
  EXPECT_EQ(0u, CharLowerBuff(nullptr, 4));
}

}  // namespace char_case_test
