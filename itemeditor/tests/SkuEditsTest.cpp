// The seller's SKU changes as the save merges them: a SKU is known by its properties in any
// order, a price by its value ("99" is "99.00"), and applying
// the changes to lists another writer changed keeps that writer's SKUs and fields.
#include <gtest/gtest.h>

#include "itemeditor/SkuEdits.h"

namespace {

CGoodsInfo Lists(const char* keys, const char* prices, const char* quantities, const char* outerIds,
                 const char* skuIds = "") {
  CGoodsInfo g;
  g.sku_properties = keys;
  g.sku_prices = prices;
  g.sku_quantities = quantities;
  g.sku_outer_ids = outerIds;
  g.sku_ids = skuIds;
  return g;
}

std::string Written(const std::vector<CSkuRow>& rows) {
  CGoodsInfo g;
  WriteSkuRows(g, rows);
  return std::string(g.sku_properties.GetString()) + "|" + g.sku_prices.GetString() + "|" +
         g.sku_quantities.GetString() + "|" + g.sku_outer_ids.GetString() + "|" + g.sku_ids.GetString() + "|" +
         std::to_string(g.sku_num);
}

const char kKeys[] = "1:1;2:5,1:2;2:5";

// What counts as a change, and how it lands on lists another writer changed: one case a row.
TEST(SkuEditsTest, ChangesLandOnTheOtherWritersLists) {
  const CGoodsInfo base = Lists(kKeys, "99.00,89.00", "3,4", "A,B", "11,12");
  struct Case {
    const char* name;
    CGoodsInfo seller;  // the lists as the seller left them
    CGoodsInfo other;   // the lists as the other writer left them
    const char* merged;
    int crossed;  // SKUs both changed to different values
  } cases[] = {
      {"the table's own order and spelling is no change", Lists("2:5;1:2,2:5;1:1", "89,99", "4,3", "B,A"),
       Lists(kKeys, "99.00,95.00", "3,2", "A,B", "11,12"), "1:1;2:5,1:2;2:5|99.00,95.00|3,2|A,B|11,12|2", 0},
      {"his outer id, its price of the same SKU", Lists(kKeys, "99.00,89.00", "3,4", "A2,B"),
       Lists(kKeys, "109.00,89.00", "3,4", "A,B", "11,12"), "1:1;2:5,1:2;2:5|109.00,89.00|3,4|A2,B|11,12|2", 0},
      {"both set the same price", Lists(kKeys, "79.00,89.00", "3,4", "A,B"),
       Lists(kKeys, "79,89.00", "3,4", "A,B", "11,12"), "1:1;2:5,1:2;2:5|79.00,89.00|3,4|A,B|11,12|2", 0},
      {"both set a price", Lists(kKeys, "79.00,89.00", "3,4", "A,B"),
       Lists(kKeys, "69.00,89.00", "3,4", "A,B", "11,12"), "1:1;2:5,1:2;2:5|79.00,89.00|3,4|A,B|11,12|2", 1},
      {"he adds one the other added too, its sku id kept",
       Lists("1:1;2:5,1:2;2:5,1:3;2:5", "99.00,89.00,59.00", "3,4,5", "A,B,C"),
       Lists("1:1;2:5,1:2;2:5,1:3;2:5", "99.00,89.00,59.00", "3,4,1", "A,B,C", "11,12,13"),
       "1:1;2:5,1:2;2:5,1:3;2:5|99.00,89.00,59.00|3,4,5|A,B,C|11,12,13|3", 1},
      {"he removes one it left", Lists("1:1;2:5", "99.00", "3", "A"),
       Lists(kKeys, "99.00,89.00", "1,4", "A,B", "11,12"), "1:1;2:5|99.00|1|A|11|1", 0},
      {"he removes one it changed", Lists("1:1;2:5", "99.00", "3", "A"),
       Lists(kKeys, "99.00,89.00", "3,2", "A,B", "11,12"), "1:1;2:5|99.00|3|A|11|1", 1},
      {"he changes one it removed: it comes back whole", Lists(kKeys, "99.00,79.00", "3,4", "A,B", "11,12"),
       Lists("1:1;2:5", "99.00", "3", "A", "11"), "1:1;2:5,1:2;2:5|99.00,79.00|3,4|A,B|11,12|2", 1},
      {"every SKU removed", Lists("", "", "", ""), Lists(kKeys, "99.00,89.00", "3,4", "A,B", "11,12"), "|||||0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkuEdits edits(ReadSkuRows(base), ReadSkuRows(c.seller));
    EXPECT_EQ(edits.CrossedBy(ReadSkuRows(base), ReadSkuRows(c.other)).Count(), c.crossed);
    std::vector<CSkuRow> rows = ReadSkuRows(c.other);
    edits.ApplyTo(rows);
    EXPECT_EQ(Written(rows), c.merged);
  }
}

// Dropping the crossed edits leaves the other writer's values there and applies the rest.
TEST(SkuEditsTest, DroppedEditsLeaveTheOtherWritersValues) {
  const CGoodsInfo base = Lists(kKeys, "99.00,89.00", "3,4", "A,B");
  const CGoodsInfo other = Lists(kKeys, "99.00,89.00", "1,4", "A,B");
  CSkuEdits edits(ReadSkuRows(base), ReadSkuRows(Lists(kKeys, "99.00,89.00", "9,6", "A,B")));
  ASSERT_EQ(edits.Count(), 2);
  CSkuEdits crossed = edits.CrossedBy(ReadSkuRows(base), ReadSkuRows(other));
  ASSERT_EQ(crossed.Count(), 1);
  EXPECT_EQ(crossed.Key(0), CString("1:1;2:5"));
  edits.Drop(crossed);
  std::vector<CSkuRow> rows = ReadSkuRows(other);
  edits.ApplyTo(rows);
  EXPECT_EQ(Written(rows), "1:1;2:5,1:2;2:5|99.00,89.00|1,6|A,B||2");
}

}  // namespace
