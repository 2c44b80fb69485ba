// BMP files, read here rather than by libvips, which would pass them to a loader that is not
// fit for pictures from the web. Uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit pictures and
// bit-field masks; bottom-up and top-down rows. Compressed (RLE) files do not decode.
#include <cstring>

#include "platform/imaging/ImageCodecs.h"

namespace Gdiplus {
namespace codecs {

namespace {

// Bytes are joined one by one, lowest first, so the value does not depend on the machine's byte
// order or on how p is aligned.
uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// One channel through a bit-field mask, widened to 8 bits.
uint8_t Channel(uint32_t value, uint32_t mask) {
  // An empty mask has to leave here: the loop below stops only at a set bit.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For a mask of adjoining bits this is the channel's largest value, so a full channel widens to
  // exactly 255. With 0x03E0 the shift is 5 and bits is 31; a stored 16 gives 16 * 255 / 31 = 131.
  uint32_t bits = mask >> shift;
  uint32_t v = (value & mask) >> shift;
  return static_cast<uint8_t>(v * 255 / bits);
}

}  // namespace

// All checks on sizes, masks, colour table and pixel data come before the first write to out, so a
// refused file leaves it as it was.
Status DecodeBmp(const uint8_t* d, size_t n, Decoded* out) {
  if (n < 26) return UnknownImageFormat;
  uint32_t dataOffset = U32(d + 10);
  uint32_t headerSize = U32(d + 14);
  // The sum is made in size_t, since a huge headerSize would wrap in 32 bits and pass.
  if (headerSize < 12 || 14 + static_cast<size_t>(headerSize) > n) return UnknownImageFormat;
  int64_t width, height;
  uint32_t bits, compression = 0, colours = 0;
  const uint8_t* h = d + 14;
  if (headerSize == 12) {
    width = U16(h + 4), height = static_cast<int16_t>(U16(h + 6)), bits = U16(h + 10);
  } else {
    if (headerSize < 40) return UnknownImageFormat;
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bits = U16(h + 14);
    compression = U32(h + 16);
    colours = U32(h + 32);
  }
  // A negative height marks rows stored top first. It is held in 64 bits, so even the lowest
  // 32-bit value can be negated.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return width * height > kMaxPixels ? OutOfMemory : UnknownImageFormat;
  uint32_t masks[4] = {0, 0, 0, 0};
  // The masks start at byte 54 either way, because longer headers begin with the same 40 bytes.
  if (compression == 3 || compression == 6) {  // bit fields, in the header or right after it
    size_t at = 14 + 40;
    if (at + 12 > n) return UnknownImageFormat;
    masks[0] = U32(d + at), masks[1] = U32(d + at + 4), masks[2] = U32(d + at + 8);
    if (compression == 6 || headerSize >= 56) masks[3] = at + 16 <= n ? U32(d + at + 12) : 0;
  } else if (compression == 0) {
    if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  } else {
    return UnknownImageFormat;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return UnknownImageFormat;
  // The colour table follows the header: 3 bytes an entry in the old form, 4 otherwise.
  size_t entrySize = headerSize == 12 ? 3 : 4;
  size_t tableAt = 14 + static_cast<size_t>(headerSize) + ((compression == 3 && headerSize == 40) ? 12 : 0);
  uint32_t tableCount = bits <= 8 ? (colours ? colours : (1u << bits)) : 0;
  if (tableCount > 256) tableCount = 256;
  if (bits <= 8 && tableAt + tableCount * entrySize > n) return UnknownImageFormat;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving a stride of 16 with 15
  // bytes used.
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // The offset is tested first, so n - dataOffset cannot wrap.
  if (dataOffset > n || stride * height > n - dataOffset) return UnknownImageFormat;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->alpha = masks[3] != 0;
  // Filling with 255 makes pixels opaque; the loop writes alpha only when there is an alpha mask.
  out->rgba.assign(static_cast<size_t>(width) * height * 4, 255);
  if (headerSize >= 40) {
    uint32_t ppmX = U32(h + 24), ppmY = U32(h + 28);
    // Pixels per metre become dots per inch, 3780 giving about 96; zero keeps the value already in
    // out.
    if (ppmX) out->dpiX = static_cast<REAL>(ppmX * 0.0254);
    if (ppmY) out->dpiY = static_cast<REAL>(ppmY * 0.0254);
  }
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = d + dataOffset + stride * (topDown ? y : height - 1 - y);
    uint8_t* dst = out->rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with shift 0,
        // its low half.
        uint32_t index = bits == 8 ? row[x] : (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
        // A short table may not cover every index; entry 0 is always inside the range checked
        // above.
        if (index >= tableCount) index = 0;
        const uint8_t* entry = d + tableAt + index * entrySize;
        dst[0] = entry[2], dst[1] = entry[1], dst[2] = entry[0];
      } else if (bits == 24) {
        dst[0] = row[x * 3 + 2], dst[1] = row[x * 3 + 1], dst[2] = row[x * 3];
      } else {
        uint32_t v = bits == 16 ? U16(row + x * 2) : U32(row + x * 4);
        dst[0] = Channel(v, masks[0]), dst[1] = Channel(v, masks[1]), dst[2] = Channel(v, masks[2]);
        if (masks[3]) dst[3] = Channel(v, masks[3]);
      }
    }
  }
  return Ok;
}

}  // namespace codecs
}  // namespace Gdiplus
