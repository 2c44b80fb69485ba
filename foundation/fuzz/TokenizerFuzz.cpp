// Fuzz target: the tokenizer with a format taken from the first bytes, and the query map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  CStringParserFormat format;
  format.Init(char(data[0]), char(data[1]), char(data[2]), data[3] & 1, data[3] & 2, data[3] & 4);
  std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
  CStringParser parser;
  int count = parser.Parse(text.c_str(), format);
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += strlen(parser.GetField(i));
  // Fields only ever drop bytes (separators, quotes, escapes), never invent them.
  if (total > strlen(text.c_str()) || parser.GetField(count) != nullptr) abort();
  CQueryParamMap map;
  if (map.SplitPairs(text.c_str()) < map.GetCount()) abort();
  return 0;
}
