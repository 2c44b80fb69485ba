/*
 * Carries out GDI-style copying, stretching and control drawing with Qt's QPainter, on the painter
 * or image that GdiDcPainter and GdiDcImage return for a device context. BitBlt, StretchBlt and
 * StretchDIBits turn their source into a QImage and hand it to Copy, which either fills the target
 * or picks a composition mode and draws. Painter state is saved before drawing and restored
 * afterwards, so pens, hints and modes do not leak into later drawing. Stretch modes live in one
 * table behind a mutex, and the stretching calls read it to choose smoothing.
 */
#include "platform/ui/Drawing.h"

#include <QtGui/QPainter>

#include <mutex>
#include <unordered_map>

#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/Window.h"

namespace {

std::mutex g_modesMutex;
std::unordered_map<HDC, int> g_stretchModes;  // DCs never set stay BLACKONWHITE

// The destination's mode decides, not the source's; of the four modes, HALFTONE alone asks for
// interpolation.
bool Smooth(HDC dc) { return GetStretchBltMode(dc) == HALFTONE; }

// The raster operations of a copy that have a composition mode; the others are drawn by hand.
bool Compose(QPainter& p, DWORD rop) {
  switch (rop) {
    case SRCCOPY: p.setCompositionMode(QPainter::CompositionMode_Source); return true;
    case SRCPAINT: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); return true;
    case SRCAND: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); return true;
    case SRCINVERT: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); return true;
    case NOTSRCCOPY: p.setCompositionMode(QPainter::RasterOp_NotSource); return true;
    default: return false;
  }
}

// The operations that ignore the source.
bool Fill(QPainter& p, const QRect& r, DWORD rop) {
  // True tells Copy that the work is done and no image is needed, which is why these operations
  // also run with a null source context.
  switch (rop) {
    case BLACKNESS: p.fillRect(r, Qt::black); return true;
    case WHITENESS: p.fillRect(r, Qt::white); return true;
    case DSTINVERT:
      // NotDestination inverts what is already there, so the white only marks the area to cover.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(r, Qt::white);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      return true;
    default: return false;
  }
}

// Shared end of the copying calls. Negative widths or heights in either rectangle mean mirroring,
// so they must arrive here unnormalized.
BOOL Copy(HDC dest, const QRect& to, const QImage& source, const QRect& from, DWORD rop, bool smooth) {
  QPainter* p = GdiDcPainter(dest);
  if (!p) return FALSE;
  p->save();
  if (!Fill(*p, to, rop)) {
    if (!Compose(*p, rop)) p->setCompositionMode(QPainter::CompositionMode_Source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // A negative size mirrors, as StretchBlt does.
    QImage part = source.copy(from.normalized()).mirrored(from.width() < 0, from.height() < 0);
    // drawImage scales the part to the target's size. A mirror asked for on both sides cancels
    // out: source and target widths of -10 flip the part twice and leave it as it was.
    p->drawImage(to.normalized(), part.mirrored(to.width() < 0, to.height() < 0));
  }
  p->restore();
  return TRUE;
}

QRect Area(int x, int y, int cx, int cy) { return QRect(x, y, cx, cy); }

// The DIB's rows as a top-down image; null for a format not read here.
QImage DibImage(const void* bits, const BITMAPINFO* info) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (!bits || width <= 0 || height <= 0 || h.biCompression != BI_RGB) return QImage();
  int bpp = h.biBitCount;
  if (bpp != 8 && bpp != 24 && bpp != 32) return QImage();
  // DIB rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, so (120 + 31) /
  // 32 = 4 units, or 16 bytes for 15 bytes of pixels.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  QImage image(width, height, QImage::Format_RGB32);
  const auto* data = static_cast<const unsigned char*>(bits);
  // A biClrUsed of zero stands for the full 8-bit table of 256 entries.
  int colours = h.biClrUsed ? static_cast<int>(h.biClrUsed) : 256;
  for (int y = 0; y < height; ++y) {
    // With a positive biHeight the bottom row is stored first: in a 3-row DIB, output row 0 reads
    // stored row 2.
    const unsigned char* row = data + stride * static_cast<size_t>(h.biHeight > 0 ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bpp == 8) {
        // An index past the colour table takes its last entry, so the read stays within the
        // declared table.
        int i = std::min<int>(row[x], colours - 1);
        const RGBQUAD& q = info->bmiColors[i];
        out[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
      } else {
        const unsigned char* px = row + x * (bpp / 8);
        // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
        out[x] = qRgb(px[2], px[1], px[0]);
      }
    }
  }
  return image;
}

