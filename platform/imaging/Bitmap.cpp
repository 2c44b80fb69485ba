/*
 * Holds pictures in memory as RGBA rows and gives them the interface of GDI+ images and bitmaps.
 * The constructors decode a file or a memory block, or make a blank picture, and leave the outcome
 * in a status member. Pixel access and locking work on that one buffer, with locks going through a
 * separate BGRA copy. Save picks a codec by encoder id and writes the file. An animated GIF takes
 * several calls: Save with the multi-frame flag, SaveAdd for each further picture, and a final
 * SaveAdd with the flush flag.
 */
#include "platform/imaging/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/imaging/ImageCodecs.h"

namespace Gdiplus {

namespace {

// The encoders' class ids (our own values; programs find them by MIME type).
const CLSID kJpegEncoder = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kGifEncoder = {0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// The value of the first parameter with the given GUID (a LONG), or -1.
long ParamValue(const EncoderParameters* params, const GUID& which) {
  if (!params) return -1;
  for (UINT i = 0; i < params->Count; ++i) {
    const EncoderParameter& p = params->Parameter[i];
    if (SameGuid(p.Guid, which) && p.NumberOfValues >= 1 && p.Value) return *static_cast<const LONG*>(p.Value);
  }
  return -1;
}

// Both texts must end together, so a mere prefix does not match.
bool SameU16(LPCWSTR a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (*a != static_cast<unsigned char>(*b)) return false;
  return *a == 0 && *b == 0;
}

}  // namespace

const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
const GUID EncoderSaveFlag = {0x292266FC, 0xAC40, 0x47BF, {0x8C, 0xFC, 0xA8, 0x5B, 0x89, 0xA6, 0x55, 0xDE}};

// Returns the index of the encoder, or -1 with clsid untouched when the type is unknown or a
// pointer is null.
int GetEncoderClsid(LPCWSTR mimeType, CLSID* clsid) {
  if (!mimeType || !clsid) return -1;
  struct Entry {
    const char* mime;
    const CLSID* id;
  };
  static const Entry kEncoders[] = {{"image/jpeg", &kJpegEncoder}, {"image/gif", &kGifEncoder}, {"image/png", &kPngEncoder}};
  // The bound has to follow the number of entries in the table above.
  for (int i = 0; i < 3; ++i) {
    if (SameU16(mimeType, kEncoders[i].mime)) {
      *clsid = *kEncoders[i].id;
      return i;
    }
  }
  return -1;
}

// A GIF file in the making: the path and the frames so far, written on Flush.
struct Image::MultiFrame {
  std::u16string path;
  std::vector<codecs::GifFrame> frames;
  std::vector<int> delays;
  int loop = 0;
};

// Defined here because destroying the pending GIF needs the complete MultiFrame type, which only
// this point onward has.
Image::~Image() = default;

// Takes over the buffer without checking it: it must hold width * height * 4 bytes, rows from the
// top with no padding, since the pixel methods compute offsets from the width.
void Image::Adopt(int width, int height, std::vector<uint8_t>&& rgba, bool alpha) {
  m_width = width;
  m_height = height;
  m_pixels = std::move(rgba);
  m_alpha = alpha;
}

std::string Image::GetPropertyValue(PROPID id) const {
  auto it = m_properties.find(id);
  return it == m_properties.end() ? std::string() : it->second.second;
}

// Copies the bytes, so the caller's buffer may go afterwards. An item with the same id is
// replaced.
Status Image::SetPropertyItem(const PropertyItem* item) {
  if (!item || (item->length && !item->value)) return InvalidParameter;
  m_properties[item->id] = {item->type, std::string(static_cast<const char*>(item->value), item->length)};
  return Ok;
}

// Encodes into memory first and writes afterwards, so a failing encoder leaves an existing file
// alone. Only the multi-frame case touches the file before encoding.
Status Image::Save(LPCWSTR filename, const CLSID* clsidEncoder, const EncoderParameters* params) {
  if (!filename || !*filename || !clsidEncoder) return InvalidParameter;
  if (m_width <= 0 || m_height <= 0) return InvalidParameter;
  std::string bytes;
  if (SameGuid(*clsidEncoder, kJpegEncoder)) {
    // Without a quality parameter the encoder receives -1.
    long quality = ParamValue(params, EncoderQuality);
    if (!codecs::EncodeJpeg(m_pixels.data(), m_width, m_height, m_dpiX, m_dpiY, static_cast<int>(quality), &bytes))
      return GenericError;
  } else if (SameGuid(*clsidEncoder, kPngEncoder)) {
    if (!codecs::EncodePng(m_pixels.data(), m_width, m_height, m_dpiX, m_dpiY, &bytes)) return GenericError;
  } else if (SameGuid(*clsidEncoder, kGifEncoder)) {
    codecs::GifFrame first{m_width, m_height, m_pixels};
    std::vector<int> delays;
    std::string delayBytes = GetPropertyValue(PropertyTagFrameDelay);
    // The property holds the delays as packed 32-bit values. They are copied out with memcpy
    // because the string's bytes need not be aligned, and an incomplete tail is ignored: 10 bytes
    // give 2 delays.
    for (size_t i = 0; i + 4 <= delayBytes.size(); i += 4) {
      int32_t v;
      std::memcpy(&v, delayBytes.data() + i, 4);
      delays.push_back(v);
    }
    std::string loopBytes = GetPropertyValue(PropertyTagLoopCount);
    int loop = 0;
    // A 16-bit count, low byte first: bytes 5 and 1 give 5 + 256 = 261. The casts to uint8_t keep
    // bytes above 127 from turning negative.
    if (loopBytes.size() >= 2) loop = static_cast<uint8_t>(loopBytes[0]) | (static_cast<uint8_t>(loopBytes[1]) << 8);
    // The file stays empty until the flush; the first frame, delays and loop count wait in
    // m_multi, and a sequence begun earlier on this image is dropped.
    if (ParamValue(params, EncoderSaveFlag) == EncoderValueMultiFrame) {
      // The file is made now, so a path that cannot be written fails here as it would.
      if (!codecs::WriteFileBytes(filename, std::string())) return Win32Error;
      m_multi = std::make_unique<MultiFrame>();
      m_multi->path = filename;
      m_multi->frames.push_back(std::move(first));
      m_multi->delays = delays;
      m_multi->loop = loop;
      return Ok;
    }
    if (!codecs::EncodeGif({first}, delays, loop, &bytes)) return GenericError;
  } else {
    return FileNotFound;  // no such encoder
  }
  return codecs::WriteFileBytes(filename, bytes) ? Ok : Win32Error;
}

Status Image::SaveAdd(const EncoderParameters* params) {
  if (!m_multi) return WrongState;
  if (ParamValue(params, EncoderSaveFlag) != EncoderValueFlush) return InvalidParameter;
  // Moved out first, so the sequence is over even if encoding or writing fails; another SaveAdd
  // then gets WrongState.
  std::unique_ptr<MultiFrame> multi = std::move(m_multi);
  std::string bytes;
  if (!codecs::EncodeGif(multi->frames, multi->delays, multi->loop, &bytes)) return GenericError;
  return codecs::WriteFileBytes(multi->path.c_str(), bytes) ? Ok : Win32Error;
}

Status Image::SaveAdd(Image* newImage, const EncoderParameters* params) {
  if (!m_multi) return WrongState;
  if (!newImage || ParamValue(params, EncoderSaveFlag) != EncoderValueFrameDimensionTime) return InvalidParameter;
  // GIF frames share the first frame's size: a smaller one lies at the top-left corner.
  int w = m_multi->frames[0].width, h = m_multi->frames[0].height;
  // Starts out all zero, so whatever the new picture does not cover stays fully transparent.
  codecs::GifFrame frame{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  // Copies the overlap only. With a first frame of 100 x 80 and a new picture of 60 x 120, that is
  // 80 rows of 60 * 4 = 240 bytes. The two buffers have different row lengths, hence the separate
  // offsets.
  for (int y = 0; y < h && y < newImage->m_height; ++y) {
    int n = std::min(w, newImage->m_width) * 4;
    std::memcpy(frame.rgba.data() + static_cast<size_t>(y) * w * 4,
                newImage->m_pixels.data() + static_cast<size_t>(y) * newImage->m_width * 4, n);
  }
  m_multi->frames.push_back(std::move(frame));
  return Ok;
}

// A constructor cannot return an error, so a failed read or decode is left in m_status and the
// picture stays without pixels.
Bitmap::Bitmap(LPCWSTR filename, BOOL) {
  std::string bytes;
  m_status = codecs::ReadFileBytes(filename, &bytes);
  if (m_status != Ok) return;
  codecs::Decoded decoded;
  m_status = codecs::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &decoded);
  if (m_status != Ok) return;
  Adopt(decoded.width, decoded.height, std::move(decoded.rgba), decoded.alpha);
  m_dpiX = decoded.dpiX;
  m_dpiY = decoded.dpiY;
}

Status ReadImageFileSize(LPCWSTR filename, INT* width, INT* height) {
  *width = *height = 0;
  // An ordinary picture tells its size within its first bytes: the rest of a large file is
  // read only when those do not decide.
  constexpr size_t kHeadBytes = 256 * 1024;
  std::string bytes;
  if (Status status = codecs::ReadFileBytes(filename, &bytes, kHeadBytes); status != Ok) return status;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // A true result means the header settled the matter, for good or ill; the status then carries
  // the answer.
  if (Status status = Ok; codecs::ReadSizeFromHeader(data, bytes.size(), width, height, &status)) return status;
  // A full head means the file may go on. A shorter one was already the whole file, so it is not
  // read again.
  if (bytes.size() == kHeadBytes)
    if (Status status = codecs::ReadFileBytes(filename, &bytes); status != Ok) return status;
  return codecs::ReadSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height);
}

// All bytes are at hand here, so the full size reader can follow the header check directly.
Status ReadImageSize(const void* data, size_t size, INT* width, INT* height) {
  *width = *height = 0;
  if (!data) return InvalidParameter;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (Status status = Ok; codecs::ReadSizeFromHeader(bytes, size, width, height, &status)) return status;
  return codecs::ReadSize(bytes, size, width, height);
}

Bitmap::Bitmap(const void* data, size_t size) {
  codecs::Decoded decoded;
  m_status = data ? codecs::Decode(static_cast<const uint8_t*>(data), size, &decoded) : InvalidParameter;
  if (m_status != Ok) return;
  Adopt(decoded.width, decoded.height, std::move(decoded.rgba), decoded.alpha);
  m_dpiX = decoded.dpiX;
  m_dpiY = decoded.dpiY;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat) {
  // Multiplied in 64 bits, because 50000 * 50000 = 2,500,000,000 would overflow an int before the
  // limit is compared.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > codecs::kMaxPixels) {
    m_status = InvalidParameter;
    return;
  }
  // The zero fill makes a new picture transparent, which is why alpha is set.
  Adopt(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0), true);
}

