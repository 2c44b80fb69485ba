#include "batch/BatchPicUrlList.h"

#include <string>

namespace {

bool IsPicUrlListBreak(char c) { return c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int SplitPicUrlListText(const char* text, CStringArray& entries) {
  if (!text) return 0;
  int added = 0;
  std::string entry;
  auto finish = [&] {
    if (!entry.empty()) {
      entries.Add(CString(entry.c_str(), static_cast<int>(entry.size())));
      ++added;
    }
    entry.clear();
  };
  auto take = [&](char c) {
    if (static_cast<int>(entry.size()) >= kPicUrlListEntryLimit) finish();
    entry += c;
  };
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (quoted) {
      if (c != '"') {
        take(c);
      } else if (p[1] == '"') {
        take('"');
        ++p;
      } else if (p[1] == '\0' || IsPicUrlListBreak(p[1])) {
        quoted = false;
      } else {
        take(c);
      }
      continue;
    }
    if (c == '"')
      quoted = true;
    else if (IsPicUrlListBreak(c))
      finish();
    else
      take(c);
  }
  finish();
  return added;
}
