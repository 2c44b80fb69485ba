// Fuzz target: lenient decoding of any text, and exact round trips of any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Base64.h"

// One coder first decodes the raw input as text and then encodes the same bytes, so its buffers
// are reused between the two directions, and a second coder decodes the result. A broken property
// ends in abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBase64 coder;
  coder.Decode(reinterpret_cast<const char*>(data), int(size));
  std::string decoded(reinterpret_cast<const char*>(coder.GetDecoded() ? coder.GetDecoded() : data),
                      coder.GetDecodedLength());
  if (coder.GetDecoded() && coder.GetDecoded()[coder.GetDecodedLength()] != 0) abort();

  coder.Encode(data, unsigned(size));
  std::string text(coder.GetEncoded() ? coder.GetEncoded() : "", coder.GetEncodedLength());
  // A started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  if (text.size() != (size + 2) / 3 * 4) abort();
  CBase64 back;
  back.Decode(text.c_str());
  if (back.GetDecodedLength() != size || (size && memcmp(back.GetDecoded(), data, size) != 0)) abort();
  return 0;
}
