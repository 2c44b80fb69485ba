// The size of an ordinary JPEG or PNG picture read straight from its header bytes. Internal to
// platform/imaging.
//
// Publishing asks a picture's size many times an item, and building the libvips loader for it
// costs a tenth of a millisecond (most of it parsing EXIF); these read the same answer in
// microseconds. They answer only for headers the loader certainly accepts as well: true with the
// size, or false for anything unusual or broken, which the caller then hands to the loader so
// that every refusal stays the loader's own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Gdiplus {
namespace codecs {

bool ReadJpegHeaderSize(const uint8_t* data, size_t size, int* width, int* height);
bool ReadPngHeaderSize(const uint8_t* data, size_t size, int* width, int* height);
// The CRC-32 of PNG chunks (ISO 3309, as in the PNG standard) over the bytes.
uint32_t PngCrc(const uint8_t* data, size_t size);

}  // namespace codecs
}  // namespace Gdiplus
