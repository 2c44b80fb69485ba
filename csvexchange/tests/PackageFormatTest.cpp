// The package layout: header rows, header matching, the SKU cell and the picture cell.
#include <gtest/gtest.h>

#include <string>

#include "csvexchange/CsvPackageFormat.h"
#include "store/GoodsInfo.h"

namespace package_format_test {

TEST(PackageFormat, HeaderRowsFollowTheColumnTable) {
  std::string keys, labels;
  for (int i = 0; i < kPackageColumnCount; ++i) {
    keys += std::string(PackageColumnAt(i).key) + "\t";
    labels += std::string(PackageColumnAt(i).label) + "\t";
  }
  EXPECT_EQ(keys + "\n", kPackageKeyRow);
  EXPECT_EQ(labels + "\n", kPackageLabelRow);
}

TEST(PackageFormat, HeaderMatching) {
  const struct {
    const char* cell;
    int column;
  } cases[] = {
      {"宝贝名称", kColTitle}, {"title", kColTitle},       {"品牌", kColBrand},
      {"expandiid", kColBrand}, {"brand", -1},              // the reader knows 品牌 as expandiid
      {"", kColGroupMin},       {"宝贝编号", kColNumIid},   {"num_iid", kColNumIid},
      {"数字ID", kColNumId},    {"num_id", kColNumId},      {"宝贝图片", kColPicPath},
      {"pic_path", kColPicPath}, {"auto_repost", kColAutoRepost}, {"最高价", kColHighestPrice},
      {"type", kColSourceType}, {"Title", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.column, MatchPackageHeader(c.cell)) << c.cell;
}

TEST(PackageFormat, SkuCellRoundTripAndReading) {
  CGoodsInfo g;
  g.sku_num = 2;
  g.sku_prices = "10.00,12.50";
  g.sku_quantities = "5,0";
  g.sku_outer_ids = "A1,";
  g.sku_properties = "1627207:28320;20509:28314,1627207:28321;20509:28315";
  CString cell = BuildSkuCell(g);
  EXPECT_STREQ("10.00:5:A1:1627207:28320;20509:28314;12.50:0::1627207:28321;20509:28315;", cell);
  CGoodsInfo back;
  ParseSkuCell(cell, back);
  EXPECT_EQ(2, back.sku_num);
  EXPECT_STREQ(g.sku_prices, back.sku_prices);
  EXPECT_STREQ(g.sku_quantities, back.sku_quantities);
  EXPECT_STREQ(g.sku_outer_ids, back.sku_outer_ids);
  EXPECT_STREQ(g.sku_properties, back.sku_properties);

  const struct {
    const char* cell;
    int count;
    const char *prices, *quantities, *properties;
  } cases[] = {
      {"", 0, "", "", ""},
      {"9.9::X:1:2;", 1, "9.9", "0", "1:2"},  // an empty quantity reads as 0
      {"bad;", 0, "", "", ""},
      {"1:2:3:4:5", 1, "1", "2", "4:5"},      // no final ';'
  };
  for (const auto& c : cases) {
    CGoodsInfo r;
    ParseSkuCell(c.cell, r);
    EXPECT_EQ(c.count, r.sku_num) << c.cell;
    EXPECT_STREQ(c.prices, r.sku_prices) << c.cell;
    EXPECT_STREQ(c.quantities, r.sku_quantities) << c.cell;
    EXPECT_STREQ(c.properties, r.sku_properties) << c.cell;
  }
  g.sku_num = 0;
  EXPECT_STREQ("", BuildSkuCell(g));
}

// Whatever the outer ids hold, a cell the writer makes reads back as the same SKUs: an id
// with ':' (and no ';') or with ';' (and no ':') is told from the records around it.
TEST(PackageFormat, SkuCellsReadBackAsTheirSkus) {
  const struct {
    const char *outerIds, *quantities, *properties;
  } cases[] = {
      {"A1,A:2", "5,6", "1627207:28341;20509:28314,1627207:28342;20509:28315"},
      {"A;1,A2", "5,6", "1627207:28341;20509:28314,1627207:28342;20509:28315"},
      {":a:,b:", "5,6", "1:2,3:4;5:6"},
      {";a;,;", "5,6", "1:2,3:4;5:6"},
      {"x,", ",6", ",1627207:28342"},  // no properties, no quantity (read as 0)
  };
  for (const auto& c : cases) {
    CGoodsInfo out;
    out.sku_num = 2;
    out.sku_prices = "12.00,13.00";
    out.sku_quantities = c.quantities;
    out.sku_outer_ids = c.outerIds;
    out.sku_properties = c.properties;
    CGoodsInfo back;
    EXPECT_TRUE(ParseSkuCell(BuildSkuCell(out), back)) << c.outerIds;
    EXPECT_EQ(2, back.sku_num) << c.outerIds;
    EXPECT_STREQ(c.outerIds, back.sku_outer_ids) << c.outerIds;
    EXPECT_STREQ(c.properties, back.sku_properties) << c.outerIds;
    EXPECT_STREQ(CString(c.quantities) == ",6" ? "0,6" : c.quantities, back.sku_quantities) << c.outerIds;
  }
}

// A cell that does not read as whole SKUs sets none, instead of a list that mixes records.
TEST(PackageFormat, CellsThatAreNoWholeSkusSetNone) {
  const char* const cells[] = {
      "bad;",
      "1:2:3:4:5;x;6:7:8:9:1;",      // a piece that is neither a record nor a pair
      "1:2:3:4:5;;6:7:8:9:1;",       // an empty piece
      "1:2:a:b;c:3:4;",              // an outer id with both ':' and ';'
      "1,5:2:o:3:4;",                // a value the store's comma lists cannot hold
      "1:2:o:3:4,5;",
      "1:2:o:3;",                    // properties that are no pair
  };
  for (const char* cell : cells) {
    CGoodsInfo r;
    r.sku_num = 9;
    r.sku_prices = "stale";
    EXPECT_FALSE(ParseSkuCell(cell, r)) << cell;
    EXPECT_EQ(0, r.sku_num) << cell;
    EXPECT_STREQ("", r.sku_prices) << cell;
  }
  CGoodsInfo none;
  EXPECT_TRUE(ParseSkuCell("", none));
}

TEST(PackageFormat, PictureCellEntries) {
  auto entries = ParsePictureCell(
      "abc123:1:0:|http://p.example/a.jpg;;abc124:1:1:|;ffee:2:3:1627207:28320|http://p.example/b;");
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(0, entries[0].number);
  EXPECT_STREQ("abc123", entries[0].entry.name);
  EXPECT_EQ(1, entries[0].entry.kind);
  EXPECT_STREQ("http://p.example/a.jpg", entries[0].entry.address);
  EXPECT_EQ(2, entries[1].number);  // the empty entry counts
  EXPECT_STREQ("1", entries[1].entry.position);
  EXPECT_EQ(2, entries[2].entry.kind);
  EXPECT_STREQ("1627207:28320", entries[2].entry.properties);

  const struct {
    const char* cell;
    const char* name;
    int kind;
    const char* position;
  } cases[] = {
      {"DEADBEEF", "DEADBEEF", 1, "0"},     // fewer than three parts: the main picture
      {"x:y", "xy", 1, "0"},                // a name that is no hex loses its ':'
      {"../../etc/passwd", "", 1, "0"},     // would leave the folder: no file
      {"/tmp/a:1:0:|", "", 1, "0"},
      {"a*:1:0:|", "", 1, "0"},             // a wildcard names no one file
      {"aa:1:x1:|", "aa", 0, "x1"},         // positions are decimal numbers only
      {"aa:9:0:|", "aa", 0, "0"},           // unknown kind: skipped
      {"aa:2:1:5|", "aa", 0, "1"},          // a property picture needs pid and vid
      {"aa:0:2:|u", "aa", 1, "2"},
  };
  for (const auto& c : cases) {
    auto e = ParsePictureCell(c.cell);
    ASSERT_EQ(1u, e.size()) << c.cell;
    EXPECT_STREQ(c.name, e[0].entry.name) << c.cell;
    EXPECT_EQ(c.kind, e[0].entry.kind) << c.cell;
    EXPECT_STREQ(c.position, e[0].entry.position) << c.cell;
  }
}

}  // namespace package_format_test
