/*
 * Implements a set of Win32 GDI calls on top of Qt. A handle is a number that a process-wide,
 * mutex-guarded table maps to a shared object tagged with its kind; a handle of the wrong kind or
 * a deleted one finds nothing, and the call returns its failure value. A device context records
 * the selected objects, colours and origin, and opens a QPainter on its picture when drawing first
 * needs one. Text is laid out on the GUI thread, with a cache of drawn results to spare other
 * threads the wait. Icons, bitmaps and image lists are QImages, partly loaded from a table of
 * registered resources.
 */
#include "platform/ui/Gdi.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygon>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "platform/ui/Face.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"

namespace {

// The tag that GdiTable::As compares before its static cast. Each struct below passes its own
// value from its constructor, so a new kind of object needs both a new value here and a struct
// that sets it.
enum class GdiKind { Font, Brush, Pen, Region, Icon, Dc, Bitmap, ImageList };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  // Remove reports success for a stock object but leaves it in the table, so a caller may delete a
  // shared handle as if it were its own and the handle stays valid for everyone else.
  bool stock = false;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  QFont font;
  // The description as the caller gave it, handed back unchanged by GetObject. It can differ from
  // the QFont beside it, whose family and size QFontFromLog derives.
  LOGFONT log{};
};
struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  // With a null brush the fill and frame calls succeed without painting, and PrepareShape leaves
  // shapes unfilled; the colour is then not used.
  bool null = false;
  QColor color;
};
struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  QPen pen;
};
struct RegionObject : GdiObject {
  RegionObject() : GdiObject(GdiKind::Region) {}
  QRegion region;
};
struct IconObject : GdiObject {
  IconObject() : GdiObject(GdiKind::Icon) {}
  QImage image;
};
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  QImage image;
};
struct ImageListObject : GdiObject {
  ImageListObject() : GdiObject(GdiKind::ImageList) {}
  QSize size;
  std::vector<QImage> images;
};
struct DcObject : GdiObject {
  DcObject() : GdiObject(GdiKind::Dc) {}
  // Members are destroyed in reverse order of declaration, so bitmapHeld would go before painter.
  // Ending the painter first keeps it from outliving the picture it draws on.
  ~DcObject() override { painter.reset(); }
  QImage own;  // memory DCs draw into their own picture
  // Points at own, at the image inside bitmapHeld, or at an image owned by the caller of
  // GdiDcForImage. Whenever it changes, the painter has to be dropped first, because a painter
  // stays bound to the picture it was opened on.
  QImage* target = nullptr;
  std::unique_ptr<QPainter> painter;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  HBITMAP bitmap = nullptr;  // selected into a memory DC: drawing goes into its picture
  // A second reference to the selected bitmap: if its handle is deleted while selected, the table
  // lets go but the picture that target points into stays alive.
  std::shared_ptr<BitmapObject> bitmapHeld;
  QPoint current;
  QPoint viewportOrg;  // device point of the logical origin (SetViewportOrgEx)
  // Opens the painter on first use and keeps it for later calls. A new painter knows nothing of
  // earlier state, so the origin is applied here, while fonts, pens and brushes are set again by
  // the drawing calls that use them. The reference is good until the painter is reset.
  QPainter& Painter() {
    if (!painter) {
      painter = std::make_unique<QPainter>(target);
      painter->setRenderHint(QPainter::TextAntialiasing, true);
      painter->translate(viewportOrg);
    }
    return *painter;
  }
};

class GdiTable {
 public:
  static GdiTable& Instance() {
    static GdiTable* table = new GdiTable;  // lives for the process: stock objects never die
    return *table;
  }
  void* Insert(std::shared_ptr<GdiObject> object) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter goes up before use, so the first handle is 0x10008, the next 0x10010. It does
    // not go back after a deletion, so a stale handle finds nothing instead of some newer object.
    m_next += 8;
    m_objects[m_next] = std::move(object);
    return reinterpret_cast<void*>(m_next);
  }
  // Returns a shared reference, taken under the lock, so the object stays alive for the caller
  // even when another thread removes its handle in the meantime. The lock covers the table alone,
  // not what is done to the object afterwards.
  std::shared_ptr<GdiObject> Lookup(const void* handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_objects.end() ? nullptr : it->second;
  }
  template <class T>
  std::shared_ptr<T> As(const void* handle, GdiKind kind) {
    auto object = Lookup(handle);
    // The kind check is what makes the static cast below valid; without it a pen handle passed as
    // a font would be read as the wrong struct.
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }
  bool Remove(const void* handle) {
    // Declared before the lock so that it is destroyed after the lock is released: the object's
    // destructor, which may end a painter or free a large picture, then runs without holding up
    // the table.
    std::shared_ptr<GdiObject> doomed;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_objects.end()) return false;
    if (it->second->stock) return true;
    doomed = std::move(it->second);
    m_objects.erase(it);
    return true;
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> m_objects;
  uintptr_t m_next = 0x10000;
};

GdiTable& Table() { return GdiTable::Instance(); }

// Fonts work only on the GUI thread on every Qt platform (elsewhere text may silently come
// out empty), so text is measured and drawn there; the calling thread waits meanwhile, so
// its device context is never used by two threads at once.
template <class F>
auto OnFontThread(F fn) -> decltype(fn()) {
  // Runs the function directly when already on the GUI thread, since there is nothing to wait for,
  // and also when no GUI thread is known, since nobody could answer.
  if (UiIsGuiThread() || !UiGuiThreadId()) return fn();
  // Value-initialised so that the answer is defined even if the function was not run: a zero
  // height, FALSE or a null picture. The function's result type must therefore be
  // default-constructible and assignable.
  decltype(fn()) result{};
  UiGuiWait([&] { result = fn(); });
  return result;
}

