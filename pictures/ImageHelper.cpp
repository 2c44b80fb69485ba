#include "pictures/ImageHelper.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"

using namespace Gdiplus;

CImageHelper g_imageHelper;

namespace {

const Color kWhite(255, 255, 255);

CStringW Wide(LPCSTR path) { return ToWideString(CString(path ? path : "")); }

bool IsEmpty(LPCSTR path) { return !path || !*path; }

// A canvas of w x h laid white.
std::unique_ptr<Bitmap> WhiteCanvas(int w, int h) {
  auto canvas = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
  Graphics(canvas.get()).Clear(kWhite);
  return canvas;
}

bool Empty(const Image& image) { return image.GetWidth() == 0 || image.GetHeight() == 0; }

// Saves over a file that is also the source.
bool SaveReplacing(Image* image, LPCSTR path, LONG quality) {
  return RewritePictureFile(path, [&](LPCSTR temp) {
           return SaveImageAsJpeg(image, Wide(temp).GetString(), quality) ? 1 : 0;
         }) == 1;
}

// The picture unscaled at (x, y) on a white w x h canvas.
std::unique_ptr<Bitmap> PadOnto(Bitmap* picture, int w, int h, int x, int y) {
  auto canvas = WhiteCanvas(w, h);
  Graphics(canvas.get()).DrawImage(picture, x, y, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()));
  return canvas;
}

// A rewritten picture as a PNG when asked, else as a JPEG of the best quality.
bool SaveAsPngOrJpeg(Image* image, LPCSTR output, bool png) {
  return png ? SaveImageAsPng(image, Wide(output).GetString()) : SaveBitmapAsJpegFile(image, output);
}

// The padding of the two file jobs: k = min(W / w, H / h) (1 on these canvases), centred
// across the shorter direction.
int PadIntoFile(LPCSTR source, LPCSTR output, bool square, bool png) {
  std::unique_ptr<Bitmap> picture(LoadImageFile(source));
  if (!picture || Empty(*picture)) return 0;
  int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  int W, H;
  if (square) {
    W = H = std::max(w, h);
  } else if (4LL * w > 3LL * h) {
    W = w, H = (4 * w) / 3;
  } else {
    H = h, W = (3 * h) / 4;
  }
  REAL sx = static_cast<REAL>(W) / w, sy = static_cast<REAL>(H) / h;
  REAL k = std::min(sx, sy);
  int dw = static_cast<int>(w * k), dh = static_cast<int>(h * k);
  auto canvas = WhiteCanvas(W, H);
  Graphics g(canvas.get());
  if (sx > sy)
    g.DrawImage(picture.get(), (W - dw) / 2, 0, dw, dh);
  else
    g.DrawImage(picture.get(), 0, (H - dh) / 2, dw, dh);
  return SaveAsPngOrJpeg(canvas.get(), output, png) ? 1 : 0;
}

// The source drawn over the whole canvas, mirrored left to right when asked.
void DrawSource(Graphics& g, Bitmap* source, BOOL mirror) {
  int w = static_cast<int>(source->GetWidth()), h = static_cast<int>(source->GetHeight());
  if (mirror) {
    Point corners[3] = {Point(w, 0), Point(0, 0), Point(w, h)};
    g.DrawImage(source, corners, 3, 0, 0, w, h, UnitPixel);
  } else {
    g.DrawImage(source, 0, 0, w, h);
  }
}

EncoderParameters SaveFlag(LONG* value) {
  EncoderParameters params{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, value}}};
  return params;
}

}  // namespace

CImageHelper::CImageHelper() { GdiplusStartup(&m_token, &m_input, nullptr); }

CImageHelper::~CImageHelper() { GdiplusShutdown(m_token); }

int RewritePictureFile(LPCSTR path, const std::function<int(LPCSTR output)>& job) {
  CString temp;
  temp.Format("%s.%lx.tmp", path, static_cast<unsigned long>(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0xFFFFFF));
  int result = job(temp);
  if (result > 0 && !MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING)) result = 0;
  if (result <= 0) DeleteFile(temp);
  return result;
}

int RewriteOpenedPicture(CPictureFile& picture, LPCSTR name,
                         const std::function<int(LPCSTR source, LPCSTR output)>& job) {
  if (picture.HasOtherNames()) return kPictureHasOtherNames;
  CPictureUploadCopy original(picture, TemporaryFolder(), name);
  if (original.Path().IsEmpty()) return 0;
  const CString output = original.Path() + ".new";
  int result = job(original.Path(), output);
  if (result > 0 && !picture.OverwriteFrom(output)) {
    picture.OverwriteFrom(original.Path());
    result = 0;
  }
  DeleteFile(output);
  return result;
}

