// What the two picture views share: where a picture of w x h goes in a view of W x H, how a
// drawn bitmap reaches the device context, their context menu and their file chooser.
#pragma once

#include "platform/base/String.h"
#include "platform/imaging/Gdiplus.h"
#include "platform/ui/Menu.h"

class CWnd;

#define ID_PICTURE_SAVEAS 2025
#define ID_PICTURE_PROPERTIES 2026
#define IDC_PICTURE_POPUP_VIEW 4627

struct PictureFit {
  int x, y, width, height;
};

// A picture larger than the view on some axis is reduced into it whole (by the axis that
// needs more); one smaller on both axes is enlarged by the larger factor and overflows,
// centred, on the other axis. Sizes are truncated, the origin halved toward zero.
PictureFit FitPictureIntoView(float w, float h, int viewWidth, int viewHeight);

// Copies the bitmap onto the device context at (x, y), one pixel for one pixel.
void BlitBitmap(HDC dc, Gdiplus::Bitmap* bitmap, int x, int y);

// The views' popup menu: 2025 "图片另存为..." and 2026 "图片属性" (made once).
void CreatePictureMenu(CMenu& menu);
// Tracks the menu at the view's client point (left-aligned, left button; the command goes to
// the view).
void TrackPictureMenu(CWnd* view, CMenu& menu, POINT point);
// The window's client width and height.
void GetClientSize(CWnd* wnd, int& width, int& height);

// The open or save chooser with the title, the filters (MFC's "desc|pattern|...||" form) and
// the default extension (may be null); the chosen path, or empty after a cancel. Paths of any
// length are taken whole.
CString ChoosePictureFile(CWnd* owner, BOOL open, LPCSTR title, LPCSTR filters, LPCSTR defExt);

// The properties text: width, height, path and the size in kilobytes of 1000 bytes.
CString PicturePropertiesText(int width, int height, const CString& path, DWORD bytes);
