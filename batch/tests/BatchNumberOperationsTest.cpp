// The arithmetic of the price, quantity and rebate-ratio tabs, run through their callbacks as
// the batch editor runs them: the float and double steps of the rounding, SKU lists that keep
// their entries, one leading minus on a negative price, and integer results that saturate at
// the 32-bit range instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsAuctionPointView.h"
#include "batch/BatchUpdateGoodsNumView.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "store/GoodsInfo.h"

namespace batch_number_operations_test {
namespace {

TEST(BatchRoundedPrice, FloatAndDoubleStepsOfEachMode) {
  struct Case {
    float x;
    int mode;
    const char* text;
  } cases[] = {
      {20.49f, 0, "20.49"},       {0.5f, 0, "0.50"},         {19.994f, 0, "19.99"},    {19.995f, 0, "20.00"},
      {10.05f, 1, "10.1"},        {10.04f, 1, "10.0"},       {19.6f, 2, "20"},         {19.4f, 2, "19"},
      {10.005f, 3, "10"},         {10.02f, 3, "11"},         {10.99f, 4, "10"},        {0, 0, "0.00"},
      // One leading minus, not one per part.
      {-10.5f, 0, "-10.49"},      {-0.5f, 0, "-0.49"},       {-10.55f, 1, "-10.5"},    {-3.7f, 4, "-3"},
      // Beyond the 32-bit range the count saturates.
      {3e10f, 0, "21474836.47"},  {3e10f, 2, "2147483647"},  {-3e10f, 4, "-2147483648"},
      {7.25f, 9, "7.250000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRoundedPrice(c.x, c.mode), CString(c.text)) << c.x << " mode " << c.mode;
}

// A price an item holds has its fen within the 32-bit range, whichever rounding writes it;
// beyond it the written text would be clamped.
TEST(BatchRoundedPrice, FitsWhereTheItemCanHoldIt) {
  struct Case {
    float x;
    int mode;
    BOOL fits;
  } cases[] = {
      {7.25f, 0, TRUE},          {20000000.0f, 0, TRUE},    {99999999999.0f, 0, FALSE}, {-99999999999.0f, 0, FALSE},
      {-20000000.0f, 0, TRUE},   {30000000.0f, 0, FALSE},   {20000000.0f, 2, TRUE},     {22000000.0f, 2, FALSE},
      {100000000.0f, 1, FALSE},  {3e10f, 4, FALSE},         {std::nanf(""), 0, FALSE},  {std::numeric_limits<float>::infinity(), 0, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedPriceFits(c.x, c.mode), c.fits) << c.x << " mode " << c.mode;
    // What fits is written as it is: no clamped text.
    if (c.fits) {
      EXPECT_NE(FormatRoundedPrice(c.x, c.mode).Find("2147483"), 0) << c.x;
    }
  }
  BOOL beyond = FALSE;
  CString skuPrices = "10,20";
  ApplyPriceToSkuPrices(skuPrices, kBatchMultiply, 1000000.0f, 0, &beyond);
  EXPECT_FALSE(beyond);
  ApplyPriceToSkuPrices(skuPrices, kBatchMultiply, 1000.0f, 0, &beyond);
  EXPECT_TRUE(beyond);
}

// Integer results are exact in 64 bits (a 32-bit overflow shows), held to that range beyond.
TEST(BatchIntOperation, ExactResultsAndWhatTheSkuQuantitiesHold) {
  struct Case {
    LONGLONG value;
    int operation;
    LONGLONG operand;
    BOOL done;
    LONGLONG result;
  } cases[] = {
      {2000000000, kBatchMultiply, 2, TRUE, 4000000000LL},
      {2000000000, kBatchAdd, 500000000, TRUE, 2500000000LL},
      {0, kBatchNewValue, 99999999999LL, TRUE, 99999999999LL},
      {-7, kBatchDivide, 2, TRUE, -3},
      {LLONG_MAX, kBatchMultiply, LLONG_MAX, TRUE, LLONG_MAX},
      {LLONG_MIN, kBatchSubtract, LLONG_MAX, TRUE, LLONG_MIN},
      {5, kBatchDivide, 0, FALSE, 0},
      {5, 9, 1, FALSE, 0},
  };
  for (const Case& c : cases) {
    LONGLONG result = 0;
    EXPECT_EQ(IntOperationResult(c.value, c.operation, c.operand, &result), c.done) << c.value << " op " << c.operation;
    EXPECT_EQ(result, c.result) << c.value << " op " << c.operation;
  }
  struct SkuCase {
    const char* quantities;
    int operation;
    LONGLONG operand;
    BOOL beyond;
  } skuCases[] = {
      {"5,3", kBatchAdd, 1, FALSE},
      {"1500000000,1", kBatchMultiply, 2, TRUE},             // one entry beyond
      {"1200000000,1200000000", kBatchAdd, 1, TRUE},         // the sum beyond
      {"1200000000,1200000000", kBatchSubtract, 2000000000, TRUE},  // each entry below 0
      {"1200000000,800000000", kBatchSubtract, 800000000, FALSE},    // down to 0
      {"5,3", kBatchNewValue, 99999999999LL, TRUE},
  };
  for (const SkuCase& c : skuCases) {
    CString quantities = c.quantities;
    BOOL beyond = FALSE;
    ApplyNumToSkuQuantities(quantities, c.operation, c.operand, &beyond);
    EXPECT_EQ(beyond, c.beyond) << c.quantities << " op " << c.operation;
  }
}

TEST(BatchDecimalText, OnlyALeadingDecimalNumberCounts) {
  struct Case {
    const char* text;
    BOOL number;
    double value;
  } cases[] = {
      {"12.5", TRUE, 12.5}, {"  -3", TRUE, -3},  {"0", TRUE, 0},      {".5", TRUE, 0.5},  {"7元", TRUE, 7},
      {"1e2", TRUE, 100},   {"2e", TRUE, 2},     {"abc", FALSE, 0},   {"", FALSE, 0},     {"-", FALSE, 0},
      {"inf", FALSE, 0},    {"nan", FALSE, 0},   {"0x10", TRUE, 0},   {"十元", FALSE, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ReadLeadingDecimal(c.text, &value), c.number) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

// One price-tab operation on one item: what the item's price and SKU prices become.
TEST(BatchPriceCallback, PriceAndSkuPrices) {
  struct Case {
    const char* name;
    int operation;
    float operand;
    int roundMode;
    const char* price;
    int skuNum;
    const char* skuPrices;
    const char* newPrice;
    const char* newSkuPrices;
  } cases[] = {
      {"add 0.5, an empty entry counts 0", kBatchAdd, 0.5f, 0, "19.99", 3, "19.99,,5", "20.49", "20.49,0.50,5.50"},
      {"an entry whose result is not above 0 stays", kBatchSubtract, 30, 0, "39.00", 2, "19.99,50", "9.00", "19.99,20.00"},
      {"SKU prices from the price before it changes", kBatchSkuPricesFromItem, 0, 2, "19.6", 2, "1,2", "20", "20,20"},
      {"a final comma is an entry", kBatchMultiply, 2, 0, "10", 2, "3,", "20.00", "6.00,"},
      {"without SKUs the list stays", kBatchNewValue, 8, 0, "10", 0, "3,4", "8.00", "3,4"},
      {"divide", kBatchDivide, 3, 1, "10", 1, "1", "3.3", "0.3"},
      {"a typed 0 as new price", kBatchNewValue, 0, 0, "10", 2, "3,4", "0.00", "3,4"},
      {"a negative price keeps one minus", kBatchSubtract, 20, 0, "9.49", 0, "", "-10.50", ""},
      {"letters in the stored price count 0", kBatchAdd, 1, 0, "面议", 0, "", "1.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBatchUpdateGoodsPriceView view;
    view.m_nOperation = c.operation;
    view.m_fOperand = c.operand;
    view.m_nRoundMode = c.roundMode;
    CGoodsInfo goods;
    goods.price = c.price;
    goods.sku_num = c.skuNum;
    goods.sku_prices = c.skuPrices;
    EXPECT_TRUE(ApplyPriceToGoods(&goods, &view));
    EXPECT_EQ(goods.price, CString(c.newPrice));
    EXPECT_EQ(goods.sku_prices, CString(c.newSkuPrices));
  }
}

// One quantity-tab operation on one item.
TEST(BatchNumCallback, QuantityAndSkuQuantities) {
  struct Case {
    const char* name;
    int operation;
    int operand;
    int num;
    int skuNum;
    const char* skuQuantities;
    int newNum;
    const char* newSkuQuantities;
  } cases[] = {
      {"subtract: an entry below 0 stays, the sum of the entries", kBatchSubtract, 4, 8, 2, "5,3", 4, "1,3"},
      {"new quantity 0 without SKUs", kBatchNewValue, 0, 50, 0, "", 0, ""},
      {"new quantity 0 is written into every SKU quantity", kBatchNewValue, 0, 8, 2, "5,3", 0, "0,0"},
      {"an empty entry counts 0", kBatchAdd, 2, 0, 3, "5,,1", 12, "7,2,3"},
      {"no lower bound without SKUs", kBatchSubtract, 5, 3, 0, "", -2, ""},
      {"division truncates toward zero", kBatchDivide, 2, -7, 0, "", -3, ""},
      {"a product beyond 32 bits saturates", kBatchMultiply, 2, 2000000000, 0, "", INT_MAX, ""},
      {"a sum beyond 32 bits saturates", kBatchMultiply, 1, 0, 2, "2000000000,2000000000", INT_MAX,
       "2000000000,2000000000"},
      {"a stored entry beyond 32 bits reads as the largest", kBatchAdd, 1, 0, 1, "99999999999", INT_MAX, "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBatchUpdateGoodsNumView view;
    view.m_nOperation = c.operation;
    view.m_nOperand = c.operand;
    CGoodsInfo goods;
    goods.num = c.num;
    goods.sku_num = c.skuNum;
    goods.sku_quantities = c.skuQuantities;
    EXPECT_TRUE(ApplyNumToGoods(&goods, &view));
    EXPECT_EQ(goods.num, c.newNum);
    EXPECT_EQ(goods.sku_quantities, CString(c.newSkuQuantities));
  }
  CBatchUpdateGoodsNumView unknown;
  unknown.m_nOperation = 7;
  CGoodsInfo goods;
  goods.num = 5;
  EXPECT_FALSE(ApplyNumToGoods(&goods, &unknown));
  EXPECT_EQ(goods.num, 5);
}

TEST(BatchAuctionPointCallback, RebateRatio) {
  struct Case {
    int operation;
    int operand;
    const char* point;
    const char* newPoint;
  } cases[] = {
      {kBatchAdd, 5, "", "5"},          {kBatchNewValue, 12, "30", "12"},  {kBatchSubtract, 40, "30", "-10"},
      {kBatchDivide, 2, "7", "3"},      {kBatchMultiply, 3, "2000000000", "2147483647"},
      {kBatchSubtract, 2, "-2147483647", "-2147483648"},
  };
  for (const Case& c : cases) {
    CBatchUpdateGoodsAuctionPointView view;
    view.m_nOperation = c.operation;
    view.m_nOperand = c.operand;
    CGoodsInfo goods;
    goods.auction_point = c.point;
    EXPECT_TRUE(ApplyAuctionPointToGoods(&goods, &view)) << c.point;
    EXPECT_EQ(goods.auction_point, CString(c.newPoint)) << c.point << " op " << c.operation;
  }
}

}  // namespace
}  // namespace batch_number_operations_test

namespace batch_number_operations_test {
namespace {

std::vector<std::string> ListEntries(const CString& list) {
  std::vector<std::string> entries(1);
  for (const char* p = list.GetString(); *p; ++p) {
    if (*p == ',')
      entries.emplace_back();
    else
      entries.back() += *p;
  }
  return entries;
}

// Over every operation, operand and list: no SKU entry that had a value is ever emptied, the
// list keeps its length, and a list the check lets through (outOfRange clear) holds only what
// the marketplace takes: prices above 0, quantities of 0 or more.
// The operations and operands a tab lets through: prices take any number (a divisor of 0 stops
// the tab), quantities an integer, above 0 for 2 to 5.
TEST(BatchSkuListRule, NoEntryWithAValueIsEmptiedAndWhatPassesTheCheckIsTaken) {
  const char* const lists[] = {"19.00,29.00,39.00", "0,4,28", "1,,3", "0.01", "-5,7"};
  const float operands[] = {0, 0.004f, 0.5f, 1, 19, 50, 1e12f};
  for (const char* list : lists) {
    const std::vector<std::string> before = ListEntries(list);
    for (int operation = kBatchNewValue; operation <= kBatchSkuPricesFromItem; ++operation) {
      for (float operand : operands) {
        for (int roundMode = 0; roundMode <= 4; ++roundMode) {
          SCOPED_TRACE(std::string(list) + " op " + std::to_string(operation) + " " + std::to_string(operand) +
                       " mode " + std::to_string(roundMode));
          if (operation == kBatchDivide && operand == 0) continue;
          CString prices = list;
          BOOL out = FALSE;
          ApplyPriceToSkuPrices(prices, operation, operand, roundMode, &out);
          const std::vector<std::string> after = ListEntries(prices);
          ASSERT_EQ(after.size(), before.size());
          for (size_t k = 0; k < before.size(); ++k) {
            if (!before[k].empty()) EXPECT_FALSE(after[k].empty()) << k;
            if (!out) EXPECT_GT(DecimalTextToFloat(after[k].c_str()), 0) << prices.GetString();
          }
        }
        const LONGLONG count = static_cast<LONGLONG>(operand);
        if (operation > kBatchDivide || (operation > kBatchNewValue && count < 1)) continue;
        SCOPED_TRACE(std::string(list) + " op " + std::to_string(operation) + " " + std::to_string(count));
        CString quantities = list;
        BOOL out = FALSE;
        ApplyNumToSkuQuantities(quantities, operation, count, &out);
        const std::vector<std::string> after = ListEntries(quantities);
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < before.size(); ++k) {
          if (!before[k].empty()) EXPECT_FALSE(after[k].empty()) << k;
          if (!out) EXPECT_GE(IntegerTextToInt(after[k].c_str()), 0) << quantities.GetString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace batch_number_operations_test
