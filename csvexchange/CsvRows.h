#pragma once
// The rows of the CSV reader, kept as the text they were read from. A package of a few
// hundred megabytes has tens of millions of cells: a copy of each would cost many times the
// file, so the store keeps only the text and the start of every eighth row, and a row finds
// its cells in the text when it is asked for them (a cell needs its own copy only when two
// quotes in it stand for one). Reading a file thus costs about its size.
//
// Rows are handed out by value; a row refers to the store's text and is valid while the store
// keeps it (until Clear or the store's end). Rows follow the tokenizer's rules:
//  - the first TAB or comma met outside quotes decides the delimiter of the text;
//  - a double quote at the very start of a cell opens quotes; inside quotes two quotes stand
//    for one, and a quote followed by the delimiter, CR, LF or the end closes them; any other
//    quote is text;
//  - CR or LF ends the cell and the row, and the whole run of CR and LF after it is skipped;
//  - at the end of the text the cell collected so far is kept when it is not empty, and the
//    row when it holds any cell;
//  - NUL bytes are taken out of the text before the tokenizer reads it: a NUL is no character
//    (none of GBK has a zero byte, and a Unicode file's U+0000 is none of a cell), so where
//    it stands, beside a quote, in a bare cell or after the last line, the rows and cells are
//    those of the text without it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/String.h"

class CCsvRows;

class CCsvRow {
 public:
  // The number of cells (at least 1).
  size_t size() const;
  bool empty() const { return size() == 0; }
  // A copy of cell i (empty beyond the last cell).
  CString operator[](size_t i) const;
  // True when the row holds at least n cells; reads no further than it must.
  bool HasCells(size_t n) const;

 private:
  friend class CCsvRows;
  // A cell's bytes in the text: quotes left out, quoted pairs not yet made one.
  struct Cell {
    uint32_t start;
    uint32_t length;
    bool pairs;  // holds two quotes that stand for one
  };
  CCsvRow(const char* text, uint32_t length, uint32_t start, char delimiter)
      : m_text(text), m_length(length), m_next(start), m_delimiter(delimiter) {}
  // Finds cells up to index i (or the row's end) in one pass; true when cell i exists.
  bool Reach(size_t i) const;

  const char* m_text;
  uint32_t m_length;
  // The first kKept cells are kept whole. A row may be as wide as its text is long: of the
  // cells after them only the start of every kMarkEvery-th is kept, so a later cell is found
  // again from the mark before it, a few cells away, and the index stays a fraction of the
  // row's text.
  static constexpr size_t kKept = 4096;
  static constexpr size_t kMarkEvery = 16;
  mutable std::vector<Cell> m_cells;
  mutable std::vector<uint32_t> m_marks;  // where cells kKept, kKept + kMarkEvery, ... begin
  mutable uint32_t m_next;        // where the cell after the last one found begins
  mutable size_t m_found = 0;     // cells found so far (kept or not)
  mutable bool m_ended = false;   // the row's last cell has been found
  mutable char m_delimiter;
};

class CCsvRows {
 public:
  CCsvRows() = default;
  CCsvRows(const CCsvRows&) = delete;
  CCsvRows& operator=(const CCsvRows&) = delete;

  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // Row i (i < size()). Rows asked for in order cost one pass over the text.
  CCsvRow operator[](size_t i) const;
  void clear();

  // Takes the text (length bytes, below 2 GiB), NULs left out, and appends its rows; returns
  // how many.
  size_t Append(std::unique_ptr<char[]> text, uint32_t length);
  // Takes every NUL byte out of the text, in place; the new length. No GBK character has a
  // zero byte, and a Unicode file's U+0000 is no character of a cell: a NUL is no part of the
  // text, so it must not take part in deciding where quotes end, whether a row is there, or
  // (CSVFile.h) which encoding the text is in.
  static uint32_t RemoveNuls(char* text, uint32_t length);

 private:
  struct Segment {
    std::unique_ptr<char[]> text;
    uint32_t length = 0;
    char delimiter = 0;         // as decided by the whole text (0: none met)
    size_t firstRow = 0;
    std::vector<uint32_t> marks;  // where rows 0, 8, 16, ... of the segment begin
  };
  static constexpr size_t kMarkEvery = 8;

  const Segment& SegmentOf(size_t row) const;

  std::vector<Segment> m_segments;
  size_t m_count = 0;
  // The row last handed out, so the next one is found from it.
  mutable size_t m_lastRow = SIZE_MAX;
  mutable uint32_t m_lastStart = 0;
};
