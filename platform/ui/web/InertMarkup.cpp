#include "platform/ui/web/InertMarkup.h"

#include <strings.h>

#include <cstring>

namespace {

// A name no engine gives a meaning to; lower case, as the engine writes names.
const char kStandIn[] = "merchora-off-";
const int kStandInLength = sizeof(kStandIn) - 1;

bool WordAt(const char* text, int length, int at, const char* word) {
  const int n = static_cast<int>(std::strlen(word));
  return at + n <= length && strncasecmp(text + at, word, n) == 0;
}

bool StandInAt(const char* text, int length, int at) {
  return at + kStandInLength <= length && std::memcmp(text + at, kStandIn, kStandInLength) == 0;
}

// Where the tokenizer may start an attribute's name: after a blank, a '/' or a value's
// closing quote (a missing blank after it is only a parse error).
bool AttributeMayStartAfter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '"' || c == '\'';
}

// What ends a tag's name.
bool EndsTagName(const char* text, int length, int at) {
  if (at >= length) return true;
  char c = text[at];
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>';
}

// The length of the name to make inert that starts at `at`, after `stand-ins` prefixes
// (counted from `at`); 0 for none. A name counts where its meaning needs it: "http-equiv"
// where an attribute may start, "form" as a whole tag name right after "<" or "</".
int NameAfterStandIns(const char* text, int length, int at, int* standIns) {
  int name = at;
  *standIns = 0;
  while (StandInAt(text, length, name)) {
    name += kStandInLength;
    ++*standIns;
  }
  if (at > 0 && AttributeMayStartAfter(text[at - 1]) && WordAt(text, length, name, "http-equiv")) return 10;
  bool tagOpen = at > 0 && (text[at - 1] == '<' || (text[at - 1] == '/' && at > 1 && text[at - 2] == '<'));
  if (tagOpen && WordAt(text, length, name, "form") && EndsTagName(text, length, name + 4)) return 4;
  return 0;
}

}  // namespace

CString MakeMarkupInert(const CString& html) {
  const char* text = html.GetString();
  const int length = html.GetLength();
  CString out;
  int from = 0;
  for (int at = 1; at < length; ++at) {
    int standIns = 0;
    int name = NameAfterStandIns(text, length, at, &standIns);
    if (name == 0) continue;
    out.Append(text + from, at - from);
    out.Append(kStandIn, kStandInLength);
    from = at;
    at += standIns * kStandInLength + name - 1;
  }
  if (from == 0) return html;
  out.Append(text + from, length - from);
  return out;
}

CString RestoreInertMarkup(const CString& html) {
  const char* text = html.GetString();
  const int length = html.GetLength();
  CString out;
  int from = 0;
  for (int at = 1; at < length; ++at) {
    int standIns = 0;
    int name = NameAfterStandIns(text, length, at, &standIns);
    if (name == 0 || standIns == 0) continue;
    out.Append(text + from, at - from);
    from = at + kStandInLength;
    at += standIns * kStandInLength + name - 1;
  }
  if (from == 0) return html;
  out.Append(text + from, length - from);
  return out;
}
