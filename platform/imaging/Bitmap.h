// Image and Bitmap: pictures in memory, 32 bits a pixel with straight alpha, decoded from
// files by content (JPEG, PNG, the first frame of a GIF, BMP) and saved through the JPEG,
// PNG and GIF encoders. A picture that does not decode is an object of 0 x 0 whose last
// status says why; a missing file never gives a null object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/GdiplusTypes.h"

namespace Gdiplus {

class Graphics;

class Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  UINT GetWidth() const { return static_cast<UINT>(m_width); }
  UINT GetHeight() const { return static_cast<UINT>(m_height); }
  // Dots per inch; 96 when the file names none.
  REAL GetHorizontalResolution() const { return m_dpiX; }
  REAL GetVerticalResolution() const { return m_dpiY; }
  Status GetLastStatus() const { return m_status; }
  PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }

  // Saves with the encoder (GetEncoderClsid) to the path. The GIF encoder with
  // EncoderSaveFlag = MultiFrame starts a multi-frame file that SaveAdd continues
  // (FrameDimensionTime adds a frame, Flush writes the file).
  Status Save(LPCWSTR filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);
  Status SaveAdd(const EncoderParameters* params);
  Status SaveAdd(Image* newImage, const EncoderParameters* params);
  Status SetPropertyItem(const PropertyItem* item);
  // The stored item's value bytes, empty when not set (for the encoders and tests).
  std::string GetPropertyValue(PROPID id) const;

  // Our own access for the drawing code: RGBA bytes, rows of width * 4.
  const uint8_t* Pixels() const { return m_pixels.data(); }
  uint8_t* Pixels() { return m_pixels.data(); }
  // True when some pixel may be less than opaque.
  bool MayHaveAlpha() const { return m_alpha; }

 protected:
  Image() = default;
  void Adopt(int width, int height, std::vector<uint8_t>&& rgba, bool alpha);

  int m_width = 0;
  int m_height = 0;
  REAL m_dpiX = 96.0f;
  REAL m_dpiY = 96.0f;
  bool m_alpha = false;
  std::vector<uint8_t> m_pixels;
  Status m_status = Ok;
  std::map<PROPID, std::pair<WORD, std::string>> m_properties;

 private:
  friend class Graphics;
  friend class Bitmap;
  struct MultiFrame;
  std::unique_ptr<MultiFrame> m_multi;
};

class Bitmap : public Image {
 public:
  // Decodes the file (UTF-16 path). Embedded colour management is never applied.
  explicit Bitmap(LPCWSTR filename, BOOL useEmbeddedColorManagement = FALSE);
  // A new picture of transparent black pixels, at 96 dots per inch.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // Decodes bytes in memory, as from a stream.
  Bitmap(const void* data, size_t size);
  static Bitmap* FromFile(LPCWSTR filename, BOOL useEmbeddedColorManagement = FALSE);

  // A new bitmap holding the rectangle (inside this one); null when it is not.
  Bitmap* Clone(const Rect& rect, PixelFormat format) const;
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    return Clone(Rect(x, y, width, height), format);
  }
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  Status SetResolution(REAL dpiX, REAL dpiY);
  // A copy of the rectangle as 32bppARGB memory (BGRA bytes); UnlockBits writes it back
  // when it was locked for writing.
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);

 private:
  struct Lock {
    Rect rect;
    UINT flags = 0;
    std::vector<uint8_t> bgra;
  };
  std::unique_ptr<Lock> m_lock;
};

// Our own access: the width and height of the picture in the file (UTF-16 path), read from
// its header alone, as GDI+ answers them before any pixel is drawn; the size decoding the
// file gives, and its refusals of whatever the headers show (sizes 0 then). Damage inside
// the compressed pixels is found only by decoding: such a file still has a size here.
Status ReadImageFileSize(LPCWSTR filename, INT* width, INT* height);
// The same for a picture's bytes already in memory (a file read once, then judged and sent).
Status ReadImageSize(const void* data, size_t size, INT* width, INT* height);

}  // namespace Gdiplus