std::shared_ptr<DcObject> Dc(HDC dc) { return Table().As<DcObject>(dc, GdiKind::Dc); }
std::shared_ptr<RegionObject> Rgn(HRGN r) { return Table().As<RegionObject>(r, GdiKind::Region); }
std::shared_ptr<BrushObject> Brush(HBRUSH b) { return Table().As<BrushObject>(b, GdiKind::Brush); }

// The classic Windows palette, which is what the windows of the program were drawn with.
COLORREF SysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    // An index without a case is black. GetSysColor returns it as it is, and the Stock constructor
    // makes black brushes for the gaps among indices 0 to 30.
    default: return 0;
  }
}

HBRUSH NewBrush(COLORREF color, bool null, bool stock) {
  auto brush = std::make_shared<BrushObject>();
  brush->color = GdiColor(color);
  brush->null = null;
  brush->stock = stock;
  return static_cast<HBRUSH>(Table().Insert(brush));
}

HPEN NewPen(int style, int width, COLORREF color, bool stock) {
  auto pen = std::make_shared<PenObject>();
  // A width of 0 or less becomes 1, as GDI draws a pen of width 0 one pixel wide. Styles other
  // than null, dash and dot come out solid.
  pen->pen = style == PS_NULL ? QPen(Qt::NoPen) : QPen(GdiColor(color), width < 1 ? 1 : width);
  if (style == PS_DASH) pen->pen.setStyle(Qt::DashLine);
  if (style == PS_DOT) pen->pen.setStyle(Qt::DotLine);
  pen->stock = stock;
  return static_cast<HPEN>(Table().Insert(pen));
}

LOGFONT DefaultGuiLogFont() {
  LOGFONT lf{};
  // A negative height asks for the character size itself, so QFontFromLog takes this as 12 pixels
  // without scaling.
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "\xcb\xce\xcc\xe5");  // the Chinese system's GUI face
  return lf;
}

QFont QFontFromLog(const LOGFONT& lf) {
  QFont font(GdiFamilyFor(lf.lfFaceName));
  // A negative height is the character size, a positive one the cell height including leading, of
  // which three quarters is taken: -12 gives 12, 16 gives 12, and 0 gives the default 12. A height
  // of 1 gives 1 * 3 / 4 = 0, which the next line turns into 12 because Qt refuses a pixel size of
  // 0.
  int height = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight * 3 / 4 : 12);
  font.setPixelSize(height > 0 ? height : 12);
  // Weights fold into two: FW_BOLD (700) and above are bold, so a semi-bold 600 is drawn as
  // normal.
  font.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  // GDI draws Latin and Chinese text glyph by glyph, with no kerning or ligatures; Qt then
  // shapes only the scripts that need it, which halves the cost of laying out a line.
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::PreferNoShaping));
  return font;
}

HFONT NewFont(const LOGFONT& lf, bool stock) {
  auto font = std::make_shared<FontObject>();
  font->log = lf;
  font->font = QFontFromLog(lf);
  font->stock = stock;
  return static_cast<HFONT>(Table().Insert(font));
}

// The objects array is indexed directly by the GDI constants, and slots not filled by the
// constructor stay null, which GetStockObject then returns. Everything made here carries the stock
// flag, so no delete call can take it out of the table.
struct Stock {
  HGDIOBJ objects[18] = {};
  HBRUSH sysBrushes[31] = {};
  Stock() {
    objects[WHITE_BRUSH] = NewBrush(RGB(255, 255, 255), false, true);
    objects[LTGRAY_BRUSH] = NewBrush(RGB(192, 192, 192), false, true);
    objects[GRAY_BRUSH] = NewBrush(RGB(128, 128, 128), false, true);
    objects[3] = NewBrush(RGB(64, 64, 64), false, true);
    objects[BLACK_BRUSH] = NewBrush(RGB(0, 0, 0), false, true);
    objects[NULL_BRUSH] = NewBrush(0, true, true);
    objects[WHITE_PEN] = NewPen(PS_SOLID, 1, RGB(255, 255, 255), true);
    objects[BLACK_PEN] = NewPen(PS_SOLID, 1, RGB(0, 0, 0), true);
    objects[NULL_PEN] = NewPen(PS_NULL, 1, 0, true);
    objects[SYSTEM_FONT] = NewFont(DefaultGuiLogFont(), true);
    objects[DEFAULT_GUI_FONT] = NewFont(DefaultGuiLogFont(), true);
    for (int i = 0; i < 31; ++i) sysBrushes[i] = NewBrush(SysColor(i), false, true);
  }
};

Stock& Stocks() {
  // Built on first use. The Stock constructor must not call anything that comes back to Stocks(),
  // as GdiQFont can, because a static may not be entered again while it is being initialised.
  static Stock* stock = new Stock;
  return *stock;
}

// RECT excludes its right and bottom edges while a QRect built from two points includes them,
// hence the minus one: {0, 0, 10, 5} becomes corners (0, 0) and (9, 4), which is 10 wide and 5
// high. A RECT with left equal to right gives width 0.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

void FillRegionWith(DcObject& dc, const QRegion& region, const QColor& color) {
  QPainter& p = dc.Painter();
  for (const QRect& r : region) p.fillRect(r, color);
}

// A region less its inner part shrunk by (w, h): the band along its edge that FrameRgn paints.
QRegion FrameBand(const QRegion& region, int w, int h) {
  // A point is inside when its neighbours at distance w left and right and h above and below are
  // in the region too. For [0, 10) with w = 1 the two horizontal shifts give [1, 11) and [-1, 9),
  // which meet in [1, 9), leaving one column at each side. If the region is no wider than 2w
  // nothing is left inside and the whole region is the band.
  QRegion inner = region.translated(w, 0) & region.translated(-w, 0) &
                  region.translated(0, h) & region.translated(0, -h);
  return region.subtracted(inner);
}

