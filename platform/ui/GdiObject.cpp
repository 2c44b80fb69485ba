/*
 * Handle ownership behind the GDI wrapper classes. The creating methods make the new object first
 * and pass it to Attach, which frees the old one and takes over the new. FromHandle takes another
 * path: TemporaryFor looks the handle up in a per-thread table and returns a wrapper that does not
 * own it.
 */
#include "platform/ui/GdiObject.h"

#include <cstring>
#include <memory>
#include <unordered_map>

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A null handle, such as a failed create call returns, leaves the current object in place.
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  return m_temporary ? TRUE : ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ h = ::GetStockObject(index);
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;  // stock objects ignore deletion
  return TRUE;
}

CGdiObject* CGdiObject::TemporaryFor(HGDIOBJ h, CGdiObject* (*make)()) {
  if (!h) return nullptr;
  // One wrapper per handle and thread, kept for the thread's life; handles are never reused,
  // so a wrapper can never stand for another object.
  thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> wrappers;
  auto& slot = wrappers[h];
  if (!slot) {
    slot.reset(make());
    slot->m_hObject = h;
    // Thread exit destroys the table; this flag keeps that from deleting handles owned elsewhere.
    slot->m_temporary = true;
  }
  return slot.get();
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR faceName) {
  LOGFONT lf{};
  // 90 (9 points) gives 90 * 96 / 72 = 120, then 125 / 10 = 12, stored as -12; a negative height
  // asks for character height, not cell height.
  lf.lfHeight = -((nPointSize * 96 / 72 + 5) / 10);  // tenths of a point at 96 dpi
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lf{} zeroed the array, so copying at most 31 characters leaves a terminator.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                             charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

CFont* CFont::FromHandle(HFONT h) {
  // The downcast holds only if this lambda made the wrapper, so a handle must be looked up as one
  // class only.
  return static_cast<CFont*>(TemporaryFor(h, [] { return static_cast<CGdiObject*>(new CFont); }));
}

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }

CBrush* CBrush::FromHandle(HBRUSH h) {
  return static_cast<CBrush*>(TemporaryFor(h, [] { return static_cast<CGdiObject*>(new CBrush); }));
}

CRgn* CRgn::FromHandle(HRGN h) {
  return static_cast<CRgn*>(TemporaryFor(h, [] { return static_cast<CGdiObject*>(new CRgn); }));
}
