// A NUL byte anywhere in a CSV file, in each encoding the reader takes: both imports read
// every row, the NUL dropped from its cell.
#include "csvexchange/tests/CustomCsvFixture.h"

#include "csvexchange/CsvPackageFormat.h"
#include "platform/user/tests/UserTestSupport.h"

namespace nul_byte_test {

using namespace customcsvtest;

namespace {

// Where the NUL stands: the three rows' titles as written, and as they come back.
struct Place {
  const char* name;
  std::string titles[3];
  const char* back[3];
};

const Place kPlaces[] = {
    {"bare cell", {std::string("甲\0x", 4), "乙", "丙"}, {"甲x", "乙", "丙"}},
    {"quoted cell", {std::string("\"甲\0x\"", 6), "乙", "丙"}, {"甲x", "乙", "丙"}},
    {"before a closing quote", {std::string("\"甲\0\"", 5), "乙", "丙"}, {"甲", "乙", "丙"}},
    {"cell of its own", {std::string("\0", 1), "乙", "丙"}, {"", "乙", "丙"}},
    {"after the last cell", {"甲", "乙", std::string("丙\0\0", 4)}, {"甲", "乙", "丙"}},
    {"at a row's start", {"甲", std::string("\0乙", 3), "丙"}, {"甲", "乙", "丙"}},
};

const Encoding kEncodings[] = {Encoding::Gbk, Encoding::Utf16Le, Encoding::Utf8};
const char* const kEncodingNames[] = {"UTF-16LE", "UTF-8", "GBK"};

std::string Encoded(const std::string& text, Encoding encoding) {
  if (encoding == Encoding::Utf16Le) return "\xFF\xFE" + Utf16Le(text);
  return encoding == Encoding::Utf8 ? Utf8(text) : text;
}

class NulByte : public CustomCsvTest {
 protected:
  std::vector<std::string> Titles(int state) {
    std::vector<std::string> titles;
    CppSQLite3Table t = db.UserGetTable(
        CString("select num_iid from local_items where item_state=") + std::to_string(state).c_str() + " order by num_iid;");
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      titles.push_back(Item(t.GetIntField(0, 0), state).title.GetString());
    }
    return titles;
  }
  // The import run over each place in each encoding, on an empty local list: three new items
  // with their titles as promised and their prices.
  void ExpectEveryRowRead(const std::function<void(const Place&, Encoding)>& import) {
    for (const Place& place : kPlaces) {
      for (Encoding encoding : kEncodings) {
        SCOPED_TRACE(std::string(place.name) + " in " + kEncodingNames[int(encoding)]);
        db.UserExecDML("delete from local_items;");
        custom.counter = 1000;
        host.counter = 1000;
        import(place, encoding);
        EXPECT_EQ(Titles(4), (std::vector<std::string>{place.back[0], place.back[1], place.back[2]}));
        EXPECT_STREQ("3.00", Item(1003, 4).price);
      }
    }
  }
};

}  // namespace

// The custom import: "共有3条记录", three new items.
TEST_F(NulByte, TheCustomImportReadsEveryRow) {
  Watchdog dog;
  ExpectEveryRowRead([&](const Place& place, Encoding encoding) {
    WriteCsv(Path("in.csv"), {{"宝贝名称", "宝贝价格"}, {place.titles[0], "1.00"}, {place.titles[1], "2.00"},
                              {place.titles[2], "3.00"}},
             encoding);
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("in.csv")));
    import.AddMode(false, false);
    std::vector<std::string> log = import.Run();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("读取csv文件，共有3条记录", log.front());
  });
}

// The package import, a NUL in the 宝贝名称 cell of its rows: three new items.
TEST_F(NulByte, ThePackageImportReadsEveryRow) {
  Watchdog dog;
  ExpectEveryRowRead([&](const Place& place, Encoding encoding) {
    std::string text = std::string("version 1.00\r\n") + kPackageKeyRow + kPackageLabelRow;
    for (int i = 0; i < 3; ++i) {
      std::vector<std::string> cells(kPackageColumnCount);
      cells[kColTitle] = place.titles[i];
      cells[kColPrice] = std::to_string(i + 1) + ".00";
      for (const std::string& cell : cells) text += cell + "\t";
      text += "\r\n";
    }
    Put(Path("p.csv"), Encoded(text, encoding));
    Exchange().ImportCsvPackage(Path("p.csv").c_str(), 1, nullptr, nullptr);
  });
}

}  // namespace nul_byte_test
