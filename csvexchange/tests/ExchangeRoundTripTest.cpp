// Both CSV formats out and back through the real export and the real import: one table of
// hostile values put into every field the import reads, each item compared field by field
// with what the format promises (csvexchange/README.md lists what a round trip changes).
#include "csvexchange/tests/CustomCsvFixture.h"

#include <climits>
#include <regex>

#include "csvexchange/CsvPackageFormat.h"
#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "platform/user/tests/UserTestSupport.h"

namespace exchange_round_trip_test {

using namespace customcsvtest;

namespace {

// Over 50,000 characters holding every separator a row has.
std::string LongText() {
  std::string text;
  while (text.size() < 50000) text += "长文本\"引号\"\t逗号,换行\r\n=+-@ ";
  return text;
}

const std::string kHostile[] = {
    "",
    "plain",
    "a\tb",
    "a\r\nb",
    "a\rb\nc",
    "say \"hi\"",
    "\"lead",
    "x\"\ty",
    "x\"\r\ny\"",
    "\"\"",
    "a,b,,c",
    ",lead comma",
    "=1+1",
    "+86 138",
    "-5",
    "@SUM(A1)",
    "中文，“全角”；逗号",
    "尾\t",
    "12.345",
    "&lt;b&gt; &amp;",
    "\t",
    "\r\n",
    "(01)06901234567892\x1D(10)A1",
    "6901234\x0B" "567892",
    LongText(),
};

const int kEdges[] = {INT_MAX, INT_MIN, 0, -1, 1};

// How the format writes a text field, and so what comes back.
enum class Cell {
  kQuoted,       // between quotes: the import takes one TAB off the end of every cell
  kQuotedTab,    // a TAB written inside the closing quote is the one taken off
  kBare,         // TAB, CR and LF taken out on export
  kDecimals,     // bare, and cut to two decimals on import
  kProps,        // quoted, ";" added to a value that does not end in one
  kLeadingComma, // quoted behind a ',' of its own; the import takes one leading ',' off
  kEntities,     // quoted; HTML entities decoded on import
};

CString WithoutTrailingTab(const CString& v) { return v.Right(1) == "\t" ? v.Left(v.GetLength() - 1) : v; }

CString Promised(Cell cell, const CString& value) {
  CString v = value;
  switch (cell) {
    case Cell::kQuoted: return WithoutTrailingTab(v);
    case Cell::kQuotedTab: return v;
    case Cell::kBare:
    case Cell::kDecimals:
      for (const char* c : {"\t", "\r", "\n"}) v.Remove(*c);
      if (cell == Cell::kDecimals) TruncateDecimals(v, 2);
      return v;
    case Cell::kProps: return v.IsEmpty() || v.Right(1) == ";" ? WithoutTrailingTab(v) : v + ";";
    case Cell::kLeadingComma: return WithoutTrailingTab(v.Left(1) == "," ? v.Mid(1) : v);
    case Cell::kEntities: return HtmlEntityDecodeCString(WithoutTrailingTab(v));
  }
  return v;
}

struct TextField {
  const char* name;
  CString CGoodsInfo::*member;
  Cell cell;
};

// The text fields both formats carry, as the package writes them.
const TextField kShared[] = {
    {"title", &CGoodsInfo::title, Cell::kQuotedTab},
    {"cid", &CGoodsInfo::cid, Cell::kQuotedTab},
    {"price", &CGoodsInfo::price, Cell::kDecimals},
    {"desc", &CGoodsInfo::desc, Cell::kQuoted},
    {"props", &CGoodsInfo::props, Cell::kProps},
    {"postage_id", &CGoodsInfo::postage_id, Cell::kQuotedTab},
    {"property_alias", &CGoodsInfo::property_alias, Cell::kQuoted},
    {"input_pids", &CGoodsInfo::input_pids, Cell::kLeadingComma},
    {"input_str", &CGoodsInfo::input_str, Cell::kLeadingComma},
    {"outer_id", &CGoodsInfo::outer_id, Cell::kQuotedTab},
    {"sell_point", &CGoodsInfo::sell_point, Cell::kQuoted},
    {"wireless_desc", &CGoodsInfo::wireless_desc, Cell::kEntities},
    {"input_custom_cpv", &CGoodsInfo::input_custom_cpv, Cell::kQuoted},
    {"barcode", &CGoodsInfo::barcode, Cell::kBare},
    {"brand", &CGoodsInfo::brand, Cell::kQuoted},
};

// The package's own.
const TextField kPackageOnly[] = {
    {"seller_cids", &CGoodsInfo::seller_cids, Cell::kQuoted},
    {"location_state", &CGoodsInfo::location_state, Cell::kQuoted},
    {"location_city", &CGoodsInfo::location_city, Cell::kQuoted},
    {"increment", &CGoodsInfo::increment, Cell::kDecimals},
    {"valid_thru", &CGoodsInfo::valid_thru, Cell::kBare},
    {"post_fee", &CGoodsInfo::post_fee, Cell::kDecimals},
    {"ems_fee", &CGoodsInfo::ems_fee, Cell::kDecimals},
    {"express_fee", &CGoodsInfo::express_fee, Cell::kDecimals},
    {"modified", &CGoodsInfo::modified, Cell::kQuoted},
    {"auction_point", &CGoodsInfo::auction_point, Cell::kBare},
    {"item_size", &CGoodsInfo::item_size, Cell::kDecimals},
    {"item_weight", &CGoodsInfo::item_weight, Cell::kDecimals},
    {"qualification", &CGoodsInfo::qualification, Cell::kQuoted},
};

// Coded fields take the hostile value too, so a bare one that is written unchanged must keep
// its row; they come back as the code's default.
const std::pair<CString CGoodsInfo::*, const char*> kCoded[] = {
    {&CGoodsInfo::type, "fixed"},
    {&CGoodsInfo::freight_payer, "buyer"},
    {&CGoodsInfo::approve_status, "onsale"},
    {&CGoodsInfo::stuff_status, "new"},
};

class ExchangeRoundTrip : public CustomCsvTest {
 protected:
  // One local item per hostile value: every text field holds it, the numbers take the 32-bit
  // edges in turn, two SKUs (the first one's outer id the value where a SKU id can hold it)
  // and, for the package, a source row of the value and the edges. Then one item per value
  // from abroad: its country the value.
  void StoreItems() {
    for (size_t i = 0; i < std::size(kHostile); ++i) {
      CString v = kHostile[i].c_str();
      CGoodsInfo g;
      g.num_iid = LONGLONG(100 + i);
      g.item_state = 1;
      for (const TextField& f : kShared) g.*f.member = v;
      for (const TextField& f : kPackageOnly) g.*f.member = v;
      for (const auto& [member, code] : kCoded) g.*member = v;
      g.num = g.sub_stock = kEdges[i % std::size(kEdges)];
      g.sell_promise = g.newprepay = kEdges[(i + 1) % std::size(kEdges)];
      g.sku_num = 2;
      g.sku_prices = "1.00,2.50";
      g.sku_quantities = "2147483647,0";
      g.sku_outer_ids = (v.FindOneOf(",:;") < 0 ? v : CString("A")) + ",B";
      g.sku_properties = "1627207:28320;20509:28314,1627207:28321";
      StoreItem(g);
      CItemSourceInfo source;
      source.num_iid = g.num_iid.ToString();
      source.shop_id = source.type = source.item_url = source.item_id = v;
      source.item_highest_price = kEdges[i % std::size(kEdges)];
      source.item_lowest_price = kEdges[(i + 2) % std::size(kEdges)];
      db.AddItemSource(&source);

      CGoodsInfo abroad;
      abroad.num_iid = LONGLONG(200 + i);
      abroad.item_state = 1;
      abroad.title = "海外款";
      abroad.global_stock_type = "2";
      abroad.global_stock_country = v;
      StoreItem(abroad);
      numbers.Add(g.num_iid);
      numbers.Add(abroad.num_iid);
    }
  }
  // The new local items the import made, in the order of the file's rows.
  std::vector<CGoodsInfo> NewItems() {
    std::vector<CGoodsInfo> items;
    CppSQLite3Table t = db.UserGetTable("select num_iid from local_items where item_state=4 order by num_iid;");
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      items.push_back(Item(t.GetIntField(0, 0), 4));
    }
    return items;
  }
  void ExpectShared(const CGoodsInfo& sent, const CGoodsInfo& back, bool skusReversed) {
    for (const TextField& f : kShared) {
      CString expected = Promised(f.cell, sent.*f.member);
      if (f.member == &CGoodsInfo::postage_id && expected.IsEmpty()) expected = "0";
      ASSERT_STREQ(expected, back.*f.member) << f.name << " of " << sent.title.Left(40).GetString();
    }
    EXPECT_EQ(sent.num, back.num) << sent.title.Left(40).GetString();
    EXPECT_EQ(2, back.sku_num);
    EXPECT_STREQ(skusReversed ? "2.50,1.00" : "1.00,2.50", back.sku_prices);
    EXPECT_STREQ(skusReversed ? "0,2147483647" : "2147483647,0", back.sku_quantities);
    CStringArray ids;
    SplitString(',', sent.sku_outer_ids, ids);
    EXPECT_STREQ(skusReversed ? ids[1] + "," + ids[0] : sent.sku_outer_ids, back.sku_outer_ids);
    EXPECT_STREQ(skusReversed ? "1627207:28321,1627207:28320;20509:28314" : sent.sku_properties.GetString(),
                 back.sku_properties);
  }
  CArray<CGoodsNumIID> numbers;
};

}  // namespace

