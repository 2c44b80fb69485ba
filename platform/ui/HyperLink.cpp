#include "platform/ui/HyperLink.h"

#include "platform/shell/ShellExecute.h"

IMPLEMENT_DYNAMIC(CXTPHyperLink, CWnd)

BEGIN_MESSAGE_MAP(CXTPHyperLink, CWnd)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

HINSTANCE CXTPHyperLink::Navigate() {
  if (m_strURL.IsEmpty()) return nullptr;
  return ::ShellExecute(GetSafeHwnd(), "open", m_strURL, nullptr, nullptr, SW_SHOWNORMAL);
}

void CXTPHyperLink::OnLButtonUp(UINT, CPoint) { Navigate(); }
