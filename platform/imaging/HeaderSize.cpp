#include "platform/imaging/HeaderSize.h"

#include <array>
#include <cstring>

namespace Gdiplus {
namespace codecs {

namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

// ---- JPEG ----
//
// The walk follows libjpeg's reading of the markers up to the first scan and accepts only what
// libjpeg reads without complaint: Huffman frames of 8 bits, well-formed tables, application and
// comment segments. Stray bytes between segments, arithmetic coding, lossless or 12-bit frames,
// DNL, a second frame and every other marker are left to the loader.

// libjpeg refuses pictures wider or taller than this.
constexpr uint32_t kJpegMaxDimension = 65500;

struct JpegFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  uint8_t ids[4] = {};
};

bool ReadFrame(const uint8_t* p, size_t n, JpegFrame* frame) {
  if (n < 6 || p[0] != 8) return false;
  frame->height = Be16(p + 1);
  frame->width = Be16(p + 3);
  frame->components = p[5];
  if (frame->width == 0 || frame->height == 0 || frame->width > kJpegMaxDimension ||
      frame->height > kJpegMaxDimension)
    return false;
  if ((frame->components != 1 && frame->components != 3 && frame->components != 4) || n != 6 + 3 * frame->components)
    return false;
  for (uint32_t i = 0; i < frame->components; ++i) {
    const uint8_t* c = p + 6 + 3 * i;
    uint32_t h = c[1] >> 4, v = c[1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4 || c[2] > 3) return false;
    if (std::memchr(frame->ids, c[0], i)) return false;  // ids must tell the components apart
    frame->ids[i] = c[0];
  }
  return true;
}

bool ValidQuantTables(const uint8_t* p, size_t n) {
  while (n > 0) {
    uint32_t precision = p[0] >> 4, id = p[0] & 15;
    if (precision > 1 || id > 3) return false;
    size_t table = 1 + 64 * (precision + 1);
    if (n < table) return false;
    p += table, n -= table;
  }
  return true;
}

bool ValidHuffmanTables(const uint8_t* p, size_t n) {
  while (n > 0) {
    if (n < 17 || (p[0] >> 4) > 1 || (p[0] & 15) > 3) return false;
    size_t count = 0;
    for (int i = 1; i <= 16; ++i) count += p[i];
    if (count > 256 || n - 17 < count) return false;
    p += 17 + count, n -= 17 + count;
  }
  return true;
}

// The scan's components are distinct ones of the frame.
bool ValidScan(const uint8_t* p, size_t n, const JpegFrame& frame) {
  if (n < 1) return false;
  uint32_t count = p[0];
  if (count < 1 || count > 4 || n != 4 + 2 * count) return false;
  bool used[4] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const void* at = std::memchr(frame.ids, p[1 + 2 * i], frame.components);
    if (!at) return false;
    size_t index = static_cast<const uint8_t*>(at) - frame.ids;
    if (used[index]) return false;
    used[index] = true;
  }
  return true;
}

// Checks one segment's body; false when the loader should judge the file.
bool ValidSegment(uint8_t marker, const uint8_t* body, size_t n, JpegFrame* frame, bool* sawFrame) {
  switch (marker) {
    case 0xC0:  // baseline, extended and progressive Huffman frames
    case 0xC1:
    case 0xC2:
      if (*sawFrame) return false;
      *sawFrame = true;
      return ReadFrame(body, n, frame);
    case 0xC4: return ValidHuffmanTables(body, n);
    case 0xDB: return ValidQuantTables(body, n);
    case 0xDD: return n == 2;  // restart interval
    case 0xFE: return true;    // comment
    default: return marker >= 0xE0 && marker <= 0xEF;  // application data
  }
}

}  // namespace

bool ReadJpegHeaderSize(const uint8_t* d, size_t n, int* width, int* height) {
  if (n < 2 || d[0] != 0xFF || d[1] != 0xD8) return false;
  JpegFrame frame;
  bool sawFrame = false;
  size_t at = 2;
  for (;;) {
    if (at >= n || d[at] != 0xFF) return false;
    while (at < n && d[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) return false;
    uint8_t marker = d[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // TEM, RSTn: no length
    if (n - at < 2) return false;
    size_t length = Be16(d + at);
    if (length < 2 || n - at < length) return false;
    const uint8_t* body = d + at + 2;
    at += length;
    if (marker == 0xDA) {
      if (!sawFrame || !ValidScan(body, length - 2, frame)) return false;
      *width = static_cast<int>(frame.width);
      *height = static_cast<int>(frame.height);
      return true;
    }
    if (!ValidSegment(marker, body, length - 2, &frame, &sawFrame)) return false;
  }
}

// ---- PNG ----

namespace {

// libpng reads every chunk before the first IDAT when it reads the header, so the walk goes
// that far too: chunks whole and with correct CRCs, IHDR first and valid, PLTE (needed by
// palette pictures) at most once and of a sensible length, no other critical chunk.

// Within libpng's default limits (a million pixels a side, chunks up to 8 MB) the loader takes
// the sizes for certain; beyond them it judges for itself.
constexpr uint32_t kPngMaxDimension = 1000000;
constexpr uint32_t kPngMaxChunk = 8000000;

bool CrcMatches(const uint8_t* chunk, uint32_t length) {
  return PngCrc(chunk + 4, size_t(length) + 4) == Be32(chunk + 8 + length);
}

bool ValidDepth(uint32_t colour, uint32_t depth) {
  switch (colour) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

bool ValidIhdr(const uint8_t* ihdr) {
  uint32_t width = Be32(ihdr), height = Be32(ihdr + 4);
  return width >= 1 && width <= kPngMaxDimension && height >= 1 && height <= kPngMaxDimension &&
         ValidDepth(ihdr[9], ihdr[8]) && ihdr[10] == 0 && ihdr[11] == 0 && ihdr[12] <= 1;
}

bool IsLetters(const uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    uint8_t c = type[i] & ~0x20;
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// The chunks after IHDR, up to the first IDAT's header.
bool ValidChunksBeforeData(const uint8_t* d, size_t n, uint32_t colour) {
  bool palette = false;
  for (size_t at = 33;;) {
    if (n - at < 8) return false;
    uint32_t length = Be32(d + at);
    const uint8_t* type = d + at + 4;
    if (!IsLetters(type) || length > kPngMaxChunk) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) return colour != 3 || palette;
    if (n - at - 8 < static_cast<size_t>(length) + 4 || !CrcMatches(d + at, length)) return false;
    if (!(type[0] & 0x20)) {  // critical
      bool colourPicture = colour == 2 || colour == 3 || colour == 6;
      if (std::memcmp(type, "PLTE", 4) != 0 || palette || !colourPicture || length % 3 != 0 || length == 0 ||
          length > 768)
        return false;
      palette = true;
    }
    at += 12 + static_cast<size_t>(length);
  }
}

}  // namespace

bool ReadPngHeaderSize(const uint8_t* d, size_t n, int* width, int* height) {
  if (n < 33 || std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  if (Be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0 || !CrcMatches(d + 8, 13)) return false;
  const uint8_t* ihdr = d + 16;
  if (!ValidIhdr(ihdr) || !ValidChunksBeforeData(d, n, ihdr[9])) return false;
  *width = static_cast<int>(Be32(ihdr));
  *height = static_cast<int>(Be32(ihdr + 4));
  return true;
}

uint32_t PngCrc(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace codecs
}  // namespace Gdiplus
