// Fuzz target: the picture sources a shown description names on the local disk. Every source
// lies inside the text, after the one before it, and names an absolute path (a separator
// first, which the file functions read alike).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/web/MyHtmlView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString html(reinterpret_cast<const char*>(data), static_cast<int>(size));
  int after = 0;
  for (const LocalPictureSource& source : FindLocalPictureSources(html)) {
    if (source.begin < after || source.end < source.begin || source.end > html.GetLength()) abort();
    if (source.file.IsEmpty() || (source.file[0] != '/' && source.file[0] != '\\')) abort();
    after = source.end;
  }
  return 0;
}
