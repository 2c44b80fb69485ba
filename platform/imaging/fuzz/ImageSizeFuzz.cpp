// libFuzzer target of the pictures' size readers: the size a picture's bytes answer from their
// header (what the upload judges a picture by) must be what the same bytes answer as a file,
// refusals included, and the size decoding them gives; a size answered is within the pixel
// limit, a refusal no size at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/imaging/Bitmap.h"
#include "platform/imaging/ImageCodecs.h"

namespace {

// Decoding a picture that claims many pixels costs more than the check is worth per input.
constexpr int64_t kDecodedPixels = 1 << 20;

std::u16string ScratchFile() {
  std::string path = "/tmp/fuzz_image_size_" + std::to_string(getpid());
  return std::u16string(path.begin(), path.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Gdiplus;
  INT w = -1, h = -1;
  Status status = ReadImageSize(data, size, &w, &h);
  if (status == Ok ? (w <= 0 || h <= 0 || int64_t(w) * h > codecs::kMaxPixels) : (w != 0 || h != 0)) abort();

  static const std::u16string file = ScratchFile();
  if (!codecs::WriteFileBytes(file.c_str(), std::string(reinterpret_cast<const char*>(data), size))) abort();
  INT fw = -1, fh = -1;
  Status fromFile = ReadImageFileSize(file.c_str(), &fw, &fh);
  if (fromFile != status || fw != w || fh != h) abort();

  // The header cannot see damage in the compressed pixels: a picture it sizes may still fail
  // to decode. One it refuses never decodes, and one that decodes has the size it answered.
  if (status == Ok && int64_t(w) * h > kDecodedPixels) return 0;
  Bitmap decoded(data, size);
  if (decoded.GetLastStatus() == Ok &&
      (status != Ok || decoded.GetWidth() != UINT(w) || decoded.GetHeight() != UINT(h)))
    abort();
  return 0;
}
