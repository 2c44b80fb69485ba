// OLE pictures: OleLoadPicture over a stream makes an IPicture-shaped object that keeps the
// file's bytes. Its extent is in HIMETRIC (0.01 mm) at 96 dots per inch; it renders onto a
// device context through StretchDIBits and saves the bytes it was made from unchanged.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/shell/Stream.h"

typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;

class IPicture {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // Draws the source rectangle (HIMETRIC, bottom-up: origin (0, height) and a negative
  // height draw the picture upright) into the destination rectangle (pixels).
  virtual HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) = 0;
  // Writes the original bytes into the stream; pCbSize receives their count.
  virtual HRESULT SaveAsFile(IStream* pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;

 protected:
  virtual ~IPicture() = default;
};

extern const GUID IID_IPicture;
typedef const GUID& REFIID;

// Reads lSize bytes (0: the rest of the stream) and decodes them; E_FAIL when they are no
// picture.
HRESULT OleLoadPicture(IStream* lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* lplpvObj);
