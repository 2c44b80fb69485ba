// Fuzz target: a description's head elements against the view's document. After the view's
// preparation no "http-equiv" stands where the tokenizer may start an attribute's name (no
// pragma directive, a refresh among them, reaches the engine), and reading the document gives
// back the text byte for byte.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/web/PragmaDirectives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString html(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const CString muted = MutePragmaDirectives(html);
  for (int at = 1; at + 10 <= muted.GetLength(); ++at) {
    if (strncasecmp(muted.GetString() + at, "http-equiv", 10) != 0) continue;
    char before = muted[at - 1];
    if (before == ' ' || before == '\t' || before == '\n' || before == '\f' || before == '\r' || before == '/' ||
        before == '"' || before == '\'')
      abort();
  }
  if (RestorePragmaDirectives(muted) != html) abort();
  return 0;
}
