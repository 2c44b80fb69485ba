// Fuzz target: a description's head elements and forms against the view's document. After the
// view's preparation no "http-equiv" stands where the tokenizer may start an attribute's name
// and no tag is named "form" (no pragma directive, a refresh among them, and no form reaches
// the engine), and reading the document gives back the text byte for byte.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/web/InertMarkup.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the tokenizer would read a pragma directive's attribute or a form's tag at `at`.
bool LiveAt(const CString& text, int at) {
  const char* p = text.GetString() + at;
  const int left = text.GetLength() - at;
  char before = text[at - 1];
  if (left >= 10 && strncasecmp(p, "http-equiv", 10) == 0 && (Blank(before) || before == '/' || before == '"' || before == '\''))
    return true;
  bool tagOpen = before == '<' || (before == '/' && at > 1 && text[at - 2] == '<');
  if (!tagOpen || left < 4 || strncasecmp(p, "form", 4) != 0) return false;
  return left == 4 || Blank(p[4]) || p[4] == '/' || p[4] == '>';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString html(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const CString inert = MakeMarkupInert(html);
  for (int at = 1; at < inert.GetLength(); ++at)
    if (LiveAt(inert, at)) abort();
  if (RestoreInertMarkup(inert) != html) abort();
  return 0;
}
