#include "transport/windows/PlatVerificationProgressTaskDlg.h"

CPlatVerificationProgressTaskDlg::CPlatVerificationProgressTaskDlg(CWnd* pWndParent)
    : CXTPTaskDialog(pWndParent) {}

void CPlatVerificationProgressTaskDlg::OnDialogConstructed() {
  m_nCounter = 5;
  EnableCallbackTimer(TRUE);
}

void CPlatVerificationProgressTaskDlg::OnTimer(DWORD dwMilliSeconds, BOOL& bReset) {
  if (dwMilliSeconds <= 1000) return;
  bReset = TRUE;
  CString text;
  text.Format("...%d...", m_nCounter);
  SetContent(text);
  if (--m_nCounter <= 0) ClickButton(1);
}
