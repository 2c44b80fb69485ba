// Fuzz target: a time text (a list time, an end time from a reply) read as sscanf's
// "%d-%d-%d %d:%d:%d" reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/TimeText.h"
#include "foundation/tests/ScanfTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(strlen(text.c_str()));
  if (text.size() < 16) return 0;  // shorter texts mean now
  if (ParseTimeString64(text.c_str()) != ScanfTimeSeconds(text.c_str())) abort();
  return 0;
}
