#include "platform/ui/HyperLink.h"

LRESULT CXTPHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONUP) {
    if (HWND parent = ::GetParent(m_hWnd))
      ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}
