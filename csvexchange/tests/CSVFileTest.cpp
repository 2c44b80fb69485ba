// The CSV reader: the tokenizer, the encodings, the header row and files that try to break it.
#include "csvexchange/tests/PackageFixture.h"

#include <fcntl.h>

namespace csv_file_test {

using namespace csvtest;

namespace {

class CSVFileTest : public CsvTest {};

std::string Parsed(const std::string& text) {
  CSVFile csv;
  csv.Parse(text.data(), int(text.size()));
  return Render(csv);
}

}  // namespace

TEST(CSVFileParse, Tokenizer) {
  const struct {
    std::string text, rows;
  } cases[] = {
      {"a,b\tc", "a|b\tc"},                          // the comma fixed the delimiter
      {"a\tb,c", "a|b,c"},                           // and here the TAB did
      {"\"x\"\"y\"\tz", "x\"y|z"},                   // doubled quote inside quotes
      {"\"\"\tb", "|b"},                             // two quotes alone: an empty cell
      {"ab\"c\"\td", "ab\"c\"|d"},                   // quotes after text are text
      {"\"a\tb\r\nc\"\td\r\n", "a\tb\r\nc|d"},       // quoted TAB and line break stay
      {"\"a\"b\"\tc", "a\"b|c"},                     // a quote before other text is text
      {"a\r\n\r\n\r\nb", "a/b"},                     // blank lines make no rows
      {"a\tb\t\r\nc", "a|b|/c"},                     // a trailing delimiter: an empty cell
      {"a\tb", "a|b"},                               // a last line without a break
      // NULs are out of the text before its quotes are read: the rows are the text's without them
      {std::string("a\tb\r\nc\0d\te", 11), "a|b/cd|e"},
      {std::string("\"\"\0\"\tb", 6), "\"\tb"},       // """<TAB>b: a pair, then no closing quote
      {std::string("x\t\"\"\0\"\tb", 8), "x|\"\tb"},
      {std::string("\"a\"\0\tb\r\nc", 9), "a|b/c"},  // a quote before a NUL closes
      {std::string("a\"\"\0b\tc", 7), "a\"\"b|c"},     // a bare cell's quotes are all text
      {std::string("a\r\n\0\0\r\n\0", 8), "a"},       // NULs after the last line are no row
      {"a\rb\rc", "a/b/c"},                          // bare CR lines
      {"\"open\tx\r\ny", "open\tx\r\ny"},            // an unterminated quote takes the rest
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rows, Parsed(c.text)) << c.text;
  CSVFile csv;
  EXPECT_EQ(0, csv.Parse("", 0));
  EXPECT_EQ(1, csv.Parse("x\ty", -1));
}

// Every encoding reads back as the same GBK rows; the temporary files are gone afterwards.
TEST_F(CSVFileTest, Encodings) {
  const std::string text = "标题\t价格\r\n连衣裙 \"夏\"\t12.5\r\n";
  std::string be = Utf16Le(text);
  for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf16le", "\xFF\xFE" + Utf16Le(text)}, {"utf16be", "\xFE\xFF" + be},
      {"utf8bom", "\xEF\xBB\xBF" + Utf8(text)}, {"utf8", Utf8(text)},
      {"gbk", text},  // GBK Chinese breaks the UTF-8 rules: parsed in place
  };
  for (const auto& c : cases) {
    Put(Path(c.name), c.bytes);
    CSVFile csv;
    EXPECT_EQ(1, csv.Load(Path(c.name).c_str())) << c.name;
    EXPECT_EQ("标题|价格/连衣裙 \"夏\"|12.5", Render(csv)) << c.name;
  }
  EXPECT_TRUE(Boxes().empty());

  // A UTF-8 file over 4096 bytes whose character straddles the chunk boundary.
  std::string longText = "ab";
  for (int i = 0; i < 2000; ++i) longText += "中";
  Put(Path("long"), Utf8(longText));
  CSVFile csv;
  ASSERT_EQ(1, csv.Load(Path("long").c_str()));
  EXPECT_EQ(longText, Render(csv));

  // Only a byte-order mark: the empty converted file fails to open, with the message.
  Put(Path("bom"), "\xFF\xFE");
  CSVFile empty;
  EXPECT_EQ(0, empty.Load(Path("bom").c_str()));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_NE(std::string::npos, Boxes()[0].find("文件失败"));
}

