// The Qt side of the GDI surface, for platform/ui's own files only: what a handle stands
// for in Qt terms. Nothing outside platform/ui includes this header.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <vector>

#include "platform/ui/Gdi.h"

QColor GdiColor(COLORREF color);
COLORREF GdiColorRef(const QColor& color);

// The Qt font of a font handle; the default GUI font for NULL or an unknown handle.
QFont GdiQFont(HFONT font);
// The face names the templates use map to an installed CJK family.
QString GdiFamilyFor(LPCSTR faceName);
// Pixel height of a LOGFONT-style height (negative: character height; positive: cell).
HFONT GdiFontFromQFont(const QFont& font);

// The region behind a handle (empty for an unknown handle), and a new handle for a region.
QRegion GdiQRegion(HRGN region);
HRGN GdiRegionHandle(const QRegion& region);

QImage GdiIconImage(HICON icon);
HICON GdiIconFromImage(const QImage& image);

// A device context drawing into the given image; DeleteDC ends the drawing. The image
// must outlive the context.
HDC GdiDcForImage(QImage* image);
QImage* GdiDcImage(HDC dc);
// The painter drawing into the context's picture (NULL for an unknown context).
class QPainter;
QPainter* GdiDcPainter(HDC dc);
// The picture of a bitmap (NULL for an unknown handle), and a new bitmap of a picture.
QImage* GdiBitmapImage(HBITMAP bitmap);
HBITMAP GdiBitmapFromImage(const QImage& image);

// The pictures of an image list, in order.
std::vector<QImage> GdiImageListImages(HIMAGELIST list);
