// The named character references of HTML5 (HtmlNamedReferenceTable.cpp, generated), which a
// browser decodes where HTML 4 readers leave the text as it is ("&sol;", "&colon;", "&Tab;"):
// whoever must read an HTML text as the browser engine of the editor reads it needs all of
// them.
#pragma once

#include <cstddef>

struct HtmlNamedReference {
  const char* name;           // without the '&'; with the ';' where the reference has one
  char32_t codePoints[2];     // the second 0 where the reference stands for one character
};

extern const HtmlNamedReference kHtmlNamedReferences[];
extern const size_t kHtmlNamedReferenceCount;

// The reference with the longest name that the `length` bytes at `text` (what follows the '&')
// begin with, as the browser's tokenizer matches them ("&notin;" is "notin;", "&notit;" is
// "not"); nullptr where no name matches.
const HtmlNamedReference* LongestHtmlNamedReference(const char* text, size_t length);
