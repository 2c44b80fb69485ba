// Fuzz target: an item row's extended fields (column expandiid: the Base64 of an XML block) as
// the item readers read them, against the XML parser's reading of the same block: every field
// must agree, and a block the parser refuses gives the legacy columns. The first byte chooses
// the block: odd, the rest of the bytes as they are; even, the block the store writes for a
// record whose text fields are the rest of the bytes cut at each 0x1F, so that the fuzzer
// spends its time on the shape the readers take without the parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/XmlTree.h"
#include "store/CppSQLite3.h"
#include "store/GoodsInfo.h"

namespace {

CString CGoodsInfo::*const kTexts[] = {
    &CGoodsInfo::global_stock_type, &CGoodsInfo::global_stock_country, &CGoodsInfo::sell_point,
    &CGoodsInfo::item_weight,       &CGoodsInfo::item_size,            &CGoodsInfo::after_sale_id,
    &CGoodsInfo::barcode,           &CGoodsInfo::input_custom_cpv,     &CGoodsInfo::brand,
    &CGoodsInfo::material,          &CGoodsInfo::qualification,        &CGoodsInfo::sku_ids,
    &CGoodsInfo::delivery_time};
const char* const kTextNames[] = {"global_stock_type", "global_stock_country", "sell_point", "item_weight",
                                  "item_size", "after_sale_id", "barcode", "input_custom_cpv", "brand",
                                  "material", "qualification", "sku_ids", "delivery_time"};
int CGoodsInfo::*const kNumbers[] = {&CGoodsInfo::sell_promise, &CGoodsInfo::newprepay, &CGoodsInfo::violation,
                                     &CGoodsInfo::sub_stock, &CGoodsInfo::sold_quantity, &CGoodsInfo::delivery_type};
const char* const kNumberNames[] = {"sell_promise", "newprepay", "violation", "sub_stock", "sold_quantity",
                                    "delivery_type"};

std::string Block(const uint8_t* data, size_t size) {
  if (size == 0 || (data[0] & 1)) return std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
  CGoodsInfo g;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t field = 0, from = 0;
  for (size_t i = 0; i <= rest.size() && field < std::size(kTexts); ++i) {
    if (i < rest.size() && rest[i] != '\x1f') continue;
    g.*kTexts[field++] = CString(rest.data() + from, int(i - from));
    from = i + 1;
  }
  g.sold_quantity = int(size);
  return BuildExtendedFieldXml(g).GetString();
}

// The parser's reading: the tree of the block's UTF-8, each field the first element of its
// name; a block that does not parse gives the legacy columns (expandid 7 and the Base64 text).
CGoodsInfo Parsed(const char* xml, const CString& encoded) {
  CGoodsInfo g;
  char* utf8 = AnsiToUtf8(xml);
  tag_XMLElement* root = utf8 ? XML2Tree(utf8, int(strlen(utf8)), 1) : nullptr;
  delete[] utf8;
  if (!root) {
    g.global_stock_type = "7";
    g.global_stock_country = encoded;
    return g;
  }
  CXMLElement nav(root);
  for (size_t i = 0; i < std::size(kTexts); ++i) g.*kTexts[i] = nav.GetEnumValue(kTextNames[i], 15);
  for (size_t i = 0; i < std::size(kNumbers); ++i) g.*kNumbers[i] = int(nav.GetEnumNumberValue(kNumberNames[i], 15));
  FreeXmlNodePtr(root);
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CppSQLite3DB* db = [] {
    auto* opened = new CppSQLite3DB;
    opened->Open(":memory:");
    opened->ExecDML("create table items(num_iid integer, expandid integer, expandiid varchar(32));");
    return opened;
  }();
  std::string block = Block(data, size);
  CString encoded = Base64EncodeString(block.data(), int(block.size()));
  if (encoded.IsEmpty()) return 0;  // no block: the readers leave the fields alone
  db->ExecDML("delete from items;");
  db->ExecDML(("insert into items values(1,7,'" + std::string(encoded.GetString()) + "');").c_str());
  CppSQLite3Table table = db->GetTable("select * from items;");
  CGoodsInfo read;
  ItemFromTableRow(table, &read, 0);
  // The readers decode the Base64 as a text: up to its first zero.
  CGoodsInfo parsed = Parsed(Base64DecodeString(encoded.GetString()).GetString(), encoded);
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    if (read.*kTexts[i] == parsed.*kTexts[i]) continue;
    fprintf(stderr, "%s: read [%s], parsed [%s]\n", kTextNames[i], (read.*kTexts[i]).GetString(),
            (parsed.*kTexts[i]).GetString());
    abort();
  }
  for (size_t i = 0; i < std::size(kNumbers); ++i) {
    if (read.*kNumbers[i] == parsed.*kNumbers[i]) continue;
    fprintf(stderr, "%s: read %d, parsed %d\n", kNumberNames[i], read.*kNumbers[i], parsed.*kNumbers[i]);
    abort();
  }
  return 0;
}
