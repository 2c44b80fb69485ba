#pragma once
// The CSV reader: a file in UTF-16LE, UTF-16BE, UTF-8 (with or without byte-order mark) or
// the 8-bit code page read into rows of GBK cells. UTF-16 files are converted chunk by chunk
// into a temporary file in the code page, which is then read in turn; any other file is read
// into memory, its NULs taken out, and then judged and converted there. TAB or comma
// separated (the first one met outside quotes decides), double quotes protect separators and
// line breaks, and runs of line breaks never make empty rows (CsvRows.h has the rules).
//
// The text read stays in memory and the rows are found in it when asked for: reading a file
// costs about its size, whatever its cells are. No file stays open after a load.

#include "csvexchange/CsvRows.h"
#include "platform/base/String.h"

class CSVFile {
 public:
  using Row = CCsvRow;

  CSVFile() = default;
  ~CSVFile() { Clear(); }
  CSVFile(const CSVFile&) = delete;
  CSVFile& operator=(const CSVFile&) = delete;

  void Clear() {
    m_rows.clear();
    m_headerWidthOf = -1;
  }
  // Reads the file in its encoding and appends its rows; nonzero when text was read. A file
  // that cannot be mapped (missing, empty, 2 GiB or more) shows the open-failure message.
  int Load(const char* path);
  // Reads a file in the 8-bit code page and appends its rows.
  int LoadAnsiFile(const char* path);
  // Appends the rows of a copy of the text (length < 0: up to the first NUL); 0 for an
  // empty text.
  int Parse(const char* text, int length);
  // Clears, loads and finds the header row of a marketplace package: the row whose first
  // cell (spaces removed) is "宝贝名称", else the last one that is "title"; 1 when found.
  int FindHeaderRow(const char* path);

  // True when the row holds another number of cells than the header row (m_nHeaderRow). In
  // a file whose rows all end alike, as the package and the custom export write them, such a
  // row was widened by a TAB or cut in two by a line break that another program wrote bare
  // inside a cell: it is no item, and neither part of a cut row is one.
  bool DiffersFromHeader(const Row& row) const;
  // True when the row holds more cells than the header row: in a file of any layout, such as
  // a seller's own, a row may end early, but one that goes on was widened by a TAB written
  // bare inside a cell, and its cells from there on are not what the header says.
  bool WiderThanHeader(const Row& row) const;

  // A new temporary file's path into buffer (at least MAX_PATH bytes); 1.
  static int MakeTempFileName(char* buffer);
  // The source's text after its byte-order mark into the target in the 8-bit code page; 1,
  // or 0 when the source cannot be mapped, holds no text or the target cannot be written.
  // markAt: where the byte-order mark stands (past NUL bytes in front of it).
  static int ConvertUtf16LeToAnsi(const char* source, const char* target, int markAt = 0);
  static int ConvertUtf16BeToAnsi(const char* source, const char* target, int markAt = 0);
  // bom: the first 3 bytes are a byte-order mark to skip. NULs are no part of the text and
  // come out before the bytes are read as UTF-8.
  static int ConvertUtf8ToAnsi(const char* source, const char* target, int bom);

  CCsvRows m_rows;
  int m_nHeaderRow = 0;

 private:
  // Reads the file's bytes (its size given) and appends their rows; the open-failure
  // message when they cannot be read. judge: the bytes may be UTF-8 (ToCodePage).
  int LoadBytes(const char* path, uint32_t size, bool judge);
  // Text of a file without a UTF-16 mark, in place: its NULs taken out, then read as UTF-8
  // when it starts with the UTF-8 mark or is UTF-8 throughout, else kept as the code page;
  // the new length.
  static uint32_t ToCodePage(char* text, uint32_t length);
  // Converts through a temporary file and parses it; the temporary file goes either way.
  int LoadConverted(const char* path, int (*convert)(const char*, const char*, int), int flag);

  // The header row's number of cells (0 without one), found once for the row m_headerWidthOf.
  size_t HeaderWidth() const;
  mutable size_t m_headerWidth = 0;
  mutable int m_headerWidthOf = -1;
};