CString TemporaryFolder() {
  char buffer[MAX_PATH] = {};
  DWORD n = GetTempPath(MAX_PATH, buffer);
  return n > 0 && n < MAX_PATH ? CString(buffer) : CString("/tmp/");
}

Bitmap* LoadImageFile(LPCSTR path) {
  return new (std::nothrow) Bitmap(Wide(path).GetString(), FALSE);
}

// Only the header is read: the callers ask the size of pictures about to be sent or padded,
// and decoding each whole was most of the time of publishing an item.
void GetImageDimensions(LPCSTR path, int& width, int& height) {
  if (ReadImageFileSize(Wide(path).GetString(), &width, &height) != Ok) width = height = 0;
}

void GetImageDimensions(const void* data, size_t size, int& width, int& height) {
  if (ReadImageSize(data, size, &width, &height) != Ok) width = height = 0;
}

DWORD GetFileSizeByPath(LPCSTR path) { return GetFileSizeByName(path); }

namespace {

bool Saved(Status status, LPCWSTR path) {
  if (status == Ok) return true;
  std::printf("%d Attempt to save %s failed.\n", static_cast<int>(status),
              FromWideString(CStringW(path ? path : u""), CP_UTF8).GetString());
  return false;
}

}  // namespace

bool SaveImageAsJpeg(Image* image, LPCWSTR path, LONG quality) {
  if (!image) return false;
  CLSID jpeg;
  GetEncoderClsid(u"image/jpeg", &jpeg);
  LONG value = quality;
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &value}}};
  return Saved(image->Save(path, &jpeg, quality < 0 ? nullptr : &params), path);
}

bool SaveImageAsPng(Image* image, LPCWSTR path) {
  if (!image) return false;
  CLSID png;
  GetEncoderClsid(u"image/png", &png);
  return Saved(image->Save(path, &png, nullptr), path);
}

BOOL NamesPngFile(const char* path) {
  CString extension = CString(path ? path : "").Right(4);
  extension.MakeLower();
  return extension == ".png";
}

bool SaveBitmapAsJpegFile(Image* image, LPCSTR path) { return SaveImageAsJpeg(image, Wide(path).GetString(), 100); }

REAL MeasureTextHeight(Graphics* graphics, LPCWSTR text, const Font* font, const StringFormat* format, REAL width) {
  if (!graphics) return 0;
  RectF box;
  if (graphics->MeasureString(text, -1, font, RectF(0, 0, width, 2000), format, &box) != Ok) return 0;
  return box.Height;
}

namespace {

// Pictures PadImageToRatio leaves as they are.
bool SizeKeepsRatio(int w, int h, BOOL keep34) { return w == 0 || w == h || (keep34 && 4LL * w == 3LL * h); }

}  // namespace

BOOL CImageHelper::KeepsRatio(LPCSTR path, BOOL keep34) const {
  int w = 0, h = 0;
  GetImageDimensions(path, w, h);
  return w > 0 && h > 0 && SizeKeepsRatio(w, h, keep34);
}

BOOL CImageHelper::BytesKeepRatio(const void* data, size_t size, BOOL keep34) const {
  int w = 0, h = 0;
  GetImageDimensions(data, size, w, h);
  return w > 0 && h > 0 && SizeKeepsRatio(w, h, keep34);
}

int CImageHelper::PadImageToRatio(LPCSTR path, BOOL keep34) const {
  // Most pictures are square already: their header says so without decoding them.
  int w = 0, h = 0;
  GetImageDimensions(path, w, h);
  if (SizeKeepsRatio(w, h, keep34)) return 0;
  std::unique_ptr<Bitmap> picture(LoadImageFile(path));
  if (!picture) return 0;
  w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  if (SizeKeepsRatio(w, h, keep34)) return 0;
  int side = std::max(w, h);
  std::unique_ptr<Bitmap> canvas = h > w ? PadOnto(picture.get(), side, side, (side - w) / 2, 0)
                                         : PadOnto(picture.get(), side, side, 0, (side - h) / 2);
  picture.reset();
  return SaveReplacing(canvas.get(), path, 100) ? 1 : 0;
}

