#include "platform/ui/Button.h"

#include "platform/ui/GdiQt.h"

IMPLEMENT_DYNAMIC(CXTPButton, CWnd)

CXTPButton::CXTPButton() = default;

CXTPButton::~CXTPButton() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CXTPButton::SetIcon(CSize size, HICON hIcon, HICON, BOOL) {
  HICON copy = nullptr;
  if (hIcon) {
    QImage image = GdiIconImage(hIcon);
    if (image.isNull()) return FALSE;
    if (size.cx > 0 && size.cy > 0 && image.size() != QSize(size.cx, size.cy)) {
      image = image.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    copy = GdiIconFromImage(image);
  }
  if (m_hWnd) CButton::SetIcon(copy);
  if (m_hIcon) DestroyIcon(m_hIcon);
  m_hIcon = copy;
  m_iconSize = size;
  return TRUE;
}

void CXTPButton::SetFlatStyle(BOOL bFlatStyle) {
  UINT style = GetButtonStyle();
  SetButtonStyle(bFlatStyle ? (style | BS_FLAT) : (style & ~static_cast<UINT>(BS_FLAT)));
}

void CXTPButton::SetTextAlignment(DWORD dwTextAlign) {
  UINT style = GetButtonStyle() & ~static_cast<UINT>(BS_CENTER | BS_VCENTER);
  SetButtonStyle(style | (dwTextAlign & (BS_CENTER | BS_VCENTER)));
}
