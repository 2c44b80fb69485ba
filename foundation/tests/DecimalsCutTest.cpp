// The imports cut prices, fees, 物流体积 and 物流重量 to two decimals. A value may carry a unit
// after its digits ("0.5公斤", as sellers write weights): the cut takes digits after the
// second decimal, never the unit, and never half of a character.
#include <gtest/gtest.h>

#include "foundation/TextList.h"

namespace decimals_cut_test {

TEST(DecimalsCut, CutsDigitsAfterTheSecondDecimalAndNothingElse) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"0.5公斤", "0.5公斤"},           {"1.2立方米", "1.2立方米"},     {"1.256立方米", "1.25立方米"},
      {"12.345", "12.34"},              {"1.2", "1.2"},                 {"3.14", "3.14"},
      {"0.公斤", "0.公斤"},             {"9.999元/件", "9.99元/件"},    {"3.14159kg", "3.14kg"},
      {"重量1.255公斤", "重量1.25公斤"}, {"1.\x81" "05", "1.\x81" "05"}, {"1.5\x81", "1.5\x81"},
      {"1.234\x81", "1.23\x81"},        {"1.23.456", "1.23.456"},       {"314", "314"},
  };
  for (const auto& c : cases) {
    CString cut = c.in;
    TruncateDecimals(cut, 2);
    EXPECT_EQ(std::string(c.out), cut.str()) << c.in;
  }
}

}  // namespace decimals_cut_test