Qt::Alignment AlignmentFor(UINT format) {
  Qt::Alignment a;
  a |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  // Vertical centring and bottom alignment count only together with DT_SINGLELINE, as in GDI; text
  // of several lines starts at the top whatever the other flags say.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) a |= Qt::AlignVCenter;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) a |= Qt::AlignBottom;
  else a |= Qt::AlignTop;
  return a;
}

QString TextFor(LPCSTR text, int count, UINT format) {
  QString s = UiQString(text, count);
  // The pair is replaced before the lone carriage return, otherwise "\r\n" would become two line
  // breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  if (format & DT_SINGLELINE) s.replace(QChar('\n'), QChar(' '));
  if (!(format & DT_NOPREFIX)) {
    // '&' marks the mnemonic and is not drawn; "&&" is one '&'.
    QString out;
    for (int i = 0; i < s.size(); ++i) {
      // Skips the '&' and takes the character after it unexamined, so "Save && &Quit" becomes
      // "Save & Quit". An '&' at the very end has nothing to mark and stays in the text.
      if (s[i] == QChar('&') && i + 1 < s.size()) ++i;
      out += s[i];
    }
    s = out;
  }
  return s;
}

}  // namespace

// --- Qt side ---------------------------------------------------------------------------

QColor GdiColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF GdiColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString GdiFamilyFor(LPCSTR faceName) {
  // Every face the program names (the system's Chinese faces, "MS Shell Dlg", Tahoma, ...)
  // is drawn with the installed CJK sans face, so Chinese and Latin text share one font.
  (void)faceName;
  return QStringLiteral("Noto Sans CJK SC");
}

QFont GdiQFont(HFONT font) {
  auto f = Table().As<FontObject>(font, GdiKind::Font);
  // A null, deleted or foreign handle falls back to the default GUI font. That one is stock and
  // cannot leave the table, so f is not null when it is read below.
  if (!f) f = Table().As<FontObject>(Stocks().objects[DEFAULT_GUI_FONT], GdiKind::Font);
  return f->font;
}

HFONT GdiFontFromQFont(const QFont& qf) {
  LOGFONT lf = DefaultGuiLogFont();
  // pixelSize() is -1 for a font sized in points; the description then says 12, while the QFont
  // itself is stored as given and is what gets drawn. The new handle is the caller's to delete.
  lf.lfHeight = -(qf.pixelSize() > 0 ? qf.pixelSize() : 12);
  lf.lfWeight = qf.bold() ? FW_BOLD : FW_NORMAL;
  auto font = std::make_shared<FontObject>();
  font->log = lf;
  font->font = qf;
  return static_cast<HFONT>(Table().Insert(font));
}

QRegion GdiQRegion(HRGN region) {
  auto r = Rgn(region);
  return r ? r->region : QRegion();
}

HRGN GdiRegionHandle(const QRegion& region) {
  auto r = std::make_shared<RegionObject>();
  r->region = region;
  return static_cast<HRGN>(Table().Insert(r));
}

QImage GdiIconImage(HICON icon) {
  auto i = Table().As<IconObject>(icon, GdiKind::Icon);
  return i ? i->image : QImage();
}

HICON GdiIconFromImage(const QImage& image) {
  auto i = std::make_shared<IconObject>();
  i->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return static_cast<HICON>(Table().Insert(i));
}

// The image is not copied and not owned: it has to stay at its address until DeleteDC. Unlike a
// memory DC, such a context refuses to have a bitmap selected into it.
HDC GdiDcForImage(QImage* image) {
  auto dc = std::make_shared<DcObject>();
  dc->target = image;
  dc->font = static_cast<HFONT>(Stocks().objects[SYSTEM_FONT]);
  dc->brush = static_cast<HBRUSH>(Stocks().objects[WHITE_BRUSH]);
  dc->pen = static_cast<HPEN>(Stocks().objects[BLACK_PEN]);
  return static_cast<HDC>(Table().Insert(dc));
}

QImage* GdiDcImage(HDC dc) {
  auto d = Dc(dc);
  return d ? d->target : nullptr;
}

QPainter* GdiDcPainter(HDC dc) {
  auto d = Dc(dc);
  // A null image cannot be painted on, so it is ruled out before Painter() would try to open it.
  // The pointer belongs to the context and ends with its current painter, so it should not be kept
  // across other calls on the same DC.
  return d && d->target && !d->target->isNull() ? &d->Painter() : nullptr;
}

// Returns a pointer into the bitmap object and not a reference that holds it, so it is valid while
// the handle exists or a DC has the bitmap selected.
QImage* GdiBitmapImage(HBITMAP bitmap) {
  auto b = Table().As<BitmapObject>(bitmap, GdiKind::Bitmap);
  return b ? &b->image : nullptr;
}

// --- colours and objects ---------------------------------------------------------------

DWORD GetSysColor(int index) { return SysColor(index); }

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return Stocks().sysBrushes[index];
}

HGDIOBJ GetStockObject(int object) {
  if (object < 0 || object >= 18) return nullptr;
  return Stocks().objects[object];
}

// Device contexts are refused because DeleteDC has to end their painter. Deleting a font, pen or
// brush that is still selected leaves its handle in the DC; later lookups fail and drawing falls
// back to the default GUI font, a black pen or no fill.
BOOL DeleteObject(HGDIOBJ object) {
  auto o = Table().Lookup(object);
  if (!o || o->kind == GdiKind::Dc) return FALSE;
  return Table().Remove(object) ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(color, false, false); }
