#include "platform/ui/OlePicture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/Gdiplus.h"
#include "platform/ui/Drawing.h"

const GUID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

LONG ToHimetric(UINT pixels) { return static_cast<LONG>((static_cast<int64_t>(pixels) * 2540 + 48) / 96); }

class COlePicture : public IPicture {
 public:
  explicit COlePicture(std::string bytes)
      : m_bytes(std::move(bytes)), m_bitmap(m_bytes.data(), m_bytes.size()) {}
  bool Valid() const { return m_bitmap.GetWidth() > 0 && m_bitmap.GetHeight() > 0; }

  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* p) override {
    if (!p) return E_INVALIDARG;
    *p = ToHimetric(m_bitmap.GetWidth());
    return S_OK;
  }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* p) override {
    if (!p) return E_INVALIDARG;
    *p = ToHimetric(m_bitmap.GetHeight());
    return S_OK;
  }
  HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                 OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override;
  HRESULT SaveAsFile(IStream* stream, BOOL, LONG* pCbSize) override {
    if (!stream) return E_INVALIDARG;
    ULONG written = 0;
    HRESULT hr = stream->Write(m_bytes.data(), static_cast<ULONG>(m_bytes.size()), &written);
    if (pCbSize) *pCbSize = static_cast<LONG>(written);
    return hr;
  }

 private:
  ~COlePicture() override = default;
  std::atomic<ULONG> m_refs{1};
  std::string m_bytes;
  Gdiplus::Bitmap m_bitmap;
};

HRESULT COlePicture::Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                            OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
  if (!hDC || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
  if (cx <= 0 || cy <= 0) return S_OK;
  LONG himW = ToHimetric(m_bitmap.GetWidth()), himH = ToHimetric(m_bitmap.GetHeight());
  double px = static_cast<double>(m_bitmap.GetWidth()) / himW, py = static_cast<double>(m_bitmap.GetHeight()) / himH;
  // HIMETRIC counts upward from the bottom edge: a negative height reads downward on screen.
  bool upright = cySrc < 0;
  double top = upright ? (himH - ySrc) * py : (himH - ySrc - cySrc) * py;
  Gdiplus::RectF source(static_cast<Gdiplus::REAL>(xSrc * px), static_cast<Gdiplus::REAL>(top),
                        static_cast<Gdiplus::REAL>(cxSrc * px), static_cast<Gdiplus::REAL>(std::abs(cySrc) * py));
  Gdiplus::Bitmap scaled(cx, cy);
  Gdiplus::Graphics g(&scaled);
  g.DrawImage(&m_bitmap, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(cx), static_cast<Gdiplus::REAL>(cy)), source.X,
              source.Y, source.Width, source.Height, Gdiplus::UnitPixel);
  Gdiplus::BitmapData data;
  if (scaled.LockBits(nullptr, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return E_FAIL;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = upright ? -cy : cy;  // top-down rows, or bottom-up for a flipped source
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int rows = StretchDIBits(hDC, x, y, cx, cy, 0, 0, cx, cy, data.Scan0, &info, DIB_RGB_COLORS, SRCCOPY);
  scaled.UnlockBits(&data);
  return rows ? S_OK : E_FAIL;
}

}  // namespace

HRESULT OleLoadPicture(IStream* lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* lplpvObj) {
  if (!lpstream || !lplpvObj) return E_INVALIDARG;
  *lplpvObj = nullptr;
  if (std::memcmp(&riid, &IID_IPicture, sizeof(GUID)) != 0) return E_NOTIMPL;
  std::string bytes;
  char chunk[65536];
  ULONG want = lSize > 0 ? static_cast<ULONG>(lSize) : 0xFFFFFFFFu;
  while (bytes.size() < want) {
    ULONG n = 0;
    lpstream->Read(chunk, static_cast<ULONG>(std::min<size_t>(sizeof chunk, want - bytes.size())), &n);
    if (n == 0) break;
    bytes.append(chunk, n);
  }
  auto* picture = new COlePicture(std::move(bytes));
  if (!picture->Valid()) {
    picture->Release();
    return E_FAIL;
  }
  *lplpvObj = static_cast<IPicture*>(picture);
  return S_OK;
}
