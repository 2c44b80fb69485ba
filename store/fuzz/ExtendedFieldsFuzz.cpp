// Fuzz target: an item row's extended fields (column expandiid: the Base64 of an XML block) as
// the item readers read them, against the XML parser's reading of the same block: every field
// must agree, and a block the parser refuses gives the legacy columns (or, a block of the
// store's, nothing). The first byte chooses the block: odd, the rest of the bytes as they are;
// even, the block the store writes for a record whose text fields are the rest of the bytes
// cut at each 0x1F, so that the fuzzer spends its time on the shape the readers take without
// the parser. Such a block must read back whole: every text as the record held it (up to a
// NUL, which no text holds), control characters included, unless it holds a byte that is no
// GBK character (those read as "?").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/XmlParser.h"
#include "store/CppSQLite3.h"
#include "store/GoodsInfo.h"
#include "store/tests/ParsedExtendedFields.h"

using namespace storetest;

namespace {

// The record whose block the even inputs are.
bool Record(const uint8_t* data, size_t size, CGoodsInfo& g) {
  if (size == 0 || (data[0] & 1)) return false;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t field = 0, from = 0;
  for (size_t i = 0; i <= rest.size() && field < std::size(kExtendedTexts); ++i) {
    if (i < rest.size() && rest[i] != '\x1f') continue;
    // A record's text ends at its first NUL, as every reader of it takes it.
    g.*kExtendedTexts[field++].member = CString(std::string(rest.data() + from, i - from).c_str());
    from = i + 1;
  }
  g.sold_quantity = int(size);
  return true;
}

// Whether the text comes back the same through UTF-8, as the parser reads it.
bool IsGbkText(const CString& text) {
  char* utf8 = AnsiToUtf8(text.GetString());
  char* back = utf8 ? CXmlParser::Utf8ToMultiByte(utf8) : nullptr;
  bool same = back && strcmp(back, text.GetString()) == 0;
  delete[] utf8;
  delete[] back;
  return same;
}

// The record's block reads back as the record: texts, numbers and all.
void CheckWholeRecord(const CGoodsInfo& written, const CGoodsInfo& read) {
  for (const ExtendedTextField& f : kExtendedTexts) {
    if (read.*f.member == written.*f.member || !IsGbkText(written.*f.member)) continue;
    fprintf(stderr, "%s: written [%s], read [%s]\n", f.name, (written.*f.member).GetString(), (read.*f.member).GetString());
    abort();
  }
  if (read.sold_quantity != written.sold_quantity) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CppSQLite3DB* db = [] {
    auto* opened = new CppSQLite3DB;
    opened->Open(":memory:");
    opened->ExecDML("create table items(num_iid integer, expandid integer, expandiid varchar(32));");
    return opened;
  }();
  CGoodsInfo written;
  bool record = Record(data, size, written);
  std::string block = record ? std::string(BuildExtendedFieldXml(written).GetString())
                             : std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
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
  if (record) CheckWholeRecord(written, read);
  return 0;
}