HPEN CreatePen(int style, int width, COLORREF color) { return NewPen(style, width, color, false); }
HFONT CreateFontIndirect(const LOGFONT* font) { return font ? NewFont(*font, false) : nullptr; }

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 LPCSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most LF_FACESIZE - 1 characters; strncpy may leave out the terminator, but the
  // struct was zeroed above, so the last byte still ends the name.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return NewFont(lf, false);
}

int GetObject(HGDIOBJ object, int size, LPVOID out) {
  auto f = Table().As<FontObject>(object, GdiKind::Font);
  // Answers for fonts alone and returns 0 for other kinds of object. A buffer smaller than a
  // LOGFONT is turned down whole, not filled in part.
  if (!f || !out || size < static_cast<int>(sizeof(LOGFONT))) return 0;
  std::memcpy(out, &f->log, sizeof(LOGFONT));
  return sizeof(LOGFONT);
}

// --- regions ---------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return GdiRegionHandle(QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  // Windows' rounded-rectangle region covers [left, right) x [top, bottom) with corner
  // ellipses ew x eh; its outline polygon, filled, gives the same pixels closely enough.
  QPainterPath path;
  // GDI gives the full width and height of the corner ellipse, Qt wants radii, so ew = 8 becomes a
  // radius of 4.
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), ew / 2.0, eh / 2.0);
  return GdiRegionHandle(QRegion(path.toFillPolygon().toPolygon()));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return GdiRegionHandle(QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return nullptr;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  return GdiRegionHandle(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

static int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto d = Rgn(dest);
  auto a = Rgn(src1);
  // RGN_COPY has no second source, and callers may pass null for it; using the first source again
  // lets the check below pass.
  auto b = mode == RGN_COPY ? a : Rgn(src2);
  if (!d || !a || !b) return RGN_ERROR;
  // The destination must already exist and may also be one of the sources, since each result is
  // computed in full before it is assigned. An unknown mode leaves it as it was.
  switch (mode) {
    case RGN_AND: d->region = a->region.intersected(b->region); break;
    case RGN_OR: d->region = a->region.united(b->region); break;
    case RGN_XOR: d->region = a->region.xored(b->region); break;
    case RGN_DIFF: d->region = a->region.subtracted(b->region); break;
    case RGN_COPY: d->region = a->region; break;
    default: return RGN_ERROR;
  }
  return RegionKind(d->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = Rgn(a);
  auto rb = Rgn(b);
  return ra && rb && ra->region == rb->region;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = Rgn(region);
  return r && r->region.contains(QPoint(x, y));
}

int GetRgnBox(HRGN region, LPRECT box) {
  auto r = Rgn(region);
  if (!r || !box) return RGN_ERROR;
  // The box needs exclusive right and bottom edges, so they are computed as left + width and top +
  // height; QRect::right() would be one less. A region over [2, 6) has left 2 and width 4, giving
  // a right edge of 6.
  QRect b = r->region.boundingRect();
  *box = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return RegionKind(r->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = Rgn(region);
  if (!r) return RGN_ERROR;
  r->region.translate(dx, dy);
  return RegionKind(r->region);
}

// --- icons -----------------------------------------------------------------------------

HICON CreateSolidIcon(int width, int height, COLORREF color) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(GdiColor(color));
  return GdiIconFromImage(image);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto i = Table().As<IconObject>(icon, GdiKind::Icon);
  if (!i || !info) return FALSE;
  // An icon's hot spot is its centre; the bitmaps are handed out as fresh objects that the
  // caller deletes, as Windows does.
  info->fIcon = TRUE;
  info->xHotspot = static_cast<DWORD>(i->image.width() / 2);
  info->yHotspot = static_cast<DWORD>(i->image.height() / 2);
  info->hbmMask = static_cast<HBITMAP>(Table().Insert(std::make_shared<IconObject>()));
  info->hbmColor = static_cast<HBITMAP>(Table().Insert(std::make_shared<IconObject>()));
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  if (!Table().As<IconObject>(icon, GdiKind::Icon)) return FALSE;
  // Icons from StandardIcon are stock and shared between callers: for them this returns TRUE and
  // keeps the icon.
  return Table().Remove(icon) ? TRUE : FALSE;
}

// --- device contexts -------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<DcObject>();
  // A memory DC starts with a picture of a single white pixel, so useful drawing begins after a
  // bitmap has been selected. The DC passed in is ignored, as all pictures here are 32-bit images.
  dc->own = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  dc->own.fill(Qt::white);
  // Points into the object itself, which is why the DcObject must stay where make_shared put it
  // and must not be copied or moved.
  dc->target = &dc->own;
  dc->font = static_cast<HFONT>(Stocks().objects[SYSTEM_FONT]);
  dc->brush = static_cast<HBRUSH>(Stocks().objects[WHITE_BRUSH]);
  dc->pen = static_cast<HPEN>(Stocks().objects[BLACK_PEN]);
  return static_cast<HDC>(Table().Insert(dc));
}

BOOL DeleteDC(HDC dc) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  // Ends the painter now instead of leaving it to the destructor, which would wait if another
  // caller still held a reference; the picture is then free for its owner as soon as this returns.
  d->painter.reset();
  Table().Remove(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = Dc(dc);
  auto o = Table().Lookup(object);
  if (!d || !o) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case GdiKind::Font: previous = d->font; d->font = static_cast<HFONT>(object); break;
    case GdiKind::Brush: previous = d->brush; d->brush = static_cast<HBRUSH>(object); break;
    case GdiKind::Pen: previous = d->pen; d->pen = static_cast<HPEN>(object); break;
    case GdiKind::Bitmap: {
      // Only a memory DC draws into a bitmap; its 1 x 1 picture is what it had before.
      if (d->target != &d->own && !d->bitmap) return nullptr;
      previous = d->bitmap;
      // The painter is bound to the old picture, and replacing bitmapHeld may drop the last
      // reference to that picture, so the painter has to go first. The next drawing call opens one
      // on the new target.
      d->painter.reset();
      d->bitmapHeld = std::static_pointer_cast<BitmapObject>(o);
      d->bitmap = static_cast<HBITMAP>(object);
      d->target = &d->bitmapHeld->image;
      break;
    }
    case GdiKind::Region: {
      d->Painter().setClipRegion(std::static_pointer_cast<RegionObject>(o)->region);
      // For a region GDI returns its complexity in place of a previous object. The painter keeps
      // its own copy of the clip, so the region handle may be changed or deleted afterwards
      // without affecting it.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(RegionKind(GdiQRegion(static_cast<HRGN>(object)))));
    }
    default: return nullptr;
  }
  return previous;
}