// The caller owns the result. It is an object even when the file could not be read, so its status
// has to be checked, not the pointer.
Bitmap* Bitmap::FromFile(LPCWSTR filename, BOOL useEmbeddedColorManagement) {
  return new Bitmap(filename, useEmbeddedColorManagement);
}

// Gives null unless the rectangle is non-empty and lies wholly inside the picture. Pixels, alpha
// flag and resolution are carried over; properties, a lock and a pending GIF are not. The caller
// owns the copy.
Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) const {
  if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || r.X + r.Width > m_width || r.Y + r.Height > m_height)
    return nullptr;
  Bitmap* copy = new Bitmap(r.Width, r.Height, format);
  for (int y = 0; y < r.Height; ++y)
    std::memcpy(copy->m_pixels.data() + static_cast<size_t>(y) * r.Width * 4,
                m_pixels.data() + (static_cast<size_t>(r.Y + y) * m_width + r.X) * 4, static_cast<size_t>(r.Width) * 4);
  copy->m_alpha = m_alpha;
  copy->m_dpiX = m_dpiX;
  copy->m_dpiY = m_dpiY;
  return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || x < 0 || y < 0 || x >= m_width || y >= m_height) return InvalidParameter;
  const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  // The buffer keeps red, green, blue, alpha, while MakeARGB takes alpha first.
  color->SetValue(Color::MakeARGB(p[3], p[0], p[1], p[2]));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return InvalidParameter;
  uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  p[0] = color.GetR(), p[1] = color.GetG(), p[2] = color.GetB(), p[3] = color.GetA();
  // Only ever switched on here: painting an opaque pixel does not prove that the rest is opaque.
  if (color.GetA() != 255) m_alpha = true;
  return Ok;
}

