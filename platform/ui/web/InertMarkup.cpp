#include "platform/ui/web/InertMarkup.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

const char kStandInPrefix[] = "merchora-off-";
const char kName[] = "http-equiv";
const int kNameLength = sizeof(kName) - 1;

// Where the tokenizer may start an attribute's name: after a blank, a '/' or a value's
// closing quote (a missing blank after it is only a parse error).
bool AttributeMayStartAfter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '"' || c == '\'';
}

bool HoldsIgnoringCase(const CString& text, const CString& word) {
  const int n = word.GetLength();
  for (int at = 0; at + n <= text.GetLength(); ++at)
    if (strncasecmp(text.GetString() + at, word.GetString(), n) == 0) return true;
  return false;
}

}  // namespace

CString NewInertStandIn(const CString& html) {
  thread_local std::mt19937 draw{std::random_device{}()};
  for (;;) {
    char standIn[32];
    std::snprintf(standIn, sizeof standIn, "%s%08x-", kStandInPrefix, static_cast<unsigned>(draw()));
    if (!HoldsIgnoringCase(html, standIn)) return standIn;
  }
}

CString MakeMarkupInert(const CString& html, const CString& standIn) {
  const char* text = html.GetString();
  const int length = html.GetLength();
  CString out;
  int from = 0;
  for (int at = 1; at + kNameLength <= length; ++at) {
    if (!AttributeMayStartAfter(text[at - 1]) || strncasecmp(text + at, kName, kNameLength) != 0) continue;
    out.Append(text + from, at - from);
    out += standIn;
    from = at;
    at += kNameLength - 1;
  }
  if (from == 0) return html;
  out.Append(text + from, length - from);
  return out;
}

CString RestoreInertMarkup(const CString& html, const CString& standIn) {
  if (standIn.IsEmpty() || html.Find(standIn) < 0) return html;
  CString out = html;
  out.Replace(standIn, "");
  return out;
}