// This and the two setters below just record the value in the DC; the text calls hand it to the
// painter when they draw. The setting therefore survives a change of painter.
COLORREF SetTextColor(HDC dc, COLORREF color) {
  auto d = Dc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->textColor;
  d->textColor = color;
  return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  auto d = Dc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->bkColor;
  d->bkColor = color;
  return old;
}

int SetBkMode(HDC dc, int mode) {
  auto d = Dc(dc);
  if (!d) return 0;
  int old = d->bkMode;
  d->bkMode = mode;
  return old;
}

namespace {

// Text a window of another thread draws goes through the GUI thread (see OnFontThread), a
// round trip for every caption of every paint. So each different text (font, characters,
// format, box size, colours) over each different background is drawn there once, on a copy
// of the box as it was, and kept; a repaint that meets the same text over the same pixels (a
// frame being resized) puts the kept result in place without asking the GUI thread. The
// pixels come out exactly as drawn directly. Only the plain case is kept: text clipped to
// its box, drawn over what is there.
struct DrawnText {
  QImage background;  // the box before the text
  QImage picture;     // the box with the text
  int height = 0;
};

class DrawnTextCache {
 public:
  static DrawnTextCache& Instance() {
    static auto* cache = new DrawnTextCache;  // lives for the process, as the GDI table
    return *cache;
  }
  bool Find(const std::string& key, const QImage& background, DrawnText* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_texts.find(key);
    // QImage compares size and pixels, so a hit means that the box had the same dimensions and
    // content as when the text was drawn. A key holds one entry, and the same text met over
    // another background replaces it.
    if (it == m_texts.end() || it->second.background != background) return false;
    *out = it->second;
    return true;
  }
  void Keep(const std::string& key, const DrawnText& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A bound, not a policy: the program draws a few hundred different captions.
    qsizetype bytes = text.background.sizeInBytes() + text.picture.sizeInBytes();
    // When the new entry would pass the limit, everything is thrown away instead of choosing a
    // victim. A box of the largest accepted area, 512 * 256 = 131072 pixels, takes 1 MiB for its
    // two 32-bit pictures, so at least about sixteen such entries fit.
    if (m_bytes + bytes > kMaxBytes) {
      m_texts.clear();
      m_bytes = 0;
    }
    auto it = m_texts.find(key);
    // The entry about to be replaced is taken out of the count, so that m_bytes stays the sum of
    // what the map holds.
    if (it != m_texts.end()) m_bytes -= it->second.background.sizeInBytes() + it->second.picture.sizeInBytes();
    m_texts[key] = text;
    m_bytes += bytes;
  }

