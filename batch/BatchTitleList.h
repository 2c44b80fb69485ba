#pragma once
// The text of a title file, one title per line, cut into titles (the picture-link files of the
// batch picture tools are cut the same way). A TAB or a line break ends a
// title (blank lines give none; blanks belong to the title), a double quote opens a quoted
// title in which TABs and line breaks are text and two double quotes stand for one, and a
// quote right before a TAB, a line break or the end closes it. No title is longer than 1020 bytes: a
// longer one goes on as the next title, and a double-byte character that does not fit whole
// begins that next title rather than being split. A NUL ends the text.

#include "platform/base/Collections.h"

// The most bytes of one title.
constexpr int kTitleListMostBytes = 1020;

// Empties `titles` and fills it with the titles of the GBK text [text, text + length), in
// order, none empty; their number.
int SplitTitleListText(const char* text, int length, CStringArray& titles);
