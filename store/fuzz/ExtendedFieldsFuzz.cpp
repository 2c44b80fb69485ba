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
#include <iterator>
#include <string>

#include "foundation/TextList.h"
#include "store/CppSQLite3.h"
#include "store/GoodsInfo.h"
#include "store/tests/ParsedExtendedFields.h"

using namespace storetest;

namespace {

std::string Block(const uint8_t* data, size_t size) {
  if (size == 0 || (data[0] & 1)) return std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
  CGoodsInfo g;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t field = 0, from = 0;
  for (size_t i = 0; i <= rest.size() && field < std::size(kExtendedTexts); ++i) {
    if (i < rest.size() && rest[i] != '\x1f') continue;
    g.*kExtendedTexts[field++].member = CString(rest.data() + from, int(i - from));
    from = i + 1;
  }
  g.sold_quantity = int(size);
  return BuildExtendedFieldXml(g).GetString();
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
  CGoodsInfo parsed = ParsedExtendedFields(Base64DecodeString(encoded.GetString()).GetString(), encoded);
  for (const ExtendedTextField& f : kExtendedTexts) {
    if (read.*f.member == parsed.*f.member) continue;
    fprintf(stderr, "%s: read [%s], parsed [%s]\n", f.name, (read.*f.member).GetString(), (parsed.*f.member).GetString());
    abort();
  }
  for (const ExtendedNumberField& f : kExtendedNumbers) {
    if (read.*f.member == parsed.*f.member) continue;
    fprintf(stderr, "%s: read %d, parsed %d\n", f.name, read.*f.member, parsed.*f.member);
    abort();
  }
  return 0;
}