 private:
  static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
  std::mutex m_mutex;
  std::unordered_map<std::string, DrawnText> m_texts;
  qsizetype m_bytes = 0;
};

// Boxes larger than this (in pixels) are drawn directly each time.
constexpr qint64 kMaxDrawnTextArea = 512 * 256;

// Draws the text on the copy of its box the way DrawText draws it on the device context.
DrawnText DrawTextPicture(const QImage& background, const QFont& font, const QString& s, int flags, bool opaque,
                          const QColor& backColour, const QColor& colour) {
  // The steps mirror the drawing part of DrawText: same flags, same measured rectangle, background
  // fill cut to the box, same height returned. A change to one has to be made in the other, or a
  // caption would look different depending on the thread that paints it.
  DrawnText out;
  out.background = background;
  out.picture = background.copy();
  QPainter p(&out.picture);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  QRect local(QPoint(0, 0), background.size());
  QRect need = QFontMetrics(font).boundingRect(local, flags, s);
  if (opaque) p.fillRect(need.intersected(local), backColour);
  p.setPen(colour);
  p.drawText(local, flags, s);
  out.height = need.height();
  return out;
}

// True when the text was put in place from a kept result (*height: DrawText's answer);
// false when it must be drawn the usual way.
bool DrawKeptText(DcObject& d, LPCSTR text, int count, const RECT& rect, UINT format, int* height) {
  // On the GUI thread direct drawing costs no wait, and without a GUI thread there is none to
  // spare. DT_CALCRECT changes the rectangle and paints nothing, and DT_NOCLIP may paint outside
  // the box, which a picture of the box cannot hold.
  if (UiIsGuiThread() || !UiGuiThreadId() || (format & (DT_CALCRECT | DT_NOCLIP))) return false;
  if (!d.target || d.target->isNull()) return false;
  QRect box = ToQRect(rect);
  // The width is widened to 64 bits before multiplying, so a huge rectangle cannot overflow into a
  // small area and pass.
  if (box.width() <= 0 || box.height() <= 0 || qint64(box.width()) * box.height() > kMaxDrawnTextArea) return false;
  QPainter& p = d.Painter();
  const QTransform& t = p.transform();
  // The method copies device pixels and puts them back, so logical and device pixels must
  // coincide: a shift by whole pixels is accepted, scaling or a fractional shift is not. Requiring
  // the SourceOver mode also lets the end of the function restore it without remembering it.
  if (p.compositionMode() != QPainter::CompositionMode_SourceOver || t.type() > QTransform::TxTranslate ||
      t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return false;
  // The painter works in logical coordinates, the image in device ones: with the origin at (10,
  // 20) a box at (5, 5) is read from (15, 25).
  QRect device = box.translated(int(t.dx()), int(t.dy()));
  // QImage::copy fills the part outside the image with transparent pixels, so a box that sticks
  // out is left to direct drawing.
  if (!d.target->rect().contains(device)) return false;
  QImage background = d.target->copy(device);
  size_t length = count < 0 ? std::strlen(text) : size_t(count);
  QFont font = GdiQFont(d.font);
  // The key holds what affects the look apart from the background: font, format, colours, mode and
  // the raw text. The box size is missing because comparing the backgrounds already compares their
  // sizes.
  std::string key = font.key().toStdString();
  char numbers[96];
  std::snprintf(numbers, sizeof(numbers), "|%u|%lu|%d|%lu|", format, static_cast<unsigned long>(d.textColor),
                d.bkMode, static_cast<unsigned long>(d.bkColor));
  key += numbers;
  key.append(text, length);
  DrawnText drawn;
  if (!DrawnTextCache::Instance().Find(key, background, &drawn)) {
    int flags = static_cast<int>(AlignmentFor(format));
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    bool opaque = d.bkMode == OPAQUE;
    QColor backColour = GdiColor(d.bkColor), colour = GdiColor(d.textColor);
    drawn = OnFontThread([&]() {
      return DrawTextPicture(background, font, TextFor(text, count, format), flags, opaque, backColour, colour);
    });
    if (drawn.picture.isNull()) return false;  // the GUI thread did not answer
    DrawnTextCache::Instance().Keep(key, drawn);
  }
  // The result replaces the box (within the clip), and the context keeps the font and pen
  // the direct drawing leaves behind.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(box.topLeft(), drawn.picture);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setFont(font);
  p.setPen(GdiColor(d.textColor));
  *height = drawn.height;
  return true;
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (text && rect) {
    auto d = Dc(dc);
    int height = 0;
    // The cache is tried on the calling thread, before any switch of thread; when it declines, the
    // full path below runs and looks the DC up again.
    if (d && DrawKeptText(*d, text, count, *rect, format, &height)) return height;
  }
  return OnFontThread([&]() {
    auto d = Dc(dc);
    if (!d || !text || !rect) return 0;
    QString s = TextFor(text, count, format);
    QFont font = GdiQFont(d->font);
    QFontMetrics fm(font);
    int flags = static_cast<int>(AlignmentFor(format));
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    QRect box = ToQRect(*rect);
    if (format & DT_CALCRECT) {
      // Measure only: the rectangle keeps its top-left corner and takes the text's size
      // (with a word break, within its width).
      QRect limit(box.left(), box.top(), (format & DT_WORDBREAK) ? box.width() : 0x3fffffff, 0x3fffffff);
      // Horizontal alignment is removed because only the size is wanted, not a place within the
      // enormous limit. Text measuring 40 x 15 turns {10, 10, 0, 0} into {10, 10, 50, 25}.
      QRect need = fm.boundingRect(limit, flags & ~static_cast<int>(Qt::AlignHCenter | Qt::AlignRight), s);
      // Empty text still counts as one line high, so a caller that sizes a control by the result
      // does not get height 0.
      if (s.isEmpty()) need.setSize(QSize(0, fm.height()));
      rect->right = rect->left + need.width();
      rect->bottom = rect->top + need.height();
      return need.height();
    }
    QPainter& p = d->Painter();
    p.setFont(font);
    QRect need = fm.boundingRect(box, flags, s);
    // The opaque background covers the measured text cut to the box, not the whole rectangle the
    // caller passed.
    if (d->bkMode == OPAQUE) p.fillRect(need.intersected(box), GdiColor(d->bkColor));
    p.setPen(GdiColor(d->textColor));
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    p.drawText(box, flags, s);
    return need.height();
  });
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return OnFontThread([&]() {
    auto d = Dc(dc);
    if (!d || !text || !size) return FALSE;
    QFontMetrics fm(GdiQFont(d->font));
    // Measures the string as it stands, without the prefix handling of DrawText, so an '&' adds to
    // the width here.
    size->cx = fm.horizontalAdvance(UiQString(text, count));
    size->cy = fm.height();
    return TRUE;
  });
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  return OnFontThread([&]() {
    auto d = Dc(dc);
    if (!d || !tm) return FALSE;
    QFontMetrics fm(GdiQFont(d->font));
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmInternalLeading = fm.height() - GdiQFont(d->font).pixelSize();
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    return TRUE;
  });
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  return OnFontThread([&]() {
    auto d = Dc(dc);
    if (!d || !text) return FALSE;
    QFont font = GdiQFont(d->font);
    QFontMetrics fm(font);
    QString s = UiQString(text, count);
    QPainter& p = d->Painter();
    if (d->bkMode == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), GdiColor(d->bkColor));
    p.setFont(font);
    p.setPen(GdiColor(d->textColor));
    // GDI places text by its top edge, Qt by its baseline, so the ascent is added: y = 10 with an
    // ascent of 11 draws on baseline 21.
    p.drawText(QPoint(x, y + fm.ascent()), s);
    return TRUE;
  });
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = Dc(dc);
  auto b = Brush(brush);
  if (!d || !b || !rect) return 0;
  if (!b->null) d->Painter().fillRect(ToQRect(*rect), b->color);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = Dc(dc);
  auto b = Brush(brush);
  if (!d || !b || !rect) return 0;
  // The frame is one pixel thick and lies inside the rectangle, being the rectangle less its
  // shrunken copy. It is filled with the brush, so the DC's pen plays no part.
  if (!b->null) FillRegionWith(*d, FrameBand(QRegion(ToQRect(*rect)), 1, 1), b->color);
  return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto d = Dc(dc);
  auto r = Rgn(region);
  auto b = Brush(brush);
  if (!d || !r || !b) return FALSE;
  if (!b->null) FillRegionWith(*d, r->region, b->color);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  auto d = Dc(dc);
  auto r = Rgn(region);
  auto b = Brush(brush);
  if (!d || !r || !b) return FALSE;
  if (!b->null) FillRegionWith(*d, FrameBand(r->region, width, height), b->color);
  return TRUE;
}

// Called before every shape because the painter may be new, and because text drawing leaves its
// own pen behind. A handle that no longer resolves gives a black pen or no fill.
static void PrepareShape(DcObject& d) {
  QPainter& p = d.Painter();
  auto pen = Table().As<PenObject>(d.pen, GdiKind::Pen);
  auto brush = Brush(d.brush);
  p.setPen(pen ? pen->pen : QPen(Qt::black));
  p.setBrush(brush && !brush->null ? QBrush(brush->color) : QBrush(Qt::NoBrush));
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  PrepareShape(*d);
  // With a one-pixel pen Qt's outline covers one pixel more than the QRect in each direction, so
  // the size is reduced by one: (0, 0, 10, 10) becomes a 9 x 9 QRect whose outline reaches pixels
  // 0 to 9.
  d->Painter().drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  PrepareShape(*d);
  d->Painter().drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), w / 2.0, h / 2.0);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  if (previous) *previous = {d->current.x(), d->current.y()};
  d->current = QPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  PrepareShape(*d);
  d->Painter().drawLine(d->current, QPoint(x, y));
  // The end point becomes the current position, so successive calls draw a connected line from one
  // MoveToEx.
  d->current = QPoint(x, y);
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  auto d = Dc(dc);
  QImage image = GdiIconImage(icon);
  if (!d || image.isNull()) return FALSE;
  // A size of 0 means the icon's own, which is what DrawIcon relies on; another size scales the
  // picture to fit the rectangle.
  if (width <= 0) width = image.width();
  if (height <= 0) height = image.height();
  d->Painter().drawImage(QRect(x, y, width, height), image);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  if (previous) *previous = {d->viewportOrg.x(), d->viewportOrg.y()};
  d->viewportOrg = QPoint(x, y);
  // setTransform replaces the old shift where translate would add to it, so the origin is
  // absolute. Without a painter the stored value is enough, as Painter() applies it on opening.
  if (d->painter) d->painter->setTransform(QTransform::fromTranslate(x, y));
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT out) {
  auto d = Dc(dc);
  if (!d || !out) return FALSE;
  *out = {d->viewportOrg.x(), d->viewportOrg.y()};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  POINT org;
  if (!GetViewportOrgEx(dc, &org)) return FALSE;
  // Reads the origin and sets the sum as a new absolute one: from (10, 0), an offset of (5, 5)
  // gives (15, 5).
  return SetViewportOrgEx(dc, org.x + dx, org.y + dy, previous);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = Dc(dc);
  if (!d || !d->target || !d->target->rect().contains(x, y)) return CLR_INVALID;
  // Ends any open painter before the image is read, so that its drawing is complete; the next
  // drawing call opens a fresh one.
  if (d->painter) d->painter->end(), d->painter.reset();
  return GdiColorRef(d->target->pixelColor(x, y));
}

