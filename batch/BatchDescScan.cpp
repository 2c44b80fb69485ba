/*
 * Locates literal texts, marker-bounded zones and regular-expression matches in a description and
 * reports them as positions, leaving the text itself alone. The literal and zone searches share
 * one scanner, which needs a folded copy of the description and a search text normalized with the
 * same folding; the expression search takes the text as it is. Results are appended to the
 * caller's vector, and a counter per thread records expression searches that gave up.
 */
#include "batch/BatchDescScan.h"

#include "foundation/CodePage.h"
#include "platform/base/AtlRegExp.h"

namespace {

bool IsPassedOverInBatchDesc(char16_t c, const BatchDescFolding& folding) {
  if (c == u' ') return folding.ignoreSpaces != 0;
  if (c == u'\r' || c == u'\n' || c == u'\t') return folding.ignoreNewlines != 0;
  return false;
}

// The first match of `pattern` at or behind `from`, by a plain scan: a failed partial match
// starts again one character behind where it began.
bool FindNextBatchDescText(const CStringW& folded, const CStringW& pattern, const BatchDescFolding& folding,
                           int from, BatchDescSpan& span) {
  const int length = folded.GetLength();
  const int n = pattern.GetLength();
  if (n == 0) return false;
  const char16_t* c = folded.GetString();
  const char16_t* f = pattern.GetString();
  int i = from;
  int j = 0;
  int s = 0;
  while (i < length) {
    // This test precedes the comparison, so a pattern that still holds a passed-over character can
    // never match; NormalizeBatchDescSearchText strips them.
    if (IsPassedOverInBatchDesc(c[i], folding)) {
      ++i;
    } else if (c[i] == f[j]) {
      if (j == 0) s = i;
      if (++j == n) {
        span = {s, i + 1};
        return true;
      }
      ++i;
    } else if (j > 0) {
      j = 0;
      // Seeking "aab" in "aaab" fails at index 2 with s = 0; restarting at 1 gives the match [1,
      // 4), which going on from index 2 would miss.
      i = s + 1;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

CStringW FoldBatchDescText(const CStringW& text, const BatchDescFolding& folding) {
  CStringW folded = text;
  if (folding.ignoreCase && folding.caseToUpper) {
    for (char16_t& c : folded.str())
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  } else if (folding.ignoreCase) {
    for (char16_t& c : folded.str())
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (folding.ignoreWidth) ToHalfWidth(folded);
  return folded;
}

CStringW NormalizeBatchDescSearchText(const CStringW& text, const BatchDescFolding& folding) {
  const CStringW folded = FoldBatchDescText(text, folding);
  CStringW kept;
  kept.Preallocate(folded.GetLength());
  // Folding comes first, so an ideographic space that ignoreWidth turned into a blank is dropped
  // here too.
  for (char16_t c : folded.str())
    if (!IsPassedOverInBatchDesc(c, folding)) kept.AppendChar(c);
  return kept;
}

void FindBatchDescText(const CStringW& folded, const CStringW& pattern, const BatchDescFolding& folding,
                       int allMatches, std::vector<BatchDescSpan>& spans) {
  BatchDescSpan span = {0, 0};
  for (int from = 0; FindNextBatchDescText(folded, pattern, folding, from, span); from = span.end) {
    spans.push_back(span);
    if (!allMatches) return;
  }
}

// While the end marker is sought the start marker is not sought again.
void FindBatchDescZones(const CStringW& folded, const CStringW& startMarker, const CStringW& endMarker,
                        const BatchDescFolding& folding, int allMatches, std::vector<BatchDescZone>& zones) {
  BatchDescSpan start = {0, 0};
  BatchDescSpan end = {0, 0};
  // With the markers "[" and "]", "[a[b]c" gives the one zone {0, 1, 4, 5}: the second "[" belongs
  // to the inside.
  for (int from = 0; FindNextBatchDescText(folded, startMarker, folding, from, start) &&
                     FindNextBatchDescText(folded, endMarker, folding, start.end, end);
       from = end.end) {
    zones.push_back({start.start, start.end, end.start, end.end});
    if (!allMatches) return;
  }
}

BOOL FindBatchDescPattern(const CStringW& text, const CStringW& pattern, int allMatches,
                          std::vector<BatchDescSpan>& spans) {
  CAtlRegExp<CAtlRECharTraitsW> re;
  const REParseError parsed = re.Parse(pattern.GetString(), TRUE);
  if (parsed == REPARSE_ERROR_TOO_COMPLEX) NoteBatchPatternGaveUp();
  if (parsed != REPARSE_ERROR_OK) return FALSE;
  CAtlREMatchContext<CAtlRECharTraitsW> context;
  const char16_t* base = text.GetString();
  const int length = text.GetLength();
  int from = 0;
  // `from` may equal `length`, so an empty match at the very end is still found; it sets `from` to
  // length + 1, which ends the loop.
  while (from <= length && re.Match(base + from, base + length, &context)) {
    const int start = static_cast<int>(context.m_Match.szStart - base);
    const int end = static_cast<int>(context.m_Match.szEnd - base);
    spans.push_back({start, end});
    if (!allMatches) break;
    // An empty match would be found again at once: the character behind it is kept as it
    // is and the search goes on after it.
    from = end > start ? end : end + 1;
  }
  // Matches found before the limit was hit are dropped as well, so a caller never edits a text in
  // part.
  if (context.m_bLimitReached) {
    spans.clear();
    NoteBatchPatternGaveUp();
    return FALSE;
  }
  return TRUE;
}

namespace {
// Must be read on the thread that ran the searches; the count of another thread does not show
// them.
thread_local int g_batchPatternsGivenUp = 0;
}  // namespace

int BatchPatternSearchesGivenUp() { return g_batchPatternsGivenUp; }

void NoteBatchPatternGaveUp() { ++g_batchPatternsGivenUp; }
