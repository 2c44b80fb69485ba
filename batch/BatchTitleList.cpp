#include "batch/BatchTitleList.h"

#include <string>

namespace {

bool IsTitleListLineBreak(char c) { return c == '\r' || c == '\n'; }

// The bytes of the character at i: two for a GBK lead byte followed by a trail byte.
int TitleListCharBytes(const char* text, int length, int i) {
  if (i + 1 >= length || !IsGbkLeadByte(static_cast<unsigned char>(text[i]))) return 1;
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

// The scan's state: the title being read and whether it is quoted.
class TitleListScan {
 public:
  explicit TitleListScan(CStringArray& titles) : m_titles(titles) {}

  void Finish() {
    if (!m_title.empty()) m_titles.Add(CString(m_title));
    m_title.clear();
  }
  // Appends the bytes; when they do not fit, the title ends unquoted and nothing is taken.
  bool Append(const char* bytes, int count) {
    if (static_cast<int>(m_title.size()) + count > kTitleListMostBytes) {
      Finish();
      quoted = false;
      return false;
    }
    m_title.append(bytes, static_cast<size_t>(count));
    return true;
  }

  bool quoted = false;

 private:
  CStringArray& m_titles;
  std::string m_title;
};

}  // namespace

int SplitTitleListText(const char* text, int length, CStringArray& titles) {
  titles.RemoveAll();
  TitleListScan scan(titles);
  int i = 0;
  // A byte that does not fit is read again as the first of the next title.
  while (i < length && text[i] != '\0') {
    const char c = text[i];
    if (!scan.quoted && c == '"') {
      scan.quoted = true;
      ++i;
      continue;
    }
    if (!scan.quoted && c == '\t') {
      scan.Finish();
      ++i;
      continue;
    }
    if (!scan.quoted && IsTitleListLineBreak(c)) {
      scan.Finish();
      while (i < length && IsTitleListLineBreak(text[i])) ++i;
      continue;
    }
    if (scan.quoted && c == '"') {
      const char next = i + 1 < length ? text[i + 1] : '\0';
      if (next == '"') {
        if (scan.Append("\"", 1)) i += 2;
        continue;
      }
      if (next == '\t' || IsTitleListLineBreak(next) || next == '\0') {
        scan.quoted = false;
        ++i;
        continue;
      }
    }
    const int count = TitleListCharBytes(text, length, i);
    if (scan.Append(text + i, count)) i += count;
  }
  scan.Finish();
  return static_cast<int>(titles.GetSize());
}