SIZE GdiGetDcSize(HDC dc) {
  auto d = Dc(dc);
  if (!d || !d->target) return {0, 0};
  return {d->target->width(), d->target->height()};
}

SIZE GdiGetFontBaseUnits(HFONT font) {
  return OnFontThread([&]() {
    QFontMetrics fm(GdiQFont(font));
    int sum = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of the 52 letters, rounded to nearest with integers: sum / 26 is twice the
    // average, and adding 1 before halving rounds. A sum of 364 gives (14 + 1) / 2 = 7, and 390,
    // an average of 7.5, gives (15 + 1) / 2 = 8.
    return SIZE{(sum / 26 + 1) / 2, fm.height()};
  });
}

// --- bitmaps, image lists and resources --------------------------------------------------

namespace {

std::mutex g_resourceMutex;
std::unordered_map<UINT, QImage>& Resources() {
  static auto* resources = new std::unordered_map<UINT, QImage>;
  return *resources;
}

QImage ResourceImage(LPCSTR name) {
  // Resources are registered under numbers, so a real string name finds nothing. The test must
  // come first, because the pointer's value is used as the id below.
  if (!IS_INTRESOURCE(name)) return QImage();
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  auto it = Resources().find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return it == Resources().end() ? QImage() : it->second;
}

HBITMAP BitmapFromImage(const QImage& image) {
  auto b = std::make_shared<BitmapObject>();
  b->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return static_cast<HBITMAP>(Table().Insert(b));
}

// The system's standard icons come from the desktop style (on the GUI thread, where Qt
// draws pictures), once each.
HICON StandardIcon(ULONG_PTR id) {
  static std::mutex mutex;
  static std::unordered_map<ULONG_PTR, HICON> icons;
  // Held until the icon is stored, so that two threads asking for the same id at once do not both
  // create it.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = icons.find(id);
  if (it != icons.end()) return it->second;
  QStyle::StandardPixmap kind = QStyle::SP_DesktopIcon;
  switch (id) {
    case 32513: kind = QStyle::SP_MessageBoxCritical; break;
    case 32514: kind = QStyle::SP_MessageBoxQuestion; break;
    case 32515: kind = QStyle::SP_MessageBoxWarning; break;
    case 32516: kind = QStyle::SP_MessageBoxInformation; break;
    default: kind = QStyle::SP_DesktopIcon; break;
  }
  QImage image;
  UiGuiWait([&] {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
      image = app->style()->standardIcon(kind).pixmap(32, 32).toImage();
    }
  });
  // Reached when there is no QApplication or the style has no such picture. A transparent icon
  // takes its place, so callers get a usable handle, and it is kept for that id from then on.
  if (image.isNull()) {
    image = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  HICON icon = GdiIconFromImage(image);
  // The same handle goes to everyone who asks for this id, so it is marked stock; one caller's
  // DestroyIcon would otherwise take it from the rest.
  std::static_pointer_cast<IconObject>(Table().Lookup(icon))->stock = true;
  icons[id] = icon;
  return icon;
}

}  // namespace

