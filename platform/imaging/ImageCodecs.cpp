#include "platform/imaging/ImageCodecs.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/imaging/HeaderSize.h"

namespace Gdiplus {
namespace codecs {

namespace {

// libvips keeps resolution in pixels a millimetre; its loaders give 1.0 when a file names
// none, which GDI+ reads as the screen's 96 dots per inch.
REAL DpiOf(double pixelsPerMm) {
  if (pixelsPerMm <= 1.0 + 1e-9) return 96.0f;
  return static_cast<REAL>(pixelsPerMm * 25.4);
}

struct Unref {
  void operator()(VipsImage* image) const {
    if (image) g_object_unref(image);
  }
};
using ImagePtr = std::unique_ptr<VipsImage, Unref>;

enum class Kind { Unknown, Jpeg, Png, Gif, Bmp };

Kind Sniff(const uint8_t* d, size_t n) {
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Kind::Jpeg;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::Png;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return Kind::Gif;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return Kind::Bmp;
  return Kind::Unknown;
}

// Any loaded picture as 8-bit sRGB with an alpha band.
ImagePtr ToSrgbRgba(VipsImage* in, bool* alpha) {
  ImagePtr image(in);
  g_object_ref(in);
  VipsInterpretation kind = vips_image_get_interpretation(image.get());
  if (kind != VIPS_INTERPRETATION_sRGB || image->BandFmt != VIPS_FORMAT_UCHAR) {
    VipsImage* out = nullptr;
    if (vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr)) return nullptr;
    image.reset(out);
  }
  if (image->BandFmt != VIPS_FORMAT_UCHAR) {
    VipsImage* out = nullptr;
    if (vips_cast_uchar(image.get(), &out, nullptr)) return nullptr;
    image.reset(out);
  }
  *alpha = image->Bands > 3;
  if (image->Bands == 3) {
    VipsImage* out = nullptr;
    if (vips_bandjoin_const1(image.get(), &out, 255.0, nullptr)) return nullptr;
    image.reset(out);
  } else if (image->Bands > 4) {
    VipsImage* out = nullptr;
    if (vips_extract_band(image.get(), &out, 0, "n", 4, nullptr)) return nullptr;
    image.reset(out);
  } else if (image->Bands < 3) {
    return nullptr;
  }
  return image;
}

// A shop picture's pixels take a few megabytes, and every job decodes, copies and encodes
// several of them. By default glibc maps each such buffer fresh and returns it to the kernel
// when freed, so every job faults its buffers in again page by page, which cost more than the
// decoding itself (three times the time of a plain libvips loop). Keeping buffers up to 32 MB
// (a 2800 x 2800 picture) in the heap, and up to 64 MB of freed heap before it is given back,
// lets the next picture reuse the pages.
void KeepPictureBuffersInHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

bool EnsureStarted() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    started = VIPS_INIT("merchora") == 0;
    if (!started) return;
    vips_cache_set_max(0);
    vips_cache_set_max_mem(0);
    vips_cache_set_max_files(0);
    vips_block_untrusted_set(TRUE);
    KeepPictureBuffersInHeap();
  });
  return started;
}

bool ToRgba(VipsImage* image, std::vector<uint8_t>* out) {
  size_t size = 0;
  void* memory = vips_image_write_to_memory(image, &size);
  if (!memory) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(memory);
  out->assign(bytes, bytes + size);
  g_free(memory);
  return size == static_cast<size_t>(image->Xsize) * image->Ysize * 4;
}

VipsImage* WrapRgba(const uint8_t* rgba, int width, int height) {
  VipsImage* image = vips_image_new_from_memory(rgba, static_cast<size_t>(width) * height * 4, width, height, 4,
                                                VIPS_FORMAT_UCHAR);
  if (image) image->Type = VIPS_INTERPRETATION_sRGB;
  return image;
}

