/*
 * Draws the four quality icons in memory, side by side in one strip, and registers the strip as
 * bitmap IDB_REPORT_QUALITY. RegisterQualityIcons does this on its first call; later calls change
 * nothing.
 */
#include "itemlists/QualityIcons.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "itemlists/ItemListMessages.h"
#include "platform/ui/Gdi.h"

namespace {

constexpr int kSize = 16;
constexpr int kIcons = 4;
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kInk = RGB(40, 40, 40);

// Mouth rows per icon, by column 4..11: a smile bends down at the ends, a frown up.
int MouthRow(int icon, int x) {
  int edge = x <= 5 || x >= 10;
  switch (icon) {
    case 0: return edge ? 10 : 11;
    case 2: return edge ? 11 : 10;
    default: return 10;
  }
}

void DrawFace(std::vector<COLORREF>& pixels, int icon, COLORREF fill) {
  int left = icon * kSize;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distances are doubled to measure from pixel centres in whole numbers: x = 0 gives -15, x =
      // 15 gives 15. The limits 13 and 15 are thus radii of 6.5 and 7.5 pixels, for the fill and
      // its ink rim.
      int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
      int d2 = dx * dx + dy * dy;
      COLORREF c = kMask;
      if (d2 <= 13 * 13) c = fill;
      else if (d2 <= 15 * 15) c = kInk;
      bool eye = (y == 5 || y == 6) && (x == 5 || x == 10);
      bool mouth = x >= 4 && x <= 11 && y == MouthRow(icon, x) && icon != 3;
      bool line = icon == 3 && y == 10 && x >= 5 && x <= 10;
      if (d2 <= 13 * 13 && (eye || mouth || line)) c = kInk;
      // A strip row is 64 pixels wide: icon 2, x = 3, y = 1 lands at 64 + 32 + 3 = 99.
      pixels[static_cast<size_t>(y * kSize * kIcons + left + x)] = c;
    }
  }
}

}  // namespace

void RegisterQualityIcons() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<COLORREF> pixels(static_cast<size_t>(kSize * kSize * kIcons), kMask);
    const COLORREF fills[kIcons] = {RGB(60, 180, 75), RGB(70, 130, 220), RGB(245, 150, 40), RGB(170, 170, 170)};
    for (int i = 0; i < kIcons; ++i) DrawFace(pixels, i, fills[i]);
    AfxRegisterBitmapPixels(IDB_REPORT_QUALITY, kSize * kIcons, kSize, pixels.data());
  });
}
