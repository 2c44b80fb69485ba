// Fuzz target: a title file's text cut into titles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "batch/BatchTitleList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const auto* text = reinterpret_cast<const char*>(data);
  CStringArray titles;
  const int count = SplitTitleListText(text, static_cast<int>(size), titles);
  if (count != titles.GetSize()) abort();
  // Titles only drop bytes (quotes, separators), are never empty and never longer than the
  // limit, and a piece cut at the limit ends on a whole character.
  size_t total = 0;
  for (INT_PTR i = 0; i < titles.GetSize(); ++i) {
    const CString& title = titles[i];
    if (title.IsEmpty() || title.GetLength() > kTitleListMostBytes) abort();
    total += static_cast<size_t>(title.GetLength());
  }
  if (total > size) abort();
  return 0;
}
