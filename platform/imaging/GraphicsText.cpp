// Text on pictures: layouts measured with Pango and drawn through libvips's Pango text, both
// with the same font description, width, wrapping and alignment, so what is measured is what
// is drawn. fontconfig picks the family's font and the fallbacks for glyphs it lacks.
#include <pango/pangoft2.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/imaging/Graphics.h"
#include "platform/imaging/ImageCodecs.h"

namespace Gdiplus {

namespace {

// A negative length takes the text up to its terminator; otherwise exactly that many UTF-16 units
// are read. A null pointer gives an empty string, which the callers treat as nothing to lay out
// or, for a family name, as an invalid font.
std::string Utf8Of(LPCWSTR text, INT length) {
  if (!text) return std::string();
  std::u16string units = length < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(length));
  units.push_back(u'\0');
  return codecs::PathToUtf8(units.c_str());
}

// The description goes through its string form because vips_text takes the font as a string;
// LogicalExtent parses the same string, so both sides work from one description.
std::string FontDescription(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.GetFamily().c_str());
  // An absolute size is in device units, so no resolution setting rescales it. Pango counts in
  // 1/PANGO_SCALE (1/1024) of a pixel: 16 pixels become 16384.
  pango_font_description_set_absolute_size(d, font.GetPixelSize() * PANGO_SCALE);
  if (font.GetStyle() & FontStyleBold) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
  if (font.GetStyle() & FontStyleItalic) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
  char* s = pango_font_description_to_string(d);
  std::string out = s;
  g_free(s);
  pango_font_description_free(d);
  return out;
}

