#include "batch/BatchOuterIdText.h"

#include <vector>

#include "batch/BatchDescScan.h"

namespace {

// The length of the character that starts at i: 2 for a GBK lead byte with a byte behind it.
int GbkCharLength(const char* text, int i, int length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  return c >= 0x81 && c <= 0xFE && i + 1 < length ? 2 : 1;
}

// Where characters start in the text, its end included.
std::vector<bool> GbkCharStarts(const char* text, int length) {
  std::vector<bool> starts(static_cast<size_t>(length) + 1, false);
  for (int i = 0; i < length; i += GbkCharLength(text, i, length)) starts[i] = true;
  starts[length] = true;
  return starts;
}

// The first character start behind position i.
int NextGbkCharStart(const std::vector<bool>& starts, int i) {
  int next = i + 1;
  while (next < static_cast<int>(starts.size()) - 1 && !starts[next]) ++next;
  return next;
}

}  // namespace

BOOL ReplaceGbkText(CString& text, const CString& find, const CString& replacement) {
  const int length = text.GetLength(), findLength = find.GetLength();
  if (findLength == 0 || length < findLength) return FALSE;
  const char* s = text.GetString();
  CString out;
  BOOL replaced = FALSE;
  int i = 0;
  while (i < length) {
    if (i + findLength <= length && memcmp(s + i, find.GetString(), findLength) == 0) {
      out += replacement;
      i += findLength;
      replaced = TRUE;
      continue;
    }
    const int n = GbkCharLength(s, i, length);
    out.Append(s + i, n);
    i += n;
  }
  if (replaced) text = out;
  return replaced;
}

BOOL ReplaceGbkPattern(CString& text, const CAtlRegExp<>& pattern, const CString& replacement) {
  const int length = text.GetLength();
  const char* s = text.GetString();
  const std::vector<bool> starts = GbkCharStarts(s, length);
  CString out;
  BOOL replaced = FALSE;
  int p = 0;
  CAtlREMatchContext<> match;
  while (p <= length && pattern.Match(s + p, s + length, &match)) {
    const int ms = static_cast<int>(match.m_Match.szStart - s);
    const int me = static_cast<int>(match.m_Match.szEnd - s);
    if (!starts[ms] || !starts[me]) {
      // Half a double-byte character: the match is not taken.
      const int next = NextGbkCharStart(starts, ms);
      out.Append(s + p, next - p);
      p = next;
      if (p >= length) break;
      continue;
    }
    out.Append(s + p, ms - p);
    out += replacement;
    replaced = TRUE;
    if (me > ms) {
      p = me;
      continue;
    }
    // An empty match: one character is copied so the search moves on.
    if (ms >= length) {
      p = length;
      break;
    }
    const int next = NextGbkCharStart(starts, ms);
    out.Append(s + ms, next - ms);
    p = next;
  }
  if (match.m_bLimitReached) {
    NoteBatchPatternGaveUp();
    return FALSE;
  }
  out.Append(s + p, length - p);
  if (replaced) text = out;
  return replaced;
}

void SplitBatchCommaList(const CString& text, CStringArray& entries) {
  entries.RemoveAll();
  int start = 0;
  const int length = text.GetLength();
  while (start < length) {
    int comma = text.Find(',', start);
    if (comma < 0) comma = length;
    entries.Add(text.Mid(start, comma - start));
    start = comma + 1;
  }
}
