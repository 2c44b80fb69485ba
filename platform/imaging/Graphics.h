// Graphics: drawing onto a Bitmap (clearing, filling, pictures at their natural size,
// stretched, from a source rectangle, into a left-right mirror parallelogram, under a scale
// transform; text laid out in a rectangle), with SourceOver blending. Brushes, fonts and
// string formats are the small objects the drawing takes.
#pragma once

#include <string>

#include "platform/imaging/Bitmap.h"

namespace Gdiplus {

class Brush {
 public:
  virtual ~Brush() = default;
  virtual Color GetColor() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : m_color(color) {}
  Color GetColor() const override { return m_color; }
  void SetColor(const Color& color) { m_color = color; }

 private:
  Color m_color;
};

// A font by family name and em size. Families come from fontconfig, which also supplies the
// glyphs a family lacks (Chinese from the CJK fonts).
class Font {
 public:
  Font(LPCWSTR familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Status GetLastStatus() const { return m_status; }
  // The size in pixels at 96 dots per inch.
  REAL GetPixelSize() const { return m_pixels; }
  INT GetStyle() const { return m_style; }
  // The family in UTF-8.
  const std::string& GetFamily() const { return m_family; }

 private:
  std::string m_family;
  REAL m_pixels = 0;
  INT m_style = FontStyleRegular;
  Status m_status = Ok;
};

class StringFormat {
 public:
  explicit StringFormat(INT flags = 0) : m_flags(flags) {}
  Status SetAlignment(StringAlignment align) {
    m_align = align;
    return Ok;
  }
  Status SetLineAlignment(StringAlignment align) {
    m_lineAlign = align;
    return Ok;
  }
  StringAlignment GetAlignment() const { return m_align; }
  StringAlignment GetLineAlignment() const { return m_lineAlign; }
  INT GetFormatFlags() const { return m_flags; }

 private:
  INT m_flags;
  StringAlignment m_align = StringAlignmentNear;
  StringAlignment m_lineAlign = StringAlignmentNear;
};

class Graphics {
 public:
  explicit Graphics(Image* image);
  static Graphics* FromImage(Image* image) { return new Graphics(image); }
  Status GetLastStatus() const { return m_status; }

  Status Clear(const Color& color);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& rect) {
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
  }

  // At the natural size: the picture's pixels times the ratio of this surface's resolution
  // to the picture's.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  // Stretched into the rectangle.
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  Status DrawImage(Image* image, const RectF& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  // A source rectangle (pixels) into a destination rectangle.
  Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit);
  Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit);
  // A source rectangle into the parallelogram of the destination's upper-left, upper-right
  // and lower-left corners. Parallelograms with their sides on the axes (mirror images
  // included) are drawn; a slanted one gives NotImplemented.
  Status DrawImage(Image* image, const Point* points, INT count, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                   Unit srcUnit);

  Status ScaleTransform(REAL sx, REAL sy);
  Status ResetTransform();
  Status SetCompositingMode(CompositingMode mode);

  // Text laid out in the rectangle (wrapped at its width, aligned by the format, cut at its
  // edges); the rectangle's height 0 means no limit below.
  Status DrawString(LPCWSTR text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  // The bounding box of the text laid out as DrawString would lay it in the rectangle.
  Status MeasureString(LPCWSTR text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* boundingBox) const;

 private:
  // Draws the source rectangle of the picture into the destination (after the transform),
  // flipped left to right when asked.
  Status Draw(Image* image, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx, REAL sy, REAL sw, REAL sh, bool mirror);
  // Lays straight-alpha RGBA pixels of w x h over the target at (x, y), clipped; rows of
  // pictures without transparency are copied.
  void Blend(const uint8_t* rgba, int w, int h, int x, int y);
  void BlendRow(const uint8_t* src, int w, int x, int y, bool alpha);

  Image* m_target;
  Status m_status = Ok;
  REAL m_scaleX = 1.0f;
  REAL m_scaleY = 1.0f;
  CompositingMode m_mode = CompositingModeSourceOver;
};

}  // namespace Gdiplus
