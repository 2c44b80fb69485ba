// The plain types of the GDI+-shaped picture layer: status codes, colours, rectangles,
// start-up, encoder parameters and property items. Only what the program's picture jobs use.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

typedef float REAL;
typedef uint32_t ARGB;
typedef int PixelFormat;
typedef ULONG PROPID;
typedef GUID CLSID;

// Every bitmap here is 32 bits a pixel with straight (not premultiplied) alpha.
#define PixelFormat32bppARGB 0x0026200A

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2 };

class Color {
 public:
  Color() : m_argb(0xFF000000u) {}
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  explicit Color(ARGB argb) : m_argb(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(m_argb); }
  ARGB GetValue() const { return m_argb; }
  void SetValue(ARGB argb) { m_argb = argb; }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }
  enum : ARGB { Black = 0xFF000000u, White = 0xFFFFFFFFu, Transparent = 0x00FFFFFFu };

 private:
  ARGB m_argb;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
};

struct GdiplusStartupInput {
  uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

// Starts the picture layer (once per process is enough; further calls count). The imaging
// library's operation cache stays off: jobs rewrite the files they read.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

// Encoder parameters.
enum EncoderParameterValueType { EncoderParameterValueTypeByte = 1, EncoderParameterValueTypeShort = 3, EncoderParameterValueTypeLong = 4 };
enum EncoderValue { EncoderValueMultiFrame = 18, EncoderValueLastFrame = 19, EncoderValueFlush = 20, EncoderValueFrameDimensionTime = 21 };
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};
extern const GUID EncoderQuality;
extern const GUID EncoderSaveFlag;

// The encoders by MIME type ("image/jpeg", "image/png", "image/gif"): the index and the
// class id, or -1 when there is none (the helper every GDI+ program writes for itself).
int GetEncoderClsid(LPCWSTR mimeType, CLSID* clsid);

// Property items.
#define PropertyTagFrameDelay 0x5100
#define PropertyTagLoopCount 0x5101
#define PropertyTagTypeByte 1
#define PropertyTagTypeShort 3
#define PropertyTagTypeLong 4
struct PropertyItem {
  PROPID id;
  ULONG length;  // bytes of value
  WORD type;
  void* value;
};

struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;
  void* Scan0;  // BGRA bytes a pixel, as 32bppARGB lies in memory
  UINT_PTR Reserved;
};

}  // namespace Gdiplus
