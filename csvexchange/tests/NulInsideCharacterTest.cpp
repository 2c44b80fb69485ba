// csvexchange/README.md: "in every encoding a file with NULs anywhere ... reads the rows and
// cells of the file without them". The NULs come out before the encoding is judged: a NUL
// between the two bytes of a GBK character leaves the character, and one NUL between the
// bytes of a UTF-8 character in a file without a mark must not make the reader take the whole
// file for GBK (every Chinese cell of every row would read as other characters, the header
// too, so the import would find no 宝贝名称).
#include "csvexchange/tests/CustomCsvFixture.h"

namespace nul_inside_character_test {

using namespace customcsvtest;

std::string Rows(const std::string& path) {
  CSVFile csv;
  if (!csv.Load(path.c_str())) return "unread";
  std::string out;
  for (size_t r = 0; r < csv.m_rows.size(); ++r) {
    CSVFile::Row row = csv.m_rows[r];
    for (size_t i = 0; i < row.size(); ++i) out += std::string(row[i].GetString()) + "|";
    out += "\n";
  }
  return out;
}

class NulInsideCharacter : public CustomCsvTest {};

TEST_F(NulInsideCharacter, TheFileReadsAsWithoutIt) {
  const std::string text = "宝贝名称\t宝贝价格\r\n连衣裙\t1.00\r\n";  // GBK
  for (Encoding encoding : {Encoding::Gbk, Encoding::Utf8}) {
    SCOPED_TRACE(int(encoding));
    const std::string bytes = encoding == Encoding::Utf8 ? Utf8(text) : text;
    const size_t second = bytes.find('\n') + 2;  // inside the first character of the second row
    std::string withNul = bytes;
    withNul.insert(second, 1, '\0');
    Put(Path("plain.csv"), bytes);
    Put(Path("nul.csv"), withNul);
    EXPECT_EQ(Rows(Path("plain.csv")), Rows(Path("nul.csv")));
  }
}

// NULs in front of a byte-order mark come out before the mark is judged, for every mark: one
// NUL byte, a NUL unit, or more, before a UTF-8, UTF-16LE or UTF-16BE mark.
TEST_F(NulInsideCharacter, NulsBeforeEveryMarkReadAsWithoutThem) {
  const std::string text = "宝贝名称\t宝贝价格\r\n连衣裙\t1.00\r\n";  // GBK
  std::string be = Utf16Le(text);
  for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  const std::string marked[] = {"\xEF\xBB\xBF" + Utf8(text), "\xFF\xFE" + Utf16Le(text), "\xFE\xFF" + be};
  for (const std::string& file : marked) {
    for (size_t nuls : {1, 2, 3, 4}) {
      SCOPED_TRACE(file.substr(0, 2) + " after " + std::to_string(nuls));
      Put(Path("nul.csv"), std::string(nuls, '\0') + file);
      EXPECT_EQ(Rows(Path("nul.csv")), "宝贝名称|宝贝价格|\n连衣裙|1.00|\n");
    }
  }
}

}  // namespace nul_inside_character_test
