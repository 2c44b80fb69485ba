// The program's picture-job object: one instance for the whole run (it starts the picture
// layer before the application starts and stops it at exit) and stateless jobs on picture
// files named by GBK paths. Every job may run on any thread, several at once; two jobs must
// not work on the same file at the same time.
#pragma once

#include <functional>
#include <memory>

#include "foundation/PictureFile.h"
#include "platform/base/WinTypes.h"
#include "platform/imaging/Gdiplus.h"

class CImageHelper {
 public:
  CImageHelper();
  ~CImageHelper();
  CImageHelper(const CImageHelper&) = delete;
  CImageHelper& operator=(const CImageHelper&) = delete;

  // Pads the file in place onto a white square (side the longer edge, picture centred) unless
  // it is square, or, with keep34, unless it is square or 3:4; 1 when rewritten, else 0.
  int PadImageToRatio(LPCSTR path, BOOL keep34) const;
  // TRUE when the file reads as a picture that PadImageToRatio leaves as it is (from its
  // header alone).
  BOOL KeepsRatio(LPCSTR path, BOOL keep34) const;
  // The same for a picture's bytes already read (an upload judges what it sends).
  BOOL BytesKeepRatio(const void* data, size_t size, BOOL keep34) const;
  // Pads the file in place onto a white 3:4 canvas unless it is 3:4 already; 1 or 0.
  int PadImageTo3x4InPlace(LPCSTR path) const;
  // The source padded to 1:1 or 3:4 written to the output (never the source) as a JPEG, or
  // as a PNG when asked; 1 or 0.
  int PadImageToSquareFile(LPCSTR source, LPCSTR output, BOOL png = FALSE) const;
  int PadImageTo3x4File(LPCSTR source, LPCSTR output, BOOL png = FALSE) const;
  // Fits the picture to the widths descriptions take (620 to 1500, at most 2000 high): 1 when
  // a fitted picture was written, 0 when none was needed (a separate output then receives a
  // copy) or the picture has no size, -1 when it cannot be processed (nothing is written and
  // the source stays). An empty output works in place.
  int FitImageForDesc(LPCSTR source, LPCSTR output) const;
  // The text as black lines centred on a white picture 800 wide; 1 when written, else 0.
  int TextToImageFile(LPCSTR text, LPCSTR output) const;

  // The source (mirrored left to right when asked) with the watermark laid over it, stretched
  // over the whole picture or at its natural size from the top-left corner, as a JPEG or, when
  // asked, a PNG; 1 or 0.
  int ComposeWatermarkFile(LPCSTR source, BOOL mirror, LPCSTR watermark, BOOL stretch, LPCSTR output,
                           BOOL png = FALSE) const;
  // A two-frame GIF: the source (mirrored when asked) under the stretched overlay, then the
  // second picture at the source's size; delays 0 and 240 s, played twice. 1 or 0.
  int MakeAntiTheftGifFile(LPCSTR source, BOOL mirror, LPCSTR overlay, LPCSTR second, LPCSTR output) const;
  // The product drawn into the box of the template, kept in proportion, at the box's top-left
  // corner; 1 or 0.
  int ComposeProductOnTemplateFile(LPCSTR templ, int boxX, int boxY, int boxWidth, int boxHeight, LPCSTR product,
                                   LPCSTR output) const;

 private:
  Gdiplus::GdiplusStartupInput m_input;
  ULONG_PTR m_token = 0;
};

// The one instance.
extern CImageHelper g_imageHelper;

// A new canvas of the source's size with the source (mirrored left to right when asked) and
// the watermark over it, stretched or at its natural size from the top-left corner; the canvas
// is not laid white first. 0 x 0 when the source is empty.
std::unique_ptr<Gdiplus::Bitmap> ComposeWatermark(Gdiplus::Bitmap* source, BOOL mirror, Gdiplus::Bitmap* watermark,
                                                  BOOL stretch);

// Rewrites a picture file through a job that writes its result to the output it is given: a
// new file beside the picture, which takes the picture's place only when the job returned
// above 0 and wrote it whole, so a failed or cut write leaves the picture as it was. The new
// file never stays behind. The job's result, or 0 when the new file could not replace the
// picture.
int RewritePictureFile(LPCSTR path, const std::function<int(LPCSTR output)>& job);

// Rewrites a picture a tool opened beneath the folder the seller gave it: the job reads a
// private copy of the opened file and writes its result to the output it is given; the result
// replaces the picture's bytes through the opening only (CPictureFile::OverwriteFrom) when the
// job returned above 0, so a name swapped for a link since leads the rewrite nowhere. A failed
// write puts the picture's bytes back. The job's result, or 0 when the picture was not
// rewritten. The name is the picture's path as the tool shows it (its file name names the copy).
// A file with another name too (a hard link) is never written through: the photo under the
// other name, perhaps outside the chosen folder, would change with it. It is left as it is and
// kPictureHasOtherNames returned, which the tools count or show.
const int kPictureHasOtherNames = -2;
int RewriteOpenedPicture(CPictureFile& picture, LPCSTR name,
                         const std::function<int(LPCSTR source, LPCSTR output)>& job);
// The system's folder for temporary files ($TMPDIR or /tmp) with its trailing '/'.
CString TemporaryFolder();

// A new bitmap from the file, owned by the caller; a missing or undecodable file gives one of
// 0 x 0; null only when no object could be made.
Gdiplus::Bitmap* LoadImageFile(LPCSTR path);
// Width and height in pixels; 0 and 0 when the file does not load.
void GetImageDimensions(LPCSTR path, int& width, int& height);
// The same for a picture's bytes in memory.
void GetImageDimensions(const void* data, size_t size, int& width, int& height);
// The file's size in bytes; 0 when it cannot be opened or read.
DWORD GetFileSizeByPath(LPCSTR path);
// JPEG with the quality (negative: the encoder's default); false, with a trace line on the
// standard output, when the save failed.
bool SaveImageAsJpeg(Gdiplus::Image* image, LPCWSTR path, LONG quality);
bool SaveBitmapAsJpegFile(Gdiplus::Image* image, LPCSTR path);
// PNG; false, with the same trace line, when the save failed.
bool SaveImageAsPng(Gdiplus::Image* image, LPCWSTR path);
// Whether a picture rewritten under this name is written as a PNG: the tools that change the
// seller's files keep each file's name (what points at it stays valid), so the bytes follow
// the name: ".png" in any case.
BOOL NamesPngFile(const char* path);
// The height of the text laid out in a box of the width and 2000 pixels.
Gdiplus::REAL MeasureTextHeight(Gdiplus::Graphics* graphics, LPCWSTR text, const Gdiplus::Font* font,
                                const Gdiplus::StringFormat* format, Gdiplus::REAL width);