PangoAlignment PangoAlign(const StringFormat* format) {
  if (!format) return PANGO_ALIGN_LEFT;
  switch (format->GetAlignment()) {
    case StringAlignmentCenter: return PANGO_ALIGN_CENTER;
    case StringAlignmentFar: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

// The logical extent of the laid-out text (pixels, relative to the layout box).
PangoRectangle LogicalExtent(const std::string& utf8, const Font& font, REAL width, const StringFormat* format) {
  // One font map for the process; Pango objects are not shared between threads, so the
  // measuring is one at a time.
  static std::mutex lock;
  // Created by the first call and kept afterwards. Both the creation and each use happen under the
  // lock, so the guard must stay above the null check.
  static PangoFontMap* map = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!map) map = pango_ft2_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* d = pango_font_description_from_string(FontDescription(font).c_str());
  pango_layout_set_font_description(layout, d);
  // Without a width the layout breaks lines just where the text itself does.
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words, and inside a word when it is wider than a line by itself. DrawString
    // must pass vips_text the matching wrap mode, or the measured height would belong to different
    // lines.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, PangoAlign(format));
  pango_layout_set_text(layout, utf8.c_str(), -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  pango_font_description_free(d);
  g_object_unref(layout);
  g_object_unref(context);
  return logical;
}

}  // namespace

// Converts the size to pixels at 96 dots per inch: 12 points give 12 * 96 / 72 = 16. Failure is
// reported through the status, which MeasureString and DrawString check before using the font.
Font::Font(LPCWSTR familyName, REAL emSize, INT style, Unit unit) : m_style(style) {
  m_family = Utf8Of(familyName, -1);
  switch (unit) {
    case UnitPixel:
    case UnitWorld:
    case UnitDisplay: m_pixels = emSize; break;
    case UnitPoint: m_pixels = emSize * 96.0f / 72.0f; break;
    case UnitInch: m_pixels = emSize * 96.0f; break;
    case UnitDocument: m_pixels = emSize * 96.0f / 300.0f; break;
    case UnitMillimeter: m_pixels = emSize * 96.0f / 25.4f; break;
  }
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones; a unit outside the switch leaves 0 and is refused too.
  if (m_family.empty() || !(m_pixels > 0)) m_status = InvalidParameter;
}

Status Graphics::MeasureString(LPCWSTR text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* box) const {
  if (!text || !font || !box || font->GetLastStatus() != Ok) return InvalidParameter;
  std::string utf8 = Utf8Of(text, length);
  if (utf8.empty()) {
    *box = RectF(layout.X, layout.Y, 0, 0);
    return Ok;
  }
  PangoRectangle logical = LogicalExtent(utf8, *font, layout.Width, format);
  REAL height = static_cast<REAL>(logical.height);
  // Text running past the bottom is reported as tall as the rectangle, since drawing cuts it
  // there: 300 pixels of text in a height of 200 measure 200.
  if (layout.Height > 0 && height > layout.Height) height = layout.Height;
  *box = RectF(layout.X + logical.x, layout.Y, static_cast<REAL>(logical.width), height);
  return Ok;
}

// Lays the text out once to learn its height, has vips_text render a coverage mask, then tints the
// mask with the brush colour and blends it row by row.
Status Graphics::DrawString(LPCWSTR text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (m_status != Ok) return m_status;
  if (!text || !font || !brush || font->GetLastStatus() != Ok) return InvalidParameter;
  std::string utf8 = Utf8Of(text, length);
  if (utf8.empty()) return Ok;
  if (!codecs::EnsureStarted()) return GdiplusNotInitialized;
  PangoRectangle logical = LogicalExtent(utf8, *font, layout.Width, format);
  // libvips's text takes markup: the text goes in escaped, drawn as it is.
  char* markup = g_markup_escape_text(utf8.c_str(), -1);
  std::string desc = FontDescription(*font);
  VipsImage* mask = nullptr;
  int failed;
  VipsAlign align = format && format->GetAlignment() == StringAlignmentCenter ? VIPS_ALIGN_CENTRE
                    : format && format->GetAlignment() == StringAlignmentFar  ? VIPS_ALIGN_HIGH
                                                                              : VIPS_ALIGN_LOW;
  if (layout.Width > 0)
    failed = vips_text(&mask, markup, "font", desc.c_str(), "width", static_cast<int>(layout.Width), "align", align,
                       "wrap", VIPS_TEXT_WRAP_WORD_CHAR, nullptr);
  else
    failed = vips_text(&mask, markup, "font", desc.c_str(), "align", align, nullptr);
  g_free(markup);
  if (failed || !mask) {
    vips_error_clear();
    return GenericError;
  }
  // The mask covers the inked area; these offsets place it relative to the layout's origin. They
  // stay 0 if the image carries none.
  int inkX = 0, inkY = 0;
  vips_image_get_int(mask, "xoffset", &inkX);
  vips_image_get_int(mask, "yoffset", &inkY);
  size_t size = 0;
  void* bytes = vips_image_write_to_memory(mask, &size);
  int mw = mask->Xsize, mh = mask->Ysize;
  g_object_unref(mask);
  // One byte of coverage per pixel is what the loop below indexes, so another size is refused.
  if (!bytes || size != static_cast<size_t>(mw) * mh) {
    g_free(bytes);
    vips_error_clear();
    return GenericError;
  }
  // Lines sit in the rectangle by the format's line alignment.
  REAL top = layout.Y;
  if (format && layout.Height > 0) {
    // With a height of 100 and text 40 high, centring moves the top down by 30 and far alignment
    // by 60. Taller text gives a negative shift and starts above the rectangle, where the clip
    // below cuts it.
    if (format->GetLineAlignment() == StringAlignmentCenter) top += (layout.Height - logical.height) / 2;
    if (format->GetLineAlignment() == StringAlignmentFar) top += layout.Height - logical.height;
  }
  int originX = static_cast<int>(std::lround(layout.X * m_scaleX)) + inkX;
  int originY = static_cast<int>(std::lround(top * m_scaleY)) + inkY;
  // The text is cut at the rectangle's edges.
  int clipX0 = static_cast<int>(std::lround(layout.X * m_scaleX));
  int clipY0 = static_cast<int>(std::lround(layout.Y * m_scaleY));
  int clipX1 = layout.Width > 0 ? static_cast<int>(std::lround((layout.X + layout.Width) * m_scaleX)) : m_target->m_width;
  int clipY1 = layout.Height > 0 ? static_cast<int>(std::lround((layout.Y + layout.Height) * m_scaleY)) : m_target->m_height;
  Color c = brush->GetColor();
  const uint8_t* cover = static_cast<const uint8_t*>(bytes);
  std::vector<uint8_t> row(static_cast<size_t>(mw) * 4);
  for (int y = 0; y < mh; ++y) {
    int ty = originY + y;
    if (ty < clipY0 || ty >= clipY1) continue;
    for (int x = 0; x < mw; ++x) {
      int tx = originX + x;
      // Coverage scaled by the brush's alpha: 128 under an alpha of 128 gives 64. Pixels outside
      // the clip get alpha 0, so the row keeps its full width and its start at originX.
      uint8_t a = (tx < clipX0 || tx >= clipX1) ? 0 : static_cast<uint8_t>(cover[static_cast<size_t>(y) * mw + x] * c.GetA() / 255);
      row[x * 4] = c.GetR(), row[x * 4 + 1] = c.GetG(), row[x * 4 + 2] = c.GetB(), row[x * 4 + 3] = a;
    }
    BlendRow(row.data(), mw, originX, ty, true);
  }
  g_free(bytes);
  return Ok;
}

}  // namespace Gdiplus
