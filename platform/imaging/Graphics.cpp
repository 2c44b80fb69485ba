/*
 * Paints colours and pictures into the RGBA pixels of a target image. The FillRectangle and
 * DrawImage overloads reduce their arguments to one rectangle, which is scaled by the current
 * transform and rounded to whole pixels. Pictures go through Draw, which copies rows directly when
 * no resizing or mirroring is needed and otherwise builds a chain of libvips operations. Both
 * routes, and fills too, end in BlendRow, which clips to the surface and applies the compositing
 * mode; Clear alone writes pixels without it. The status set at construction stops Clear, fills
 * and Draw on an unusable target.
 */
#include "platform/imaging/Graphics.h"

#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/imaging/ImageCodecs.h"

namespace Gdiplus {

namespace {

// Gives back the one reference an ImagePtr holds, so each early return in Draw releases its image.
struct Unref {
  void operator()(VipsImage* image) const {
    if (image) g_object_unref(image);
  }
};
using ImagePtr = std::unique_ptr<VipsImage, Unref>;

// Replaces the held image by the result of a libvips operation; false when it failed.
template <typename Op>
bool Step(ImagePtr& image, Op op) {
  // A libvips operation returns nonzero on failure. The error text is then cleared so that it does
  // not pile up in the library's buffer and mix with later messages.
  VipsImage* out = nullptr;
  if (op(image.get(), &out) || !out) {
    vips_error_clear();
    return false;
  }
  // The old image can be released here because libvips makes the new one hold its own reference to
  // its input.
  image.reset(out);
  return true;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

Graphics::Graphics(Image* image) : m_target(image) {
  if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) m_status = InvalidParameter;
}

Status Graphics::Clear(const Color& color) {
  if (m_status != Ok) return m_status;
  // Pixels lie in memory as R, G, B, A, while Color packs its value with alpha on top, so the
  // channels are placed one by one.
  uint8_t px[4] = {color.GetR(), color.GetG(), color.GetB(), color.GetA()};
  uint8_t* p = m_target->Pixels();
  size_t count = static_cast<size_t>(m_target->m_width) * m_target->m_height;
  for (size_t i = 0; i < count; ++i) std::memcpy(p + i * 4, px, 4);
  // The flag may be lowered here because every pixel has just been replaced; drawing over a part
  // can only raise it.
  m_target->m_alpha = color.GetA() != 255;
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                       static_cast<REAL>(height));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (m_status != Ok) return m_status;
  if (!brush) return InvalidParameter;
  // Edges are rounded, not the width, so neighbours meet without a gap or overlap. At scale 0.5, x
  // = 1 with width 3 covers 1 to 2, and a rectangle starting at x = 4 begins at 2.
  int x0 = Round(x * m_scaleX), y0 = Round(y * m_scaleY);
  int x1 = Round((x + width) * m_scaleX), y1 = Round((y + height) * m_scaleY);
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, m_target->m_width), y1 = std::min(y1, m_target->m_height);
  if (x1 <= x0 || y1 <= y0) return Ok;
  Color c = brush->GetColor();
  // The colour row is built once, already clipped, and blended onto each line, so a brush with
  // partial alpha mixes with what is there.
  std::vector<uint8_t> row(static_cast<size_t>(x1 - x0) * 4);
  for (int i = 0; i < x1 - x0; ++i) row[i * 4] = c.GetR(), row[i * 4 + 1] = c.GetG(), row[i * 4 + 2] = c.GetB(), row[i * 4 + 3] = c.GetA();
  for (int yy = y0; yy < y1; ++yy) Blend(row.data(), x1 - x0, 1, x0, yy);
  return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return InvalidParameter;
  // Without a given size the picture keeps its physical size: 300 pixels at 300 dpi become 96 on a
  // 96 dpi target.
  REAL w = image->GetWidth() * m_target->m_dpiX / image->m_dpiX;
  REAL h = image->GetHeight() * m_target->m_dpiY / image->m_dpiY;
  return Draw(image, x, y, w, h, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()), false);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  if (!image) return InvalidParameter;
  return Draw(image, x, y, width, height, 0, 0, static_cast<REAL>(image->GetWidth()),
              static_cast<REAL>(image->GetHeight()), false);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit) {
  return DrawImage(image, RectF(dest.X, dest.Y, dest.Width, dest.Height), static_cast<REAL>(srcX),
                   static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight), unit);
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit unit) {
  if (!image || unit != UnitPixel) return InvalidParameter;
  return Draw(image, dest.X, dest.Y, dest.Width, dest.Height, srcX, srcY, srcWidth, srcHeight, false);
}