int CImageHelper::PadImageTo3x4InPlace(LPCSTR path) const {
  std::unique_ptr<Bitmap> picture(LoadImageFile(path));
  if (!picture) return 0;
  int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  if (w == 0 || 4LL * w == 3LL * h) return 0;
  REAL r = static_cast<REAL>(w) / h;
  int W, H, x, y;
  if (r > 0.75f) {
    W = w, H = static_cast<int>(static_cast<unsigned>(w / 0.75f)), x = 0, y = (H - h) / 2;
  } else {
    H = h, W = static_cast<int>(h * 0.75f), x = (W - w) / 2, y = 0;
  }
  std::unique_ptr<Bitmap> canvas = PadOnto(picture.get(), W, H, x, y);
  picture.reset();
  return SaveReplacing(canvas.get(), path, 100) ? 1 : 0;
}

int CImageHelper::PadImageToSquareFile(LPCSTR source, LPCSTR output, BOOL png) const {
  return PadIntoFile(source, output, true, png != FALSE);
}

int CImageHelper::PadImageTo3x4File(LPCSTR source, LPCSTR output, BOOL png) const {
  return PadIntoFile(source, output, false, png != FALSE);
}

int CImageHelper::FitImageForDesc(LPCSTR source, LPCSTR output) const {
  bool inPlace = IsEmpty(output);
  LPCSTR target = inPlace ? source : output;
  std::unique_ptr<Bitmap> picture(LoadImageFile(source));
  if (!picture) {
    ::MessageBox(nullptr, "缺失gdiplus.dll文件", "告警", MB_OK);
    return -1;
  }
  int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  if (w == 0 || h == 0) return 0;
  if (w >= 620 && w <= 1500 && h <= 2000) {
    if (!inPlace) CopyFile(source, output, FALSE);
    return 0;
  }
  // Only the rows the description keeps (the top 2000) are ever made.
  std::unique_ptr<Bitmap> result;
  if (w < 620) {
    REAL k = (6200 / w) / 10.0f;
    int H = static_cast<int>(h * k);
    if (H <= 0) return -1;
    result = WhiteCanvas(620, std::min(H, 2000));
    Graphics(result.get()).DrawImage(picture.get(), 0, 0, 620, H);
  } else if (w > 1500) {
    REAL k = (15000 / w) / 10.0f;
    int H = static_cast<int>(h * k);
    if (k <= 0 || H <= 0) return -1;  // wider than 15000 pixels: cannot be fitted
    result = WhiteCanvas(1500, std::min(H, 2000));
    Graphics g(result.get());
    g.ScaleTransform(k, k);
    g.DrawImage(picture.get(), RectF(0, 0, static_cast<REAL>(w), static_cast<REAL>(h)), 0, 0, static_cast<REAL>(w),
                static_cast<REAL>(h), UnitPixel);
  } else {
    result.reset(picture->Clone(0, 0, w, std::min(h, 2000), PixelFormat32bppARGB));
    if (!result) return -1;
  }
  picture.reset();
  bool saved = inPlace ? SaveReplacing(result.get(), target, -1) : SaveImageAsJpeg(result.get(), Wide(target).GetString(), -1);
  return saved ? 1 : -1;
}

int CImageHelper::TextToImageFile(LPCSTR text, LPCSTR output) const {
  CStringW wide = Wide(text);
  Font font(u"Arial", 24, FontStyleRegular, UnitPixel);
  StringFormat format(0);
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  SolidBrush black(Color(0, 0, 0));
  int height = 2000;
  RectF layout(20, 20, 760, 1960);
  auto canvas = std::make_unique<Bitmap>(800, height, PixelFormat32bppARGB);
  Graphics probe(canvas.get());
  // Measured in the width the text is drawn in, so no wrapped line falls outside the picture.
  REAL measured = MeasureTextHeight(&probe, wide.GetString(), &font, &format, layout.Width);
  if (measured > 0 && measured < 1950) {
    height = static_cast<int>(measured) + 50;
    canvas = std::make_unique<Bitmap>(800, height, PixelFormat32bppARGB);
    layout.Height = measured;
  }
  Graphics g(canvas.get());
  g.Clear(kWhite);
  g.DrawString(wide.GetString(), -1, &font, layout, &format, &black);
  return SaveBitmapAsJpegFile(canvas.get(), output) ? 1 : 0;
}