TEST_F(CSVFileTest, FindHeaderRow) {
  const struct {
    std::string text;
    int found, row;
  } cases[] = {
      {"version 1.00\r\ntitle\tcid\t\n宝贝名称\t宝贝类目\t\nx\ty\r\n", 1, 2},
      {"宝 贝 名 称\tx\r\n", 1, 0},          // spaces inside the first cell do not count
      {"宝贝名称\r\ntitle\tx\r\n", 1, 1},     // a one-cell row is never the header
      {"title\ta\r\n1\t2\r\ntitle\tb\r\n", 1, 2},  // the last "title" row wins
      {"name\tprice\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    Put(Path("h.csv"), "\xFF\xFE" + Utf16Le(c.text));
    CSVFile csv;
    EXPECT_EQ(c.found, csv.FindHeaderRow(Path("h.csv").c_str())) << c.text;
    EXPECT_EQ(c.row, csv.m_nHeaderRow) << c.text;
  }
}

// A UTF-8 file is converted in chunks of at most 4096 bytes cut where the converter ends a
// piece: an ill-formed byte counts one byte (a well-formed start cut short counts with what
// it has), so no cut lands inside a later character and the chunks give exactly what the
// whole text gives, with and without byte-order mark.
TEST_F(CSVFileTest, Utf8ChunksConvertAsTheWholeText) {
  auto whole = [](const std::string& utf8) {
    std::vector<WCHAR> units(utf8.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), units.data(), int(units.size()));
    std::string gbk(size_t(n) * 2, '\0');
    gbk.resize(size_t(WideCharToMultiByte(CP_ACP, 0, units.data(), n, gbk.data(), int(gbk.size()), nullptr, nullptr)));
    return gbk;
  };
  const char* const illFormed[] = {
      "\x80", "\xBF",                   // continuation bytes alone (the lenient UTF-8 test lets them pass)
      "\xF5\x80", "\xF8", "\xFC\x80", "\xFE",  // leads that start no character
      "\xE0\x80", "\xED\xA0\x80",        // an overlong start, a surrogate
      "\xE4\xB8",                          // a character cut short
  };
  for (const char* bad : illFormed) {
    for (int shift = 0; shift < 8; ++shift) {
      const std::string line = std::string(size_t(4092 - shift), 'A') + bad + "AAAA" + "\xE4\xB8\xAD\xE6\x96\x87";
      for (bool bom : {true, false}) {
        if (!bom && !IsUtf8Text(line.data(), int(line.size()))) continue;  // read as GBK then
        Put(Path("chunks.csv"), (bom ? "\xEF\xBB\xBF" : "") + line + "\n");
        CSVFile csv;
        ASSERT_EQ(1, csv.Load(Path("chunks.csv").c_str()));
        EXPECT_EQ(whole(line), Render(csv)) << "byte " << int(static_cast<unsigned char>(bad[0])) << " shift " << shift
                                            << (bom ? " with" : " without") << " byte-order mark";
      }
    }
  }
}

// Rows are found in the text when asked for: in any order, cells far along a wide row, and
// texts parsed one after another each with their own delimiter.
TEST(CSVFileParse, RowsAreFoundInTheText) {
  std::string wide;
  for (int i = 0; i < 5000; ++i) wide += (i ? "\t" : "") + std::string(i % 7 == 0 ? "\"q\"\"" : "c") + std::to_string(i) + (i % 7 == 0 ? "\"" : "");
  std::string text = wide + "\r\n";
  for (int r = 0; r < 20; ++r) text += "r" + std::to_string(r) + "\tx\n";
  CSVFile csv;
  ASSERT_EQ(1, csv.Parse(text.data(), int(text.size())));
  ASSERT_EQ(21u, csv.m_rows.size());
  CSVFile::Row first = csv.m_rows[0];
  EXPECT_EQ(5000u, first.size());
  EXPECT_TRUE(first.HasCells(5000));
  EXPECT_FALSE(first.HasCells(5001));
  for (size_t i : {size_t(4999), size_t(0), size_t(4095), size_t(4096), size_t(4097), size_t(4102)})
    EXPECT_EQ(i % 7 == 0 ? "q\"" + std::to_string(i) : "c" + std::to_string(i), first[i].GetString()) << i;
  EXPECT_STREQ("", csv.m_rows[0][5000]);
  for (size_t r : {size_t(20), size_t(3), size_t(9), size_t(8), size_t(1), size_t(17), size_t(16)})
    EXPECT_EQ("r" + std::to_string(r - 1), csv.m_rows[r][0].GetString()) << r;

  CSVFile two;
  two.Parse("a,b\tc\n", -1);
  two.Parse("d\te,f", -1);
  EXPECT_EQ("a|b\tc/d|e,f", Render(two));
}