Status Graphics::DrawImage(Image* image, const Point* points, INT count, INT srcX, INT srcY, INT srcWidth,
                           INT srcHeight, Unit unit) {
  // The points are the upper left, upper right and lower left corners; the fourth follows from
  // them.
  if (!image || !points || count != 3 || unit != UnitPixel) return InvalidParameter;
  const Point &ul = points[0], &ur = points[1], &ll = points[2];
  if (ur.Y != ul.Y || ll.X != ul.X) return NotImplemented;  // slanted
  if (ll.Y < ul.Y) return NotImplemented;                    // upside down: not needed
  // An upper right corner lying left of the upper left one asks for a mirrored picture. With ul.X
  // = 100 and ur.X = 0, drawing starts at 0 with width 100 and mirror set, so Draw still gets a
  // positive width.
  bool mirror = ur.X < ul.X;
  REAL left = static_cast<REAL>(mirror ? ur.X : ul.X);
  REAL width = static_cast<REAL>(std::abs(ur.X - ul.X));
  return Draw(image, left, static_cast<REAL>(ul.Y), width, static_cast<REAL>(ll.Y - ul.Y), static_cast<REAL>(srcX),
              static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight), mirror);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy) {
  // Factors multiply until ResetTransform: two calls with 0.5 scale by 0.25. They act on
  // destination rectangles, never on source ones.
  m_scaleX *= sx;
  m_scaleY *= sy;
  return Ok;
}

Status Graphics::ResetTransform() {
  m_scaleX = m_scaleY = 1.0f;
  return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
  m_mode = mode;
  return Ok;
}

Status Graphics::Draw(Image* image, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx, REAL sy, REAL sw, REAL sh, bool mirror) {
  if (m_status != Ok) return m_status;
  if (image->GetWidth() == 0 || image->GetHeight() == 0) return InvalidParameter;
  int x0 = Round(dx * m_scaleX), y0 = Round(dy * m_scaleY);
  int x1 = Round((dx + dw) * m_scaleX), y1 = Round((dy + dh) * m_scaleY);
  int sx0 = std::max(0, Round(sx)), sy0 = std::max(0, Round(sy));
  int sx1 = std::min(image->m_width, Round(sx + sw)), sy1 = std::min(image->m_height, Round(sy + sh));
  // An empty destination or source is not an error; there is simply nothing to draw.
  if (x1 <= x0 || y1 <= y0 || sx1 <= sx0 || sy1 <= sy0) return Ok;
  int outW = x1 - x0, outH = y1 - y0, srcW = sx1 - sx0, srcH = sy1 - sy0;
  // The part of the destination on the surface: only that much is made.
  int visX0 = std::max(x0, 0), visY0 = std::max(y0, 0);
  int visX1 = std::min(x1, m_target->m_width), visY1 = std::min(y1, m_target->m_height);
  if (visX1 <= visX0 || visY1 <= visY0) return Ok;
  // At equal size the pixels need no resampling, so libvips is left out. Rows off the surface are
  // skipped here, and BlendRow cuts the columns.
  if (outW == srcW && outH == srcH && !mirror) {
    const uint8_t* p = image->Pixels() + (static_cast<size_t>(sy0) * image->m_width + sx0) * 4;
    for (int y = 0; y < srcH; ++y)
      if (y0 + y >= visY0 && y0 + y < visY1) BlendRow(p + static_cast<size_t>(y) * image->m_width * 4, srcW, x0, y0 + y, image->MayHaveAlpha());
    return Ok;
  }
  if (!codecs::EnsureStarted()) return GdiplusNotInitialized;
  ImagePtr pic(codecs::WrapRgba(image->Pixels(), image->m_width, image->m_height));
  if (!pic) return OutOfMemory;
  bool alpha = image->MayHaveAlpha();
  // Cropping comes before the resize, so pixels outside the source rectangle cannot bleed into the
  // scaled edges.
  bool ok = Step(pic, [&](VipsImage* in, VipsImage** out) { return vips_extract_area(in, out, sx0, sy0, srcW, srcH, nullptr); });
  if (ok && mirror) ok = Step(pic, [](VipsImage* in, VipsImage** out) { return vips_flip(in, out, VIPS_DIRECTION_HORIZONTAL, nullptr); });
  // Scaling works on premultiplied pixels, so transparent ones lend no colour to the edges.
  if (ok && alpha) ok = Step(pic, [](VipsImage* in, VipsImage** out) { return vips_premultiply(in, out, nullptr); });
  // Each axis has its own factor: 200 x 100 drawn as 50 x 50 uses 0.25 and 0.5.
  double hs = static_cast<double>(outW) / srcW, vs = static_cast<double>(outH) / srcH;
  if (ok) ok = Step(pic, [&](VipsImage* in, VipsImage** out) { return vips_resize(in, out, hs, "vscale", vs, nullptr); });
  if (ok && alpha) ok = Step(pic, [](VipsImage* in, VipsImage** out) { return vips_unpremultiply(in, out, nullptr); });
  // The premultiply steps leave floating-point bands, while the surface holds bytes.
  if (ok && pic->BandFmt != VIPS_FORMAT_UCHAR) ok = Step(pic, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); });
  // The resize may round one pixel short: the last row or column is repeated.
  if (ok && (pic->Xsize != outW || pic->Ysize != outH))
    ok = Step(pic, [&](VipsImage* in, VipsImage** out) { return vips_embed(in, out, 0, 0, outW, outH, "extend", VIPS_EXTEND_COPY, nullptr); });
  // Offsets count from the scaled picture's own corner: with x0 = -10 the visible part starts at
  // its column 10.
  if (ok) ok = Step(pic, [&](VipsImage* in, VipsImage** out) {
    return vips_extract_area(in, out, visX0 - x0, visY0 - y0, visX1 - visX0, visY1 - visY0, nullptr);
  });
  std::vector<uint8_t> rgba;
  // libvips puts off much of the pixel work until the result is read, so a failure may first show
  // here.
  if (!ok || !codecs::ToRgba(pic.get(), &rgba)) return OutOfMemory;
  int w = visX1 - visX0;
  for (int y = 0; y < visY1 - visY0; ++y) BlendRow(rgba.data() + static_cast<size_t>(y) * w * 4, w, visX0, visY0 + y, alpha);
  return Ok;
}

