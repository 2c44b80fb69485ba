// Fuzz target: the scrub of local pictures from outside descriptions, PC and mobile. What it
// drops is what it counts, and a scrubbed description holds no local picture any more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/LocalDescPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CString html(text.c_str());
  std::vector<CString> dropped;
  int count = DropLocalDescPictures(html, &dropped);
  if (count < 0 || size_t(count) != dropped.size()) abort();
  if (DropLocalDescPictures(html, nullptr) != 0) abort();

  CString wap(text.c_str());
  dropped.clear();
  count = DropLocalWapDescPictures(wap, &dropped);
  if (count < 0 || size_t(count) != dropped.size()) abort();
  if (DropLocalWapDescPictures(wap, nullptr) != 0) abort();
  return 0;
}
