// The decoders and encoders behind Bitmap, over libvips (BMP is read here: libvips would hand
// it to a loader we keep blocked). Internal to platform/imaging.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imaging/GdiplusTypes.h"

typedef struct _VipsImage VipsImage;

namespace Gdiplus {
namespace codecs {

// Pictures of more pixels than this are refused from their header, before they are decoded:
// one decoded picture takes four bytes a pixel, and the picture jobs run several at once.
constexpr int64_t kMaxPixels = 40000000;
// Files longer than this are no picture of the program's (the upload limit of the picture
// space): they are refused without being read.
constexpr size_t kMaxFileBytes = 20971520;

// Starts libvips once for the process: its operation cache off (jobs rewrite the files they
// read, and libvips reads lazily) and every loader that is not fit for untrusted input
// blocked.
bool EnsureStarted();

struct Decoded {
  int width = 0;
  int height = 0;
  REAL dpiX = 96.0f;
  REAL dpiY = 96.0f;
  bool alpha = false;
  std::vector<uint8_t> rgba;
};

// Decodes JPEG, PNG, GIF (first frame) and BMP, told apart by their first bytes; CMYK, grey
// and palette pictures become RGB; EXIF orientation is not applied. Ok, or the failure.
Status Decode(const uint8_t* data, size_t size, Decoded* out);
Status DecodeBmp(const uint8_t* data, size_t size, Decoded* out);
// The size Decode would give, read from the header alone (no pixel is decoded): what GDI+
// reads when a program asks a file's picture only for its width and height. Ordinary JPEG and
// PNG headers are read by HeaderSize.h, the rest by the loader.
Status ReadSize(const uint8_t* data, size_t size, int* width, int* height);
// ReadSize's answer when the bytes (the whole file, or only its beginning) decide it by the
// header readers alone: true with *status; false when the loader has to judge the file.
bool ReadSizeFromHeader(const uint8_t* data, size_t size, int* width, int* height, Status* status);

// Encoders. quality < 0: the JPEG encoder's default. Transparent pixels become black in JPEG.
bool EncodeJpeg(const uint8_t* rgba, int width, int height, REAL dpiX, REAL dpiY, int quality, std::string* out);
bool EncodePng(const uint8_t* rgba, int width, int height, REAL dpiX, REAL dpiY, std::string* out);
struct GifFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// Frames of one size; delays in hundredths of a second (one a frame, missing ones 0);
// loopCount as GDI+'s property (0 forever, n: the NETSCAPE2.0 count n).
bool EncodeGif(const std::vector<GifFrame>& frames, const std::vector<int>& delaysCs, int loopCount, std::string* out);

// Files by UTF-16 path.
std::string PathToUtf8(LPCWSTR path);
// The bytes of a regular file: Ok with the whole file, or with its first `head` bytes when
// head is nonzero; FileNotFound for what cannot be opened or is no regular file (a device or
// a named pipe is never read: it could block or never end); OutOfMemory for a file longer
// than kMaxFileBytes (its head too, so the size query and the decoder answer alike).
Status ReadFileBytes(LPCWSTR path, std::string* out, size_t head = 0);
// Writes the bytes to the file (created or emptied first); false when any step fails.
bool WriteFileBytes(LPCWSTR path, const std::string& bytes);

// A libvips image over RGBA memory (not copied: the memory must outlive it).
VipsImage* WrapRgba(const uint8_t* rgba, int width, int height);
// The image's pixels as RGBA bytes (4 bands of 8 bits); false on failure.
bool ToRgba(VipsImage* image, std::vector<uint8_t>* out);

}  // namespace codecs
}  // namespace Gdiplus