std::unique_ptr<Bitmap> ComposeWatermark(Bitmap* source, BOOL mirror, Bitmap* watermark, BOOL stretch) {
  int w = source ? static_cast<int>(source->GetWidth()) : 0, h = source ? static_cast<int>(source->GetHeight()) : 0;
  // The canvas is not laid white: what the picture leaves transparent turns black in JPEG.
  auto canvas = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
  if (w == 0 || h == 0) return canvas;
  Graphics g(canvas.get());
  DrawSource(g, source, mirror);
  if (watermark && !Empty(*watermark)) {
    if (stretch)
      g.DrawImage(watermark, 0, 0, w, h);
    else
      g.DrawImage(watermark, 0, 0);
  }
  return canvas;
}

int CImageHelper::ComposeWatermarkFile(LPCSTR source, BOOL mirror, LPCSTR watermark, BOOL stretch, LPCSTR output,
                                       BOOL png) const {
  std::unique_ptr<Bitmap> picture(LoadImageFile(source));
  std::unique_ptr<Bitmap> mark(LoadImageFile(watermark));
  if (!picture || !mark) return 0;
  std::unique_ptr<Bitmap> canvas = ComposeWatermark(picture.get(), mirror, mark.get(), stretch);
  return SaveAsPngOrJpeg(canvas.get(), output, png != FALSE) ? 1 : 0;
}

int CImageHelper::MakeAntiTheftGifFile(LPCSTR source, BOOL mirror, LPCSTR overlay, LPCSTR second, LPCSTR output) const {
  std::unique_ptr<Bitmap> picture(LoadImageFile(source));
  std::unique_ptr<Bitmap> mark(LoadImageFile(overlay));
  std::unique_ptr<Bitmap> other(LoadImageFile(second));
  if (!picture || !mark || !other || Empty(*picture)) return 0;
  int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  Bitmap first(w, h, PixelFormat32bppARGB);
  Graphics g(&first);
  DrawSource(g, picture.get(), mirror);
  if (!Empty(*mark)) g.DrawImage(mark.get(), 0, 0, w, h);
  int32_t delays[2] = {0, 24000};
  PropertyItem delay{PropertyTagFrameDelay, sizeof delays, PropertyTagTypeLong, delays};
  int16_t loops = 1;
  PropertyItem loop{PropertyTagLoopCount, sizeof loops, PropertyTagTypeShort, &loops};
  first.SetPropertyItem(&delay);
  first.SetPropertyItem(&loop);
  CLSID gif;
  GetEncoderClsid(u"image/gif", &gif);
  LONG flag = EncoderValueMultiFrame;
  EncoderParameters params = SaveFlag(&flag);
  if (first.Save(Wide(output).GetString(), &gif, &params) != Ok) return 0;
  flag = EncoderValueFrameDimensionTime;
  Status added;
  if (static_cast<int>(other->GetWidth()) == w && static_cast<int>(other->GetHeight()) == h) {
    added = first.SaveAdd(other.get(), &params);
  } else {
    Bitmap frame(w, h, PixelFormat32bppARGB);
    if (!Empty(*other)) Graphics(&frame).DrawImage(other.get(), 0, 0, w, h);
    added = first.SaveAdd(&frame, &params);
  }
  if (added != Ok) return 0;
  flag = EncoderValueFlush;
  return first.SaveAdd(&params) == Ok ? 1 : 0;
}

int CImageHelper::ComposeProductOnTemplateFile(LPCSTR templ, int boxX, int boxY, int boxWidth, int boxHeight,
                                               LPCSTR product, LPCSTR output) const {
  std::unique_ptr<Bitmap> base(LoadImageFile(templ));
  std::unique_ptr<Bitmap> item(LoadImageFile(product));
  // A product that does not load would give no factor at all: nothing is written.
  if (!base || !item || Empty(*base) || Empty(*item)) return 0;
  int tw = static_cast<int>(base->GetWidth()), th = static_cast<int>(base->GetHeight());
  Bitmap canvas(tw, th, PixelFormat32bppARGB);
  Graphics g(&canvas);
  g.DrawImage(base.get(), 0, 0, tw, th);
  int pw = static_cast<int>(item->GetWidth()), ph = static_cast<int>(item->GetHeight());
  REAL k = std::min(static_cast<REAL>(boxWidth) / pw, static_cast<REAL>(boxHeight) / ph);
  int dw = static_cast<int>(pw * k), dh = static_cast<int>(ph * k);
  if (dw > 0 && dh > 0) g.DrawImage(item.get(), boxX, boxY, dw, dh);
  return SaveBitmapAsJpegFile(&canvas, output) ? 1 : 0;
}
