#include "platform/ui/Dc.h"

#include <memory>
#include <unordered_map>

#include "platform/ui/Wnd.h"

CDC::~CDC() {
  if (!m_temporary) DeleteDC();
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> wrappers;
  if (wrappers.size() > 64) {
    // Wrappers of device contexts that are gone (a dead context has no picture).
    for (auto it = wrappers.begin(); it != wrappers.end();) {
      SIZE s = GdiGetDcSize(it->first);
      it = (s.cx == 0 && s.cy == 0) ? wrappers.erase(it) : std::next(it);
    }
  }
  auto& slot = wrappers[h];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = h;
    slot->m_temporary = true;
  }
  return slot.get();
}

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = h;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CPen* CDC::SelectObject(CPen* pen) {
  ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
  return nullptr;
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, count, &s);
  return CSize(s);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // EndPaint deletes the device context and shows the picture.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