Status Bitmap::SetResolution(REAL dpiX, REAL dpiY) {
  if (dpiX <= 0 || dpiY <= 0) return InvalidParameter;
  m_dpiX = dpiX;
  m_dpiY = dpiY;
  return Ok;
}

// Hands out a copy of the rectangle instead of the picture's own buffer, whose channel order
// differs. One lock at a time; a second gets WrongState. Scan0 stays valid until UnlockBits.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat, BitmapData* data) {
  if (!data || m_lock) return m_lock ? WrongState : InvalidParameter;
  Rect r = rect ? *rect : Rect(0, 0, m_width, m_height);
  if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || r.X + r.Width > m_width || r.Y + r.Height > m_height)
    return InvalidParameter;
  m_lock = std::make_unique<Lock>();
  m_lock->rect = r;
  m_lock->flags = flags;
  m_lock->bgra.resize(static_cast<size_t>(r.Width) * r.Height * 4);
  for (int y = 0; y < r.Height; ++y) {
    const uint8_t* s = m_pixels.data() + (static_cast<size_t>(r.Y + y) * m_width + r.X) * 4;
    uint8_t* d = m_lock->bgra.data() + static_cast<size_t>(y) * r.Width * 4;
    // Swaps red and blue: 10, 20, 30, 255 becomes 30, 20, 10, 255.
    for (int x = 0; x < r.Width; ++x, s += 4, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
  }
  data->Width = static_cast<UINT>(r.Width);
  data->Height = static_cast<UINT>(r.Height);
  // The copy has no row padding, so the stride depends on the rectangle's width and not on the
  // picture's: 50 pixels give 200 bytes.
  data->Stride = r.Width * 4;
  // Reported whatever format was asked for, so callers must go by this value.
  data->PixelFormat = PixelFormat32bppARGB;
  data->Scan0 = m_lock->bgra.data();
  data->Reserved = 0;
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  if (!m_lock) return WrongState;
  // Taking the lock out frees its buffer on return, in the read-only case too, and allows the next
  // LockBits.
  std::unique_ptr<Lock> lock = std::move(m_lock);
  // Without the write flag, changes made through Scan0 are dropped.
  if (lock->flags & ImageLockModeWrite) {
    const Rect& r = lock->rect;
    for (int y = 0; y < r.Height; ++y) {
      const uint8_t* s = lock->bgra.data() + static_cast<size_t>(y) * r.Width * 4;
      uint8_t* d = m_pixels.data() + (static_cast<size_t>(r.Y + y) * m_width + r.X) * 4;
      // The same swap again restores the RGBA order.
      for (int x = 0; x < r.Width; ++x, s += 4, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
    // The caller may have written any alpha values, so the flag is set without looking at the
    // pixels.
    m_alpha = true;
  }
  return Ok;
}

}  // namespace Gdiplus
