// Fuzz target: a time text (a list time, an end time from a reply) read as sscanf's
// "%d-%d-%d %d:%d:%d" reads it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/TimeText.h"
#include "platform/base/SystemTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(strlen(text.c_str()));
  if (text.size() < 16) return 0;  // shorter texts mean now
  int f[6] = {};
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  struct tm t = {};
  t.tm_year = static_cast<int>(static_cast<int64_t>(f[0]) - 1900);
  t.tm_mon = f[1] - 1;
  t.tm_mday = f[2];
  t.tm_hour = f[3];
  t.tm_min = f[4];
  t.tm_sec = f[5];
  if (ParseTimeString64(text.c_str()) != SecondsFromLocalTime(&t)) abort();
  return 0;
}
