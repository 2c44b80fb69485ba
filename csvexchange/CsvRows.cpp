#include "csvexchange/CsvRows.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One step of the tokenizer: the cell that begins at `at`.
struct CellStep {
  bool found = false;  // a cell is there (false: the text ended with nothing collected)
  uint32_t start = 0;
  uint32_t length = 0;
  bool pairs = false;
  bool endsRow = false;
  uint32_t next = 0;     // where the next cell or row begins
};

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// A TAB or comma is the delimiter while none is decided or it is the decided one; the first
// one met decides.
bool TakesDelimiter(char c, char& delimiter) {
  if (c != '\t' && c != ',') return false;
  if (delimiter == 0) delimiter = c;
  return delimiter == c;
}

// Whether a quote before i closes the quotes: the end, a line break or the delimiter follows
// (while none is decided, either one).
bool EndsQuote(const char* t, uint32_t n, uint32_t i, char delimiter) {
  if (i >= n) return true;
  char c = t[i];
  return IsLineBreak(c) || (delimiter != 0 ? c == delimiter : c == '\t' || c == ',');
}

// What follows a cell's text at i, outside quotes: the end, the delimiter or a line break.
void FinishCell(const char* t, uint32_t n, uint32_t i, char& delimiter, CellStep& s) {
  if (i >= n) {
    s.endsRow = true;
    s.next = n;
  } else if (TakesDelimiter(t[i], delimiter)) {
    s.next = i + 1;
  } else {
    s.endsRow = true;
    while (i < n && IsLineBreak(t[i])) ++i;
    s.next = i;
  }
}

CellStep QuotedCell(const char* t, uint32_t n, uint32_t at, char& delimiter) {
  CellStep s;
  s.start = at + 1;
  uint32_t i = s.start;
  uint32_t collected = 0;
  while (i < n) {
    if (t[i] != '"') {
      ++i;
    } else if (i + 1 < n && t[i + 1] == '"') {
      s.pairs = true;
      i += 2;
    } else if (EndsQuote(t, n, i + 1, delimiter)) {
      break;
    } else {
      ++i;
    }
    ++collected;
  }
  s.length = i - s.start;
  // An unterminated quote takes the rest of the text; a cell closed at the very end is kept
  // only when it collected something.
  if (i >= n || i + 1 >= n) {
    s.found = collected > 0;
    s.endsRow = true;
    s.next = n;
    return s;
  }
  s.found = true;
  FinishCell(t, n, i + 1, delimiter, s);
  return s;
}

CellStep ScanCell(const char* t, uint32_t n, uint32_t at, char& delimiter) {
  if (at < n && t[at] == '"') return QuotedCell(t, n, at, delimiter);
  CellStep s;
  s.start = at;
  uint32_t i = at;
  while (i < n && !IsLineBreak(t[i]) && !TakesDelimiter(t[i], delimiter)) ++i;
  s.length = i - at;
  if (i >= n) {
    s.found = s.length > 0;
    s.endsRow = true;
    s.next = n;
    return s;
  }
  s.found = true;
  FinishCell(t, n, i, delimiter, s);
  return s;
}

// The start of the row after the one that begins at `at`.
uint32_t SkipRow(const char* t, uint32_t n, uint32_t at, char delimiter) {
  for (;;) {
    CellStep s = ScanCell(t, n, at, delimiter);
    at = s.next;
    if (s.endsRow) return at;
  }
}

// The cell's text. Only a quoted cell has pairs (two quotes that stand for one), made one
// here; a bare cell's quotes are all text.
CString CellText(const char* t, uint32_t start, uint32_t length, bool pairs) {
  if (!pairs) return CString(t + start, int(length));
  std::string text;
  text.reserve(length);
  for (uint32_t i = start, end = start + length; i < end; ++i) {
    text += t[i];
    if (t[i] == '"' && i + 1 < end && t[i + 1] == '"') ++i;
  }
  return CString(text.data(), int(text.size()));
}

}  // namespace