// The package as new local items: one item per row, every field as promised, the source rows
// too; the items from abroad carry their country.
TEST_F(ExchangeRoundTrip, PackageBringsEveryFieldBack) {
  Watchdog dog;
  StoreItems();
  ASSERT_EQ(1, Exchange().ExportCsvPackage(1, numbers, Path("p.csv").c_str(), nullptr, nullptr));
  Exchange().ImportCsvPackage(Path("p.csv").c_str(), 1, nullptr, nullptr);
  std::vector<CGoodsInfo> back = NewItems();
  ASSERT_EQ(size_t(numbers.GetSize()), back.size());
  for (size_t k = 0; k < back.size(); ++k) {
    CGoodsInfo sent = Item(numbers[INT_PTR(k)].GetValue(), 1);
    const CGoodsInfo& got = back[k];
    SCOPED_TRACE(sent.num_iid.ToString().GetString());
    if (k % 2 == 1) {  // from abroad
      // Without a country no stock type is written either: the store keeps its "0".
      EXPECT_STREQ(sent.global_stock_country.IsEmpty() ? "0" : "2", got.global_stock_type);
      EXPECT_STREQ(Promised(Cell::kBare, sent.global_stock_country), got.global_stock_country);
      EXPECT_STREQ("海外", got.location_state);
      EXPECT_STREQ(Promised(Cell::kQuoted, sent.global_stock_country), got.location_city);
      EXPECT_STREQ("海外款", got.title);
      continue;
    }
    ExpectShared(sent, got, false);
    for (const TextField& f : kPackageOnly) {
      CString expected = Promised(f.cell, sent.*f.member);
      if (f.member == &CGoodsInfo::auction_point && expected.IsEmpty()) expected = "0";
      ASSERT_STREQ(expected, got.*f.member) << f.name;
    }
    for (const auto& [member, code] : kCoded) EXPECT_STREQ(code, got.*member);
    EXPECT_EQ(sent.sub_stock, got.sub_stock);
    EXPECT_EQ(sent.sell_promise == 0 ? 0 : 1, got.sell_promise);
    EXPECT_EQ(sent.newprepay == 0 ? 0 : 1, got.newprepay);
    CItemSourceInfo was, is;
    ASSERT_EQ(1, db.GetItemSource(sent.num_iid.ToString(), &was));
    ASSERT_EQ(1, db.GetItemSource(got.num_iid.ToString(), &is));
    for (CString CItemSourceInfo::*text : {&CItemSourceInfo::shop_id, &CItemSourceInfo::type,
                                           &CItemSourceInfo::item_url, &CItemSourceInfo::item_id})
      EXPECT_STREQ(Promised(Cell::kQuoted, was.*text), is.*text);
    EXPECT_EQ(was.item_highest_price, is.item_highest_price);
    EXPECT_EQ(was.item_lowest_price, is.item_lowest_price);
  }
}