namespace {

// A whole JPEG ends its last scan with the end-of-picture marker: entropy-coded data never
// holds 0xFF 0xD9 (its 0xFF bytes are stuffed), so the marker after the first scan's start
// is the end. A file cut short anywhere in its scans has none; libjpeg would decode it grey
// below the cut and call it a warning.
bool JpegHasEnd(const uint8_t* d, size_t n) {
  size_t at = 2;
  while (at + 4 <= n) {
    if (d[at] != 0xFF) return false;
    uint8_t marker = d[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    if (marker == 0xDA) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    at += 2 + (static_cast<size_t>(d[at + 2]) << 8 | d[at + 3]);
  }
  for (size_t i = at + 2; i + 1 < n; ++i)
    if (d[i] == 0xFF && d[i + 1] == 0xD9) return true;
  return false;
}

Status CheckPixelCount(int64_t width, int64_t height) {
  int64_t pixels = width * height;
  if (pixels <= 0 || pixels > kMaxPixels) return OutOfMemory;
  return Ok;
}

// The picture's loader for JPEG, PNG and GIF: it reads the header when it is built and the
// pixels only when they are asked for. Ok with the image, or the failure.
Status LoadHeader(Kind kind, const uint8_t* data, size_t size, ImagePtr* out) {
  VipsImage* loaded = nullptr;
  int failed = 1;
  switch (kind) {
    // A JPEG cut short would decode grey below the cut with a warning only: it is refused as
    // the damaged file it is, so it never goes up as an item's picture.
    case Kind::Jpeg:
      failed = vips_jpegload_buffer(const_cast<uint8_t*>(data), size, &loaded, "fail_on", VIPS_FAIL_ON_TRUNCATED,
                                    nullptr);
      break;
    case Kind::Png: failed = vips_pngload_buffer(const_cast<uint8_t*>(data), size, &loaded, nullptr); break;
    case Kind::Gif: failed = vips_gifload_buffer(const_cast<uint8_t*>(data), size, &loaded, nullptr); break;
    default: break;
  }
  if (failed || !loaded) {
    vips_error_clear();
    return UnknownImageFormat;
  }
  out->reset(loaded);
  return CheckPixelCount(loaded->Xsize, loaded->Ysize);
}

// The size of an ordinary JPEG or PNG from its header bytes; false leaves it to the loader.
bool ReadHeaderSize(Kind kind, const uint8_t* data, size_t size, int* width, int* height) {
  if (kind == Kind::Jpeg) return ReadJpegHeaderSize(data, size, width, height);
  if (kind == Kind::Png) return ReadPngHeaderSize(data, size, width, height);
  return false;
}

}  // namespace

Status Decode(const uint8_t* data, size_t size, Decoded* out) {
  if (!EnsureStarted()) return GdiplusNotInitialized;
  Kind kind = Sniff(data, size);
  if (kind == Kind::Unknown) return UnknownImageFormat;
  if (kind == Kind::Bmp) return DecodeBmp(data, size, out);
  ImagePtr header;
  if (Status status = LoadHeader(kind, data, size, &header); status != Ok) return status;
  if (kind == Kind::Jpeg && !JpegHasEnd(data, size)) return UnknownImageFormat;
  bool alpha = false;
  ImagePtr rgba = ToSrgbRgba(header.get(), &alpha);
  if (!rgba || !ToRgba(rgba.get(), &out->rgba)) {
    vips_error_clear();
    out->rgba.clear();
    return UnknownImageFormat;
  }
  out->width = rgba->Xsize;
  out->height = rgba->Ysize;
  out->dpiX = DpiOf(header->Xres);
  out->dpiY = DpiOf(header->Yres);
  out->alpha = alpha;
  return Ok;
}

bool ReadSizeFromHeader(const uint8_t* data, size_t size, int* width, int* height, Status* status) {
  *width = *height = 0;
  int w = 0, h = 0;
  if (!ReadHeaderSize(Sniff(data, size), data, size, &w, &h)) return false;
  *status = CheckPixelCount(w, h);
  if (*status == Ok) *width = w, *height = h;
  return true;
}

Status ReadSize(const uint8_t* data, size_t size, int* width, int* height) {
  *width = *height = 0;
  if (!EnsureStarted()) return GdiplusNotInitialized;
  Kind kind = Sniff(data, size);
  if (kind == Kind::Unknown) return UnknownImageFormat;
  if (kind == Kind::Bmp) {
    Decoded bmp;
    Status status = DecodeBmp(data, size, &bmp);
    if (status == Ok) *width = bmp.width, *height = bmp.height;
    return status;
  }
  if (Status status = Ok; ReadSizeFromHeader(data, size, width, height, &status)) return status;
  ImagePtr header;
  if (Status status = LoadHeader(kind, data, size, &header); status != Ok) return status;
  *width = header->Xsize;
  *height = header->Ysize;
  return Ok;
}

namespace {

// RGBA made RGB over black, as the JPEG encoder sees a 32bppARGB picture.
std::vector<uint8_t> OverBlack(const uint8_t* rgba, int width, int height) {
  size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba + i * 4;
    uint8_t* q = rgb.data() + i * 3;
    unsigned a = p[3];
    if (a == 255) {
      q[0] = p[0], q[1] = p[1], q[2] = p[2];
    } else {
      q[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
      q[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
      q[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
  }
  return rgb;
}

bool TakeBuffer(void* buffer, size_t length, int failed, std::string* out) {
  if (failed || !buffer) {
    vips_error_clear();
    return false;
  }
  out->assign(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return true;
}

void SetResolution(VipsImage* image, REAL dpiX, REAL dpiY) {
  image->Xres = dpiX / 25.4;
  image->Yres = dpiY / 25.4;
}

}  // namespace

bool EncodeJpeg(const uint8_t* rgba, int width, int height, REAL dpiX, REAL dpiY, int quality, std::string* out) {
  if (!EnsureStarted() || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb = OverBlack(rgba, width, height);
  ImagePtr image(vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR));
  if (!image) return false;
  image->Type = VIPS_INTERPRETATION_sRGB;
  SetResolution(image.get(), dpiX, dpiY);
  void* buffer = nullptr;
  size_t length = 0;
  int q = quality < 0 ? 75 : (quality > 100 ? 100 : quality);
  int failed = vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", q, nullptr);
  return TakeBuffer(buffer, length, failed, out);
}

bool EncodePng(const uint8_t* rgba, int width, int height, REAL dpiX, REAL dpiY, std::string* out) {
  if (!EnsureStarted() || width <= 0 || height <= 0) return false;
  ImagePtr image(WrapRgba(rgba, width, height));
  if (!image) return false;
  SetResolution(image.get(), dpiX, dpiY);
  void* buffer = nullptr;
  size_t length = 0;
  int failed = vips_pngsave_buffer(image.get(), &buffer, &length, nullptr);
  return TakeBuffer(buffer, length, failed, out);
}

bool EncodeGif(const std::vector<GifFrame>& frames, const std::vector<int>& delaysCs, int loopCount, std::string* out) {
  if (!EnsureStarted() || frames.empty()) return false;
  int width = frames[0].width, height = frames[0].height;
  if (width <= 0 || height <= 0) return false;
  // libvips writes a multi-page image: the frames one below the other.
  std::vector<uint8_t> pages;
  pages.reserve(static_cast<size_t>(width) * height * 4 * frames.size());
  for (const GifFrame& frame : frames) {
    if (frame.width != width || frame.height != height) return false;
    pages.insert(pages.end(), frame.rgba.begin(), frame.rgba.end());
  }
  ImagePtr image(WrapRgba(pages.data(), width, height * static_cast<int>(frames.size())));
  if (!image) return false;
  vips_image_set_int(image.get(), "page-height", height);
  std::vector<int> delaysMs(frames.size(), 0);
  for (size_t i = 0; i < frames.size() && i < delaysCs.size(); ++i) delaysMs[i] = delaysCs[i] * 10;
  vips_image_set_array_int(image.get(), "delay", delaysMs.data(), static_cast<int>(delaysMs.size()));
  // libvips counts plays: its loop n writes the NETSCAPE2.0 count n - 1, so the count GDI+
  // writes for a loop count n is libvips's n + 1 (0, forever, is the same in both).
  vips_image_set_int(image.get(), "loop", loopCount <= 0 ? 0 : loopCount + 1);
  void* buffer = nullptr;
  size_t length = 0;
  int failed = vips_gifsave_buffer(image.get(), &buffer, &length, nullptr);
  return TakeBuffer(buffer, length, failed, out);
}

std::string PathToUtf8(LPCWSTR path) {
  if (!path || !*path) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), n, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(n) - 1);
  return utf8;
}

// Read in the size the file has, so a picture costs one read (pictures are measured many
// times an item); a file that grows meanwhile is read on to its end or the cap. The file is
// opened without blocking (a named pipe would wait for a writer) and taken only when fstat
// says it is a regular file.
Status ReadFileBytes(LPCWSTR path, std::string* out, size_t head) {
  out->clear();
  std::string name = PathToUtf8(path);
  if (name.empty()) return FileNotFound;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileNotFound;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileNotFound;
  }
  size_t size = static_cast<size_t>(st.st_size);
  if (size > kMaxFileBytes) {
    ::close(fd);
    return OutOfMemory;
  }
  // One byte more than the cap shows a file that grew past it.
  size_t limit = head ? head : kMaxFileBytes + 1;
  out->resize(std::max<size_t>(std::min(size + 1, limit), 1));
  size_t have = 0;
  bool ok = true;
  while (have < limit) {
    if (have == out->size()) out->resize(std::min(limit, out->size() * 2));
    size_t asked = out->size() - have;
    ssize_t n = ::read(fd, &(*out)[have], asked);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    have += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < asked) break;  // a short read of a file is its end
  }
  ::close(fd);
  out->resize(have);
  if (!ok) return FileNotFound;
  if (head == 0 && have > kMaxFileBytes) {
    out->clear();
    return OutOfMemory;
  }
  return Ok;
}

bool WriteFileBytes(LPCWSTR path, const std::string& bytes) {
  std::string name = PathToUtf8(path);
  if (name.empty()) return false;
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace codecs
}  // namespace Gdiplus