BOOL AfxRegisterImageResource(UINT id, const void* data, size_t size) {
  QImage image;
  if (!data || !image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return FALSE;
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  // Registering an id again replaces the picture for later loads; icons and bitmaps already loaded
  // keep theirs.
  Resources()[id] = image;
  return TRUE;
}

BOOL AfxRegisterBitmapPixels(UINT id, int width, int height, const COLORREF* pixels) {
  if (!pixels || width <= 0 || height <= 0) return FALSE;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Pixels come row by row from the top, so with width 4 the pixel at x = 1, y = 2 is element 9.
    // COLORREF and QRgb store red and blue in opposite order, so the value goes through GdiColor.
    for (int x = 0; x < width; ++x) image.setPixel(x, y, GdiColor(pixels[y * width + x]).rgb());
  }
  std::lock_guard<std::mutex> lock(g_resourceMutex);
  Resources()[id] = image;
  return TRUE;
}

// The program has no modules of its own to load from: its icons are the registered
// resources, whatever instance the caller names; the system's ids with no instance are the
// standard icons.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  if (!instance && IS_INTRESOURCE(name) && id >= 32512 && id <= 32518) return StandardIcon(id);
  QImage image = ResourceImage(name);
  // A registered icon gets a new handle on each call, which the caller destroys, whereas the
  // standard icons above share one. An unknown id gives null.
  return image.isNull() ? nullptr : GdiIconFromImage(image);
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  QImage image = ResourceImage(name);
  return image.isNull() ? nullptr : BitmapFromImage(image);
}

HBITMAP CreateSolidBitmap(int width, int height, COLORREF color) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(GdiColor(color));
  return BitmapFromImage(image);
}

SIZE GdiGetBitmapSize(HBITMAP bitmap) {
  auto b = Table().As<BitmapObject>(bitmap, GdiKind::Bitmap);
  return b ? SIZE{b->image.width(), b->image.height()} : SIZE{0, 0};
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  // A positive size is needed later as well: ImageList_AddMasked steps through its strip by the
  // cell width and would not end with 0.
  if (cx <= 0 || cy <= 0) return nullptr;
  auto list = std::make_shared<ImageListObject>();
  list->size = QSize(cx, cy);
  return static_cast<HIMAGELIST>(Table().Insert(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!Table().As<ImageListObject>(list, GdiKind::ImageList)) return FALSE;
  return Table().Remove(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  return l ? static_cast<int>(l->images.size()) : 0;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  QImage image = GdiIconImage(icon);
  if (!l || image.isNull()) return -1;
  image = image.scaled(l->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A negative index appends, an existing one replaces in place. An index equal to the count is
  // rejected, so appending has to be asked for with a negative one.
  if (index < 0) {
    l->images.push_back(image);
    return static_cast<int>(l->images.size()) - 1;
  }
  if (index >= static_cast<int>(l->images.size())) return -1;
  l->images[static_cast<size_t>(index)] = image;
  return index;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  auto b = Table().As<BitmapObject>(bitmap, GdiKind::Bitmap);
  if (!l || !b) return -1;
  // Converted from premultiplied to plain ARGB so that the colours can be compared directly with
  // the mask. The bitmap is untouched: QImage makes its own copy once strip is written to.
  QImage strip = b->image.convertToFormat(QImage::Format_ARGB32);
  if (mask != CLR_NONE) {
    QRgb key = GdiColor(mask).rgb();
    for (int y = 0; y < strip.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width(); ++x) {
        // Alpha is forced on at both sides, so the comparison looks at the colour alone; a match
        // becomes fully transparent.
        if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
      }
    }
  }
  int first = static_cast<int>(l->images.size());
  // Cuts whole cells from left to right and ignores a narrower rest: a strip 50 wide with cells of
  // 16 gives cells at 0, 16 and 32, and the last 2 columns are dropped.
  for (int x = 0; x + l->size.width() <= strip.width(); x += l->size.width()) {
    l->images.push_back(strip.copy(x, 0, l->size.width(), l->size.height()).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  // Returns the index of the first picture added, so a list that held 3 answers 3. A strip
  // narrower than one cell adds nothing and gives -1.
  return static_cast<int>(l->images.size()) > first ? first : -1;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
  // The icon is an object of its own: it outlives the list and does not follow later replacements,
  // and the caller destroys it.
  return GdiIconFromImage(l->images[static_cast<size_t>(index)]);
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  auto d = Dc(dc);
  if (!l || !d || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  d->Painter().drawImage(QPoint(x, y), l->images[static_cast<size_t>(index)]);
  return TRUE;
}

std::vector<QImage> GdiImageListImages(HIMAGELIST list) {
  auto l = Table().As<ImageListObject>(list, GdiKind::ImageList);
  // Hands out a copy of the list, so later changes to the image list do not show in it; an unknown
  // handle gives an empty vector.
  return l ? l->images : std::vector<QImage>();
}

HBITMAP GdiBitmapFromImage(const QImage& image) { return BitmapFromImage(image); }