// The custom import takes a row only when its 宝贝价格 cell is a price and its 宝贝数量 a whole
// number (the export writes it before the SKU cells, so it is not spread over them): any
// other row is taken for one whose cells shifted.
bool CustomImportTakes(const CGoodsInfo& sent) {
  CString price = Promised(Cell::kBare, sent.price);
  const bool isPrice = std::regex_match(price.str(), std::regex("[0-9]*(\\.[0-9]*)?")) && price != "." &&
                       atof(price) <= 100000000;
  return isPrice && sent.num >= 0;
}

// The custom export with every field, imported back as new local items: the fields the
// import maps by the export's own names (邮费模版ID included) as promised, SKUs reversed; a
// row whose price or quantity is no number the import can take is refused, nothing of it
// stored.
TEST_F(ExchangeRoundTrip, CustomCsvBringsEveryMappedFieldBack) {
  Watchdog dog;
  StoreItems();
  {
    ExportDialog export_(numbers, 1);
    export_.Export(Path("c.csv"));
  }
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("c.csv")));
  import.AddMode(false, false);
  import.Run();
  std::vector<CGoodsInfo> taken;
  for (INT_PTR k = 0; k < numbers.GetSize(); ++k) {
    CGoodsInfo sent = Item(numbers[k].GetValue(), 1);
    if (k % 2 == 1 || CustomImportTakes(sent)) taken.push_back(sent);
  }
  ASSERT_LT(taken.size(), size_t(numbers.GetSize()));  // the table holds rows to refuse
  std::vector<CGoodsInfo> back = NewItems();
  ASSERT_EQ(taken.size(), back.size());
  for (size_t k = 0; k < back.size(); ++k) {
    SCOPED_TRACE(taken[k].num_iid.ToString().GetString());
    if (taken[k].title == "海外款") EXPECT_STREQ("海外款", back[k].title);
    else ExpectShared(taken[k], back[k], true);
  }
}

}  // namespace exchange_round_trip_test