// The bottom and right lines are drawn last and so own the two corners they share with the top and
// left lines.
void DrawEdge3d(QPainter& p, const QRect& r, bool sunken) {
  QColor light(255, 255, 255), dark(160, 160, 160), darker(105, 105, 105);
  p.setPen(sunken ? dark : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(sunken ? light : darker);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// Joins three points given as fractions of the box, so the mark scales with it. The pen grows too:
// 2 pixels for a box 14 wide, 3 for one 21 wide. The pen and antialiasing stay changed for the
// caller to restore.
void DrawCheckMark(QPainter& p, const QRect& box, const QColor& colour) {
  QPen pen(colour, std::max(2, box.width() / 7));
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPointF a(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
  QPointF b(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
  QPointF c(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
  p.drawPolyline(QPolygonF({a, b, c}));
}

void DrawButtonFrame(QPainter& p, const QRect& r, UINT state) {
  bool inactive = state & DFCS_INACTIVE;
  if (state & DFCS_BUTTONPUSH) {
    p.fillRect(r, QColor(240, 240, 240));
    DrawEdge3d(p, r.adjusted(0, 0, -1, -1), state & (DFCS_PUSHED | DFCS_CHECKED));
    return;
  }
  // A check box (or radio) square as large as fits, centred.
  int side = std::min(r.width(), r.height()) - 1;
  QRect box(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
  QColor fill = (state & DFCS_PUSHED) || inactive ? QColor(240, 240, 240) : QColor(255, 255, 255);
  p.setRenderHint(QPainter::Antialiasing, (state & DFCS_BUTTONRADIO) != 0);
  p.setPen(QColor(112, 112, 112));
  p.setBrush(fill);
  if (state & DFCS_BUTTONRADIO)
    p.drawEllipse(box);
  else
    p.drawRect(box);
  if (!(state & DFCS_CHECKED)) return;
  QColor mark = inactive ? QColor(160, 160, 160) : QColor(0, 0, 0);
  if (state & DFCS_BUTTONRADIO) {
    p.setBrush(mark);
    p.setPen(Qt::NoPen);
    // The dot keeps the middle third: side 15 is inset by 5 all round, leaving 5.
    p.drawEllipse(box.adjusted(side / 3, side / 3, -side / 3, -side / 3));
  } else {
    DrawCheckMark(p, box, mark);
  }
}

void DrawCaptionClose(QPainter& p, const QRect& r, UINT state) {
  if (!(state & DFCS_FLAT)) {
    p.fillRect(r, QColor(240, 240, 240));
    DrawEdge3d(p, r.adjusted(0, 0, -1, -1), state & DFCS_PUSHED);
  }
  QColor colour = state & DFCS_INACTIVE ? QColor(160, 160, 160) : QColor(0, 0, 0);
  p.setPen(QPen(colour, 1.5));
  p.setRenderHint(QPainter::Antialiasing, true);
  // A quarter of the shorter side, but at least 3: an 18 by 18 button has inset 4 and a 10 by 10
  // cross.
  int inset = std::max(3, std::min(r.width(), r.height()) / 4);
  QRectF x = QRectF(r).adjusted(inset, inset, -inset, -inset);
  if (state & DFCS_PUSHED) x.translate(1, 1);
  p.drawLine(x.topLeft(), x.bottomRight());
  p.drawLine(x.topRight(), x.bottomLeft());
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);  // a new bitmap's bits are black, as on Windows
  return GdiBitmapFromImage(image);
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  QImage* source = src ? GdiDcImage(src) : nullptr;
  // A source handle without an image fails, while a null source goes on with a 1 by 1 placeholder,
  // meant for the operations in Fill that read no source.
  if (src && !source) return FALSE;
  // Copying from the context itself must read what was there before the copy.
  QImage from = source ? source->copy() : QImage(1, 1, QImage::Format_RGB32);
  // Both areas have the same size, so nothing is scaled and smoothing stays off.
  return Copy(dest, Area(x, y, cx, cy), from, Area(x1, y1, cx, cy), rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  QImage* source = src ? GdiDcImage(src) : nullptr;
  if (src && !source) return FALSE;
  QImage from = source ? source->copy() : QImage(1, 1, QImage::Format_RGB32);
  return Copy(dest, Area(x, y, cx, cy), from, Area(x1, y1, cx1, cy1), rop, Smooth(dest));
}

int SetStretchBltMode(HDC dc, int mode) {
  // Zero reports failure; it is not a mode, as the accepted ones run from 1 to 4.
  if (!GdiDcImage(dc) || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  std::lock_guard<std::mutex> lock(g_modesMutex);
  int& slot = g_stretchModes[dc];
  // The lookup creates a missing entry as 0, which is reported as the default BLACKONWHITE.
  int old = slot ? slot : BLACKONWHITE;
  slot = mode;
  return old;
}

// Takes g_modesMutex itself, and that mutex is not recursive, so it must not be called with the
// lock held.
int GetStretchBltMode(HDC dc) {
  std::lock_guard<std::mutex> lock(g_modesMutex);
  auto it = g_stretchModes.find(dc);
  return it == g_stretchModes.end() ? BLACKONWHITE : it->second;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  if (!info) return 0;
  QImage image = DibImage(bits, info);
  if (image.isNull()) return 0;
  // Source coordinates count from the bottom-left corner for a bottom-up DIB.
  int top = info->bmiHeader.biHeight > 0 ? image.height() - ySrc - srcHeight : ySrc;
  // DibImage has already turned the rows top-down, hence the converted top: with 10 rows, ySrc 2
  // and srcHeight 3, a bottom-up DIB is read from row 10 - 2 - 3 = 5.
  BOOL ok = Copy(dc, Area(xDest, yDest, destWidth, destHeight), image, Area(xSrc, top, srcWidth, srcHeight), rop,
                 Smooth(dc));
  return ok ? std::abs(srcHeight) : 0;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  QPainter* p = GdiDcPainter(dc);
  if (!p || !rect) return FALSE;
  QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  if (r.isEmpty()) return FALSE;
  p->save();
  bool drawn = true;
  switch (type) {
    case DFC_BUTTON: DrawButtonFrame(*p, r, state); break;
    case DFC_CAPTION: DrawCaptionClose(*p, r, state); break;
    default: drawn = false; break;
  }
  // Undoes the pens, brushes and hints the helpers leave set, also when the type was not drawn.
  p->restore();
  return drawn;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  QImage* image = GdiDcImage(dc);
  QPainter* p = GdiDcPainter(dc);
  if (!image || !p || !rect) return FALSE;
  p->save();
  // XOR with white flips the colour bits, so a second call on the same rectangle restores the
  // pixels.
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setPen(Qt::NoPen);
  // Every other pixel of the outline, inverted.
  int right = rect->right - 1, bottom = rect->bottom - 1;
  for (int x = rect->left; x <= right; x += 2) {
    p->fillRect(x, rect->top, 1, 1, Qt::white);
    // In a rectangle one pixel high both rows coincide, and inverting twice would erase the dots.
    if (bottom != rect->top) p->fillRect(x, bottom, 1, 1, Qt::white);
  }
  // Starts two below the top and stops before the bottom, because the first loop has drawn the
  // corners already.
  for (int y = rect->top + 2; y < bottom; y += 2) {
    p->fillRect(rect->left, y, 1, 1, Qt::white);
    if (right != rect->left) p->fillRect(right, y, 1, 1, Qt::white);
  }
  p->restore();
  return TRUE;
}

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // 25.4 millimetres per 96 pixels, in whole numbers: 1920 pixels give 1920 * 254 / 960 = 508.
    case HORZSIZE: return GetSystemMetrics(SM_CXSCREEN) * 254 / 960;  // millimetres at 96 dpi
    case VERTSIZE: return GetSystemMetrics(SM_CYSCREEN) * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    // Windows' own answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP;
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, PVOID param, UINT) {
  if (!param) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(param) = UiWorkArea();
      return TRUE;
    case SPI_GETICONTITLELOGFONT:
      // The caller's buffer must hold a whole LOGFONT; a zero from GetObject becomes FALSE.
      return GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONT), param) != 0;
    default: return FALSE;
  }
}
