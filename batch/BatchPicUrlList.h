#pragma once
// The picture-link files of the batch picture view: one link a line, as a spreadsheet saves a
// column of them (tab-separated cells, a cell in double quotes when it holds a separator).

#include "batch/BatchTitleList.h"
#include "platform/base/Collections.h"

// The longest entry; a longer run of characters goes on in the next entry.
constexpr int kPicUrlListEntryLimit = kTitleListMostBytes;

// Cuts the text into entries as SplitTitleListText cuts a title file and appends the non-empty
// ones; the text ends at its first NUL. The number of entries appended.
int SplitPicUrlListText(const char* text, CStringArray& entries);