bool CCsvRow::Reach(size_t i) const {
  while (m_found <= i && !m_ended) {
    uint32_t at = m_next;
    CellStep s = ScanCell(m_text, m_length, at, m_delimiter);
    if (s.found) {
      if (m_found < kKept)
        m_cells.push_back(Cell{s.start, s.length, s.pairs});
      else if ((m_found - kKept) % kMarkEvery == 0)
        m_marks.push_back(at);
      ++m_found;
    }
    m_next = s.next;
    m_ended = s.endsRow;
  }
  return i < m_found;
}

size_t CCsvRow::size() const {
  Reach(SIZE_MAX - 1);
  return m_found;
}

bool CCsvRow::HasCells(size_t n) const { return n == 0 || Reach(n - 1); }

CString CCsvRow::operator[](size_t i) const {
  if (!Reach(i)) return CString();
  if (i < m_cells.size()) {
    const Cell& c = m_cells[i];
    return CellText(m_text, c.start, c.length, c.pairs);
  }
  // Beyond the kept cells: found again from the mark before it. The delimiter is decided by
  // then, and the cells between are all there (they were found).
  size_t beyond = i - kKept;
  uint32_t at = m_marks[beyond / kMarkEvery];
  char delimiter = m_delimiter;
  CellStep s = ScanCell(m_text, m_length, at, delimiter);
  for (size_t k = beyond % kMarkEvery; k > 0; --k) s = ScanCell(m_text, m_length, s.next, delimiter);
  return CellText(m_text, s.start, s.length, s.pairs);
}

uint32_t CCsvRows::RemoveNuls(char* t, uint32_t n) {
  char* first = static_cast<char*>(memchr(t, '\0', n));
  if (!first) return n;
  return uint32_t(std::remove(first, t + n, '\0') - t);
}

size_t CCsvRows::Append(std::unique_ptr<char[]> text, uint32_t length) {
  Segment seg;
  const char* t = text.get();
  uint32_t n = RemoveNuls(text.get(), length);
  uint32_t at = 0;
  size_t rows = 0;
  char delimiter = 0;
  while (at < n) {
    uint32_t rowStart = at;
    bool any = false;
    for (;;) {
      CellStep s = ScanCell(t, n, at, delimiter);
      any = any || s.found;
      at = s.next;
      if (s.endsRow) break;
    }
    if (!any) break;  // only the end of the text had nothing collected
    if (rows % kMarkEvery == 0) seg.marks.push_back(rowStart);
    ++rows;
  }
  if (rows == 0) return 0;
  seg.text = std::move(text);
  seg.length = n;
  seg.delimiter = delimiter;
  seg.firstRow = m_count;
  seg.marks.shrink_to_fit();
  m_segments.push_back(std::move(seg));
  m_count += rows;
  return rows;
}

void CCsvRows::clear() {
  m_segments.clear();
  m_count = 0;
  m_lastRow = SIZE_MAX;
}

const CCsvRows::Segment& CCsvRows::SegmentOf(size_t row) const {
  auto after = std::upper_bound(m_segments.begin(), m_segments.end(), row,
                                [](size_t r, const Segment& s) { return r < s.firstRow; });
  return *(after - 1);
}

CCsvRow CCsvRows::operator[](size_t i) const {
  const Segment& seg = SegmentOf(i);
  size_t local = i - seg.firstRow;
  uint32_t start;
  if (i == m_lastRow) {
    start = m_lastStart;
  } else if (local % kMarkEvery == 0) {
    start = seg.marks[local / kMarkEvery];
  } else if (i == m_lastRow + 1) {
    start = SkipRow(seg.text.get(), seg.length, m_lastStart, seg.delimiter);
  } else {
    start = seg.marks[local / kMarkEvery];
    for (size_t k = 0; k < local % kMarkEvery; ++k) start = SkipRow(seg.text.get(), seg.length, start, seg.delimiter);
  }
  m_lastRow = i;
  m_lastStart = start;
  return CCsvRow(seg.text.get(), seg.length, start, seg.delimiter);
}
