#include "foundation/HtmlNamedReferences.h"

#include <algorithm>
#include <string_view>

// A namespace of its own: the folder is compiled as one unit.
namespace named_references {

// Names hold ASCII letters and digits, and end in ';' where they have one.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

const HtmlNamedReference* Find(std::string_view name) {
  const HtmlNamedReference* end = kHtmlNamedReferences + kHtmlNamedReferenceCount;
  const HtmlNamedReference* at = std::lower_bound(
      kHtmlNamedReferences, end, name, [](const HtmlNamedReference& r, std::string_view key) { return r.name < key; });
  return at != end && at->name == name ? at : nullptr;
}

}  // namespace named_references


// The longest name is at most 32 bytes; every shorter prefix of the run of name bytes (with
// its ';', when one follows) is tried, longest first.
const HtmlNamedReference* LongestHtmlNamedReference(const char* text, size_t length) {
  if (!text) return nullptr;
  size_t run = 0;
  while (run < length && run < 32 && named_references::IsNameByte(text[run])) ++run;
  if (run < length && text[run] == ';' && run < 32) {
    if (const HtmlNamedReference* whole = named_references::Find(std::string_view(text, run + 1))) return whole;
  }
  for (size_t n = run; n > 0; --n)
    if (const HtmlNamedReference* found = named_references::Find(std::string_view(text, n))) return found;
  return nullptr;
}
