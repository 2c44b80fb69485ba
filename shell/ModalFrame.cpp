/*
 * Runs an already created frame modally, flagging it while the loop lasts.
 */
#include "shell/ModalFrame.h"

IMPLEMENT_DYNCREATE(CModalFrame, CFrameWnd)

int CModalFrame::DoModal() {
  if (!m_hWnd) return -1;
  ShowWindow(SW_SHOW);
  m_bModal = TRUE;
  int code = RunModalLoop();
  m_bModal = FALSE;
  return code;
}
