#pragma once
// The searches of the description text operations, on the UTF-16 copy of a description, so
// that a double-byte character is never split and folding keeps every position: a literal
// text, a zone between two marker texts, or the matches of a regular expression. Each search
// lists where it matched; the operations build their result from those positions.

#include <vector>

#include "platform/base/String.h"

// How the literal and zone searches compare: the letter case and the width folded away, the
// blanks and the line breaks (CR, LF, tab) passed over. The description views fold the case to
// lower, the title and sell-point views to upper; which one shows when a full-width letter
// meets its ASCII letter (the width is folded after the case).
struct BatchDescFolding {
  int ignoreCase = 0;
  int ignoreWidth = 0;
  int ignoreSpaces = 0;
  int ignoreNewlines = 0;
  int caseToUpper = 0;
};

// [start, end) of one match in the description.
struct BatchDescSpan {
  int start;
  int end;
};

// One zone: the start marker [start, startEnd), the end marker [endStart, end).
struct BatchDescZone {
  int start;
  int startEnd;
  int endStart;
  int end;
};

// The comparison copy of a description: with ignoreCase A-Z become a-z (a-z become A-Z with
// caseToUpper; nothing else), then with ignoreWidth the ideographic space and the full-width
// forms become their ASCII counterparts. The length never changes.
CStringW FoldBatchDescText(const CStringW& text, const BatchDescFolding& folding);

// What the views do to a text before they search for it: folded as above, then without the
// blanks (ignoreSpaces) and the CR, LF and tab characters (ignoreNewlines) that the search
// passes over.
CStringW NormalizeBatchDescSearchText(const CStringW& text, const BatchDescFolding& folding);

// The matches of `pattern` in the comparison copy `folded`, left to right, none overlapping
// (the first only without allMatches). Passed-over characters between the first and the last
// compared character belong to the match; an empty pattern matches nothing.
void FindBatchDescText(const CStringW& folded, const CStringW& pattern, const BatchDescFolding& folding,
                       int allMatches, std::vector<BatchDescSpan>& spans);

// The zones of `folded` that open with `startMarker` and close with the next `endMarker`
// behind it (the first only without allMatches). A start marker without an end marker behind
// it makes no zone; an empty marker matches nothing.
void FindBatchDescZones(const CStringW& folded, const CStringW& startMarker, const CStringW& endMarker,
                        const BatchDescFolding& folding, int allMatches, std::vector<BatchDescZone>& zones);

// The matches of the regular expression `pattern` (case-sensitive) in `text`: each search
// starts at the end of the match before it; after an empty match the search steps over one
// character. FALSE when the pattern does not compile (no spans then). A search that gives up
// (a pattern too complex for the engine, or too long a text for the pattern) finds nothing,
// so the text stays as it was, and is counted for the view that ran it.
BOOL FindBatchDescPattern(const CStringW& text, const CStringW& pattern, int allMatches,
                          std::vector<BatchDescSpan>& spans);

// The pattern searches of the batch operations that gave up on this thread since it began:
// the batch frame compares it before and after a run to tell the seller that a text was left
// unsearched. NoteBatchPatternGaveUp counts one.
int BatchPatternSearchesGivenUp();
void NoteBatchPatternGaveUp();