namespace exchange_round_trip_test {

// Both files are UTF-16LE: a byte that is no GBK character (a lead byte without a trail byte)
// comes back as "?", in both formats, and the item's other fields with it; the quote, TAB or
// line end after it stays in its cell, so no row gains a cell.
TEST_F(ExchangeRoundTrip, BytesThatAreNoGbkComeBackAsQuestionMarks) {
  Watchdog dog;
  const struct {
    const char* text;
    const char* back;  // the texts stored in quoted cells
  } cases[] = {
      {"型号\x81" "1", "型号?1"},
      {"型号\xE2\"1", "型号?\"1"},
      {"型号\xE2\"\t尾", "型号?\"\t尾"},
      {"\xD6\"\"", "?\"\""},
  };
  int64_t number = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.back);
    CGoodsInfo g = Record(number, 1, c.text);
    g.sell_point = g.brand = g.title;
    g.outer_id = "NG-1";
    StoreItem(g);
    ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({number}), Path("p.csv").c_str(), nullptr, nullptr));
    Exchange().ImportCsvPackage(Path("p.csv").c_str(), 1, nullptr, nullptr);
    {
      ExportDialog export_(Numbers({number}), 1);
      export_.Export(Path("c.csv"));
    }
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("c.csv")));
    import.AddMode(false, false);
    import.Run();
    std::vector<CGoodsInfo> back = NewItems();
    ASSERT_EQ(2u, back.size());
    for (const CGoodsInfo& item : back) {
      for (CString CGoodsInfo::*text : {&CGoodsInfo::title, &CGoodsInfo::sell_point, &CGoodsInfo::brand})
        EXPECT_STREQ(c.back, item.*text);
      EXPECT_STREQ("NG-1", item.outer_id);
    }
    db.UserExecDML("delete from local_items where item_state=4;");
    ++number;
  }
}

}  // namespace exchange_round_trip_test
