#include "platform/ui/web/PragmaDirectives.h"

#include <strings.h>

#include <cstring>

namespace {

const char kName[] = "http-equiv";
const int kNameLength = sizeof(kName) - 1;
// A name no engine gives a meaning to; lower case, as the engine writes attribute names.
const char kStandIn[] = "merchora-off-";
const int kStandInLength = sizeof(kStandIn) - 1;

bool NameAt(const char* text, int length, int at) {
  return at + kNameLength <= length && strncasecmp(text + at, kName, kNameLength) == 0;
}

bool StandInBefore(const char* text, int at) {
  return at >= kStandInLength && std::memcmp(text + at - kStandInLength, kStandIn, kStandInLength) == 0;
}

// Where the tokenizer may start an attribute's name: after a blank, a '/' or a value's
// closing quote (a missing blank after it is only a parse error).
bool AttributeMayStartAfter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '"' || c == '\'';
}

}  // namespace

CString MutePragmaDirectives(const CString& html) {
  const char* text = html.GetString();
  const int length = html.GetLength();
  CString out;
  int from = 0;
  for (int at = 1; at < length; ++at) {
    if (!NameAt(text, length, at)) continue;
    if (!AttributeMayStartAfter(text[at - 1]) && !StandInBefore(text, at)) continue;
    out.Append(text + from, at - from);
    out.Append(kStandIn, kStandInLength);
    from = at;
  }
  if (from == 0) return html;
  out.Append(text + from, length - from);
  return out;
}

CString RestorePragmaDirectives(const CString& html) {
  const char* text = html.GetString();
  const int length = html.GetLength();
  CString out;
  int from = 0;
  for (int at = kStandInLength; at < length; ++at) {
    if (!NameAt(text, length, at) || !StandInBefore(text, at)) continue;
    out.Append(text + from, at - kStandInLength - from);
    from = at;
  }
  if (from == 0) return html;
  out.Append(text + from, length - from);
  return out;
}