// A row far wider than the cells kept whole is indexed once: every cell read in order and
// back again is its own (a scan per cell from the first one not kept took minutes here).
TEST(CSVFileParse, EveryCellOfAWideRow) {
  const size_t width = 60000;
  std::string text;
  for (size_t i = 0; i < width; ++i) text += (i ? "," : "") + (i % 5 == 0 ? "\"q\"\"" + std::to_string(i) + "\"" : std::to_string(i));
  text += "\nend";
  CSVFile csv;
  ASSERT_EQ(1, csv.Parse(text.data(), int(text.size())));
  ASSERT_EQ(2u, csv.m_rows.size());
  CSVFile::Row row = csv.m_rows[0];
  ASSERT_EQ(width, row.size());
  auto expected = [](size_t i) { return i % 5 == 0 ? "q\"" + std::to_string(i) : std::to_string(i); };
  for (size_t i = 0; i < width; ++i) ASSERT_EQ(expected(i), row[i].GetString()) << i;
  for (size_t i = width; i-- > 0;) ASSERT_EQ(expected(i), row[i].GetString()) << i;
  EXPECT_STREQ("", row[width]);
  EXPECT_STREQ("end", csv.m_rows[1][0]);
}

// The header width tells rows that a TAB or a line break written bare inside a cell widened
// or cut apart.
TEST(CSVFileParse, RowsThatDifferFromTheHeader) {
  CSVFile csv;
  csv.Parse("h1\th2\th3\t\r\na\tb\tc\t\r\na\tb\tc\td\t\r\na\tb\r\n\tc\t\r\n", -1);
  ASSERT_EQ(5u, csv.m_rows.size());
  std::string differs;
  for (size_t r = 0; r < csv.m_rows.size(); ++r) differs += csv.DiffersFromHeader(csv.m_rows[r]) ? "1" : "0";
  EXPECT_EQ("00111", differs);
  csv.m_nHeaderRow = 3;
  EXPECT_FALSE(csv.DiffersFromHeader(csv.m_rows[3]));
  EXPECT_TRUE(csv.DiffersFromHeader(csv.m_rows[0]));
}

// Hostile files load or fail cleanly (the sanitizers watch every read); a failure shows the
// open message once.
TEST_F(CSVFileTest, HostileFiles) {
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "c" + std::to_string(i) + "\t";
  const struct {
    const char* name;
    std::string bytes;
    int loaded;
    size_t rows, cellsOfFirst;
  } cases[] = {
      {"unterminated", "\"abc\tdef\r\nghi", 1, 1, 1},
      {"bigfield", "a\t" + std::string(20 << 20, 'x') + "\tb\r\n", 1, 1, 3},
      {"nul", std::string("a\tb\r\nc\0d\r\ne", 11), 1, 3, 2},
      {"barecr", "a\tb\rc\td\re", 1, 3, 2},
      {"wideheader", wide + "\r\n1\t2\r\n", 1, 2, 201},
      {"shortrows", "a\r\nb\r\nc\r\n", 1, 3, 1},
      {"cuttail", "ab\t\xE4\xB8", 1, 1, 2},  // a cut UTF-8 tail: no UTF-8, read as GBK
      {"empty", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    Put(Path(c.name), c.bytes);
    CSVFile csv;
    EXPECT_EQ(c.loaded, csv.Load(Path(c.name).c_str())) << c.name;
    ASSERT_EQ(c.rows, csv.m_rows.size()) << c.name;
    if (c.rows) {
      EXPECT_EQ(c.cellsOfFirst, csv.m_rows[0].size()) << c.name;
    }
  }
  EXPECT_EQ(1u, Boxes().size());  // the empty file

  // 2 GiB (sparse): the open-failure message, nothing read.
  int fd = open(Path("huge").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, off_t(1) << 31));
  close(fd);
  CSVFile huge;
  EXPECT_EQ(0, huge.Load(Path("huge").c_str()));
  EXPECT_EQ(2u, Boxes().size());

  // A read-only file reads: the reader never asks for write access.
  Put(Path("ro"), "a\tb\r\n");
  chmod(Path("ro").c_str(), 0444);
  CSVFile ro;
  EXPECT_EQ(1, ro.Load(Path("ro").c_str()));
  EXPECT_EQ(2u, Boxes().size());
  EXPECT_EQ(0, ro.Load(Path("missing").c_str()));
  EXPECT_EQ(3u, Boxes().size());
}

// Every outcome leaves no temporary file behind.
TEST_F(CSVFileTest, TemporaryFilesGo) {
  setenv("TMPDIR", (dir_ + "temp").c_str(), 1);
  Put(Path("ok"), "\xFF\xFE" + Utf16Le("a\tb\r\n"));
  Put(Path("bom"), "\xFF\xFE");
  CSVFile csv;
  EXPECT_EQ(1, csv.Load(Path("ok").c_str()));
  EXPECT_EQ(0, csv.Load(Path("bom").c_str()));
  unsetenv("TMPDIR");
  int left = 0;
  WIN32_FIND_DATA found;
  HANDLE find = FindFirstFile((dir_ + "temp/*.tmp").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    ++left;
    FindClose(find);
  }
  EXPECT_EQ(0, left);
}

}  // namespace csv_file_test