void Graphics::Blend(const uint8_t* rgba, int w, int h, int x, int y) {
  for (int row = 0; row < h; ++row) BlendRow(rgba + static_cast<size_t>(row) * w * 4, w, x, y + row, true);
}

void Graphics::BlendRow(const uint8_t* src, int w, int x, int y, bool alpha) {
  if (y < 0 || y >= m_target->m_height) return;
  // Source columns from..to land on the surface. For x = -3, w = 10 and a target 5 wide they are 3
  // to 8, filling columns 0 to 4.
  int from = std::max(0, -x), to = std::min(w, m_target->m_width - x);
  if (to <= from) return;
  uint8_t* dst = m_target->Pixels() + (static_cast<size_t>(y) * m_target->m_width + x) * 4;
  // Opaque sources and SourceCopy replace pixels outright. The target's alpha flag is raised only
  // if the source may be translucent.
  if (!alpha || m_mode == CompositingModeSourceCopy) {
    std::memcpy(dst + from * 4, src + from * 4, static_cast<size_t>(to - from) * 4);
    if (alpha) m_target->m_alpha = true;
    return;
  }
  for (int i = from; i < to; ++i) {
    const uint8_t* s = src + i * 4;
    uint8_t* d = dst + i * 4;
    unsigned sa = s[3];
    // Skipping zero alpha also keeps outA above zero for the division below.
    if (sa == 0) continue;
    if (sa == 255) {
      std::memcpy(d, s, 4);
      continue;
    }
    // SourceOver with straight alpha.
    unsigned da = d[3];
    // Value 200 at alpha 128 over an opaque 100 gives outA = 65025 and a channel of 150. An opaque
    // destination comes out with alpha 255 again, so the alpha flag needs no change.
    unsigned outA = sa * 255 + da * (255 - sa);  // scaled by 255
    for (int c = 0; c < 3; ++c) {
      unsigned v = (s[c] * sa * 255 + d[c] * da * (255 - sa) + outA / 2) / outA;
      d[c] = static_cast<uint8_t>(v);
    }
    d[3] = static_cast<uint8_t>((outA + 127) / 255);
  }
}

}  // namespace Gdiplus
