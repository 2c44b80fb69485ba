#include "shell/ModalFrame.h"

#include "platform/ui/UiApp.h"

IMPLEMENT_DYNCREATE(CModalFrame, CFrameWnd)

int CModalFrame::RunModalLoop(CWnd* owner) {
  HWND self = m_hWnd;
  if (!self) return IDCANCEL;
  m_bModal = TRUE;
  m_bEnded = FALSE;
  m_nCode = IDCANCEL;
  if (owner && owner->m_hWnd) owner->EnableWindow(FALSE);
  ShowWindow(SW_SHOW);
  UiRunModalLoop([&] { return m_bEnded || !::IsWindow(self); });
  m_bModal = FALSE;
  if (owner && owner->m_hWnd) owner->EnableWindow(TRUE);
  return m_nCode;
}

void CModalFrame::EndModalLoop(int code) {
  m_nCode = code;
  m_bEnded = TRUE;
}
