#pragma once
// The picture-link files of the batch picture view: one link a line, as a spreadsheet saves a
// column of them (tab-separated cells, a cell in double quotes when it holds a separator).

#include "platform/base/Collections.h"

// The longest entry; a longer run of characters goes on in the next entry.
constexpr int kPicUrlListEntryLimit = 1020;

// Cuts the text into entries and appends the non-empty ones. Outside quotes a tab or a run of
// carriage returns and line feeds ends an entry; a double quote opens a quoted part, in which
// a doubled quote is one quote, a quote before a tab, a line break or the end closes it (the
// quote dropped) and every other character is taken; the text ends at its first NUL. The
// number of entries appended.
int SplitPicUrlListText(const char* text, CStringArray& entries);
