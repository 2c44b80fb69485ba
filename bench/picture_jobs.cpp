// Figure of the picture jobs: 200 shop-sized JPEGs padded to a square and then watermarked,
// file to file, through CImageHelper against a bare libvips loop doing the same two steps
// (white square canvas, JPEG quality 100; the mark laid over at its size from the corner) in
// the same run. Target: ratio (bare / ours) at least 0.5.

#include <vips/vips.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchQuick.h"
#include "platform/imaging/GdiplusTypes.h"
#include "pictures/ImageHelper.h"

namespace fs = std::filesystem;

namespace {

// Reads the steady clock, so a change of the system time during a run cannot distort a figure.
double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A shop photo stand-in: a gradient with some detail, so JPEG has work to do.
void WritePhoto(const std::string& path, int w, int h, int seed) {
  // vips_xyz gives each pixel its own x and y as two bands. Scaled by 255 / size they become a
  // horizontal and a vertical ramp, and their sum is the third band. The seed shifts the
  // horizontal ramp by 0 to 63. With w = 800 and seed 63, column 799 comes to about 254.7 + 63 =
  // 317.7, which the cast to uchar clips to 255.
  VipsImage *x = nullptr, *y = nullptr, *r = nullptr, *g = nullptr, *b = nullptr, *rgb = nullptr, *out = nullptr;
  vips_xyz(&x, w, h, nullptr);
  vips_extract_band(x, &r, 0, nullptr);
  vips_extract_band(x, &g, 1, nullptr);
  double sx = 255.0 / w, sy = 255.0 / h, off = seed % 64;
  vips_linear1(r, &y, sx, off, nullptr);
  VipsImage* gy = nullptr;
  vips_linear1(g, &gy, sy, 0, nullptr);
  VipsImage* mix = nullptr;
  vips_add(y, gy, &mix, nullptr);
  VipsImage* bands[3] = {y, gy, mix};
  vips_bandjoin(bands, &rgb, 3, nullptr);
  vips_cast_uchar(rgb, &out, nullptr);
  // The bands come from coordinates and arithmetic, so they have to be labelled as colour before
  // the save.
  out->Type = VIPS_INTERPRETATION_sRGB;
  vips_jpegsave(out, path.c_str(), "Q", 90, nullptr);
  for (VipsImage* i : {x, y, r, g, b, rgb, out, gy, mix})
    if (i) g_object_unref(i);
}

// The black canvas is all zeros, so a * 0 + b leaves b in every pixel: a uniform red with alpha
// 160 of 255, about 63 % opaque. PNG is used because it keeps the alpha band that BareMark blends
// with.
void WriteMark(const std::string& path) {
  VipsImage *plain = nullptr, *out = nullptr;
  vips_black(&plain, 200, 100, "bands", 4, nullptr);
  double a[4] = {1, 1, 1, 1}, b[4] = {220, 30, 30, 160};
  vips_linear(plain, &out, a, b, 4, "uchar", TRUE, nullptr);
  out->Type = VIPS_INTERPRETATION_sRGB;
  vips_pngsave(out, path.c_str(), nullptr);
  g_object_unref(plain);
  g_object_unref(out);
}

// The longer side sets the canvas: an 800 x 600 photo becomes 800 x 800 with 100 white rows above
// and below. libvips works on demand, so most of the decoding and padding happens inside the save.
// Returns false if the open, the padding or the save fails.
bool BarePad(const std::string& in, const std::string& out) {
  VipsImage* src = vips_image_new_from_file(in.c_str(), nullptr);
  if (!src) return false;
  int side = std::max(src->Xsize, src->Ysize);
  double white[3] = {255, 255, 255};
  VipsImage* sq = nullptr;
  VipsArrayDouble* bg = vips_array_double_new(white, 3);
  int failed = vips_gravity(src, &sq, VIPS_COMPASS_DIRECTION_CENTRE, side, side, "background", bg, nullptr);
  if (!failed) failed = vips_jpegsave(sq, out.c_str(), "Q", 100, nullptr);
  vips_area_unref(VIPS_AREA(bg));
  if (sq) g_object_unref(sq);
  g_object_unref(src);
  return !failed;
}

// The mark stays the caller's and is not released here, so one image serves the whole loop. The
// composite carries an alpha band, which JPEG cannot store; flattening removes it before the save.
bool BareMark(const std::string& in, VipsImage* mark, const std::string& out) {
  VipsImage* src = vips_image_new_from_file(in.c_str(), nullptr);
  if (!src) return false;
  VipsImage *over = nullptr, *flat = nullptr;
  int failed = vips_composite2(src, mark, &over, VIPS_BLEND_MODE_OVER, "x", 0, "y", 0, nullptr);
  if (!failed) failed = vips_flatten(over, &flat, nullptr);
  if (!failed) failed = vips_jpegsave(flat, out.c_str(), "Q", 100, nullptr);
  for (VipsImage* i : {over, flat})
    if (i) g_object_unref(i);
  g_object_unref(src);
  return !failed;
}

}  // namespace

int main() {
  // libvips starts once, as the program starts it, before the bare loop's first picture.
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
  fs::path dir = fs::temp_directory_path() / ("bench_picture_jobs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int kCount = BenchSize(200, 5);
  std::vector<std::string> photos;
  for (int i = 0; i < kCount; ++i) {
    std::string p = (dir / ("photo" + std::to_string(i) + ".jpg")).string();
    // Heights run 600, 650, 700, 750, 800 and repeat, so every fifth photo is already square and
    // gets no border.
    WritePhoto(p, 800, 600 + (i % 5) * 50, i);
    photos.push_back(p);
  }
  std::string mark = (dir / "mark.png").string();
  WriteMark(mark);
  std::string padded = (dir / "padded.jpg").string(), out = (dir / "out.jpg").string();

  auto start = std::chrono::steady_clock::now();
  int ok = 0;
  // The && skips the watermark when padding fails, so ok counts photos that passed both steps.
  // Each photo overwrites padded.jpg and out.jpg.
  for (const std::string& p : photos)
    ok += g_imageHelper.PadImageToSquareFile(p.c_str(), padded.c_str()) &&
          g_imageHelper.ComposeWatermarkFile(padded.c_str(), FALSE, mark.c_str(), FALSE, out.c_str());
  double ours = Seconds(start);

  // The mark is opened before the clock restarts, so opening it is not part of the bare time.
  VipsImage* markImage = vips_image_new_from_file(mark.c_str(), nullptr);
  start = std::chrono::steady_clock::now();
  int bareOk = 0;
  for (const std::string& p : photos) bareOk += BarePad(p, padded) && BareMark(padded, markImage, out);
  double bare = Seconds(start);
  g_object_unref(markImage);
  fs::remove_all(dir);

  std::printf("pad to square then watermark, %d JPEGs (%d/%d done): ours %.2f s, bare libvips %.2f s, ratio %.2f\n",
              kCount, ok, bareOk, ours, bare, bare / ours);
  // Only failed pictures make the exit code 1; a ratio below the target does not.
  return ok == kCount && bareOk == kCount ? 0 : 1;
}
