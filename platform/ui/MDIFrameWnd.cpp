/*
 * Supplies the MDI kind of frame: OnCreateClient passes on to CreateClient, which makes a plain
 * child window fill the role of the MDI client.
 */
#include "platform/ui/MDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  // The application-workspace grey of an empty MDI client.
  LPCSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1)));
  // Created at zero size; AFX_IDW_PANE_FIRST marks it as the pane the frame sizes.
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                     m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)),
                                     nullptr, nullptr);
  return m_hWndMDIClient != nullptr;
}
