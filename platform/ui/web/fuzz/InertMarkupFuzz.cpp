// Fuzz target: a description's pragma directives against the view's document. After the view's
// preparation no "http-equiv" stands where the tokenizer may start an attribute's name (no
// pragma directive, a refresh among them, reaches the engine), and reading the document gives
// back the text byte for byte.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/web/InertMarkup.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the tokenizer may read a pragma directive's attribute at `at`.
bool LiveAt(const CString& text, int at) {
  const char* p = text.GetString() + at;
  const int left = text.GetLength() - at;
  char before = text[at - 1];
  return left >= 10 && strncasecmp(p, "http-equiv", 10) == 0 &&
         (Blank(before) || before == '/' || before == '"' || before == '\'');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString html(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const CString standIn = NewInertStandIn(html);
  const CString inert = MakeMarkupInert(html, standIn);
  for (int at = 1; at < inert.GetLength(); ++at)
    if (LiveAt(inert, at)) abort();
  if (RestoreInertMarkup(inert, standIn) != html) abort();
  return 0;
}
