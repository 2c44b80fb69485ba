// The imports cut prices, fees, 物流体积 and 物流重量 to two decimals by bytes: a value with a
// unit after its digits ("0.5公斤", as sellers write weights) loses half of a character, and
// the stray lead byte reads back as "?" ("0.5?").
#include <gtest/gtest.h>

#include "foundation/TextList.h"
#include "platform/base/CodePage.h"

namespace decimals_cut_test {

TEST(DecimalsCut, NeverLeavesHalfACharacter) {
  for (const char* value : {"0.5公斤", "1.2立方米", "9.9元"}) {
    CString cut = value;
    TruncateDecimals(cut, 2);
    EXPECT_EQ(WholeGbkCharacters(cut.str()), cut.str()) << value;
  }
}

// What is kept: two characters after the point, a GBK pair counted as one; a lead byte without
// its trail byte counts alone and takes nothing after it.
TEST(DecimalsCut, KeepsTwoCharactersAfterThePoint) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"0.5公斤", "0.5公"}, {"0.公斤", "0.公斤"}, {"12.345", "12.34"}, {"1.2", "1.2"},
      {"1.\x81" "05", "1.\x81" "0"}, {"1.5\x81", "1.5\x81"}, {"重量1.25公斤", "重量1.25"},
  };
  for (const auto& c : cases) {
    CString cut = c.in;
    TruncateDecimals(cut, 2);
    EXPECT_EQ(std::string(c.out), cut.str()) << c.in;
  }
}

}  // namespace decimals_cut_test
