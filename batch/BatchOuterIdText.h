#pragma once
// The text work of the merchant-code view on 8-bit GBK texts: replacing a text character by
// character (a match never starts inside a double-byte character), replacing the matches of a
// regular expression that the engine finds byte by byte (a match that starts or ends inside a
// double-byte character is passed over, so no character is ever split), and the comma lists of
// the SKU outer ids.

#include "platform/base/AtlRegExp.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"

// Replaces every occurrence of `find` in `text` by `replacement`, left to right without
// overlaps, trying a match only where a character starts. TRUE when something was replaced.
BOOL ReplaceGbkText(CString& text, const CString& find, const CString& replacement);

// Replaces every match of the parsed pattern in `text` by `replacement`, taken literally; the
// search resumes at the end of each match. A match that does not start and end where
// characters start is not taken: the search goes on from the next character. After an empty
// match one character is copied and the search goes on. TRUE when something was replaced; a
// search that gives up at the engine's limits leaves the text as it was (FALSE) and is
// counted as BatchPatternSearchesGivenUp counts.
BOOL ReplaceGbkPattern(CString& text, const CAtlRegExp<>& pattern, const CString& replacement);

// The entries of a comma list, empty ones between commas kept, without a trailing empty entry
// (an empty text has none).
void SplitBatchCommaList(const CString& text, CStringArray& entries);
