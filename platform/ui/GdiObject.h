// MFC's GDI object classes: thin owners of a GDI handle (deleted with the object).
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"

// Holds at most one handle and deletes it on destruction or replacement, unless m_temporary is
// set. Copying is disabled because two objects holding one handle would both delete it.
class CGdiObject {
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  // Virtual because TemporaryFor keeps CFont, CBrush and CRgn wrappers as CGdiObject pointers and
  // destroys them through that type.
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  BOOL Attach(HGDIOBJ h);
  // Passes ownership to the caller; the destructor then finds null and deletes nothing.
  HGDIOBJ Detach();
  // Clears m_hObject before the delete call, so a repeated call returns FALSE. A temporary wrapper
  // just lets go of the handle and returns TRUE.
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL CreateStockObject(int index);

 protected:
  bool m_temporary = false;  // a FromHandle wrapper: never deletes the handle
  // Returns the calling thread's shared wrapper for h, or null for a null h. The table owns it, so
  // callers must not delete it.
  static CGdiObject* TemporaryFor(HGDIOBJ h, CGdiObject* (*make)());
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONT* lf);
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
  int GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
  static CFont* FromHandle(HFONT h);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // A constructor cannot return failure; GetSafeHandle gives null if no brush was created.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateSysColorBrush(int index);
  static CBrush* FromHandle(HBRUSH h);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};

class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  // On a repeated call the new region exists before Attach deletes the old one, and if creation
  // fails the old one stays.
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT r) { return CreateRectRgn(r->left, r->top, r->right, r->bottom); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreatePolygonRgn(const POINT* pts, int count, int mode) {
    return Attach(::CreatePolygonRgn(pts, count, mode));
  }
  // The result goes into the region this object already holds, so one must be created first. A
  // null a or b is passed on as a null handle, which suits RGN_COPY, where b is not used.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  int CopyRgn(const CRgn* src) { return ::CombineRgn(*this, *src, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, *other); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  static CRgn* FromHandle(HRGN h);
};

class CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  // MAKEINTRESOURCE keeps only the low 16 bits, so ids must stay below 65536; 65537 would become
  // 1.
  BOOL LoadBitmap(UINT nIDResource) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDResource))); }
};

// An image list: pictures of one size, by index. Owns its handle.
class CImageList {
 public:
  HIMAGELIST m_hImageList = nullptr;
  CImageList() = default;
  ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    // The old list goes first, so a failed create leaves no list, whereas the classes built on
    // Attach keep their old object.
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
  }
  BOOL DeleteImageList() {
    if (!m_hImageList) return FALSE;
    ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
  }
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  int Add(CBitmap* bitmap, COLORREF mask) { return ImageList_AddMasked(m_hImageList, *bitmap, mask); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  // The caller must release the returned icon with DestroyIcon; the list keeps no record of it.
  HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
};
