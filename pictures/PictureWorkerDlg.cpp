#include "pictures/PictureWorkerDlg.h"

#include "pictures/PicturesHost.h"

BEGIN_MESSAGE_MAP(CPictureWorkerDlg, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPictureWorkerDlg::CPictureWorkerDlg(UINT templateId, CWnd* pParent)
    : CDialog(templateId, pParent ? pParent : GetPicturesMainWindow()) {}

CPictureWorkerDlg::~CPictureWorkerDlg() {
  // The worker must be gone before the controls and the event it uses.
  Stop();
  if (m_hEvent) CloseHandle(m_hEvent);
}

BOOL CPictureWorkerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Start();
  if (!m_hEvent) m_hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void CPictureWorkerDlg::OnCancel() {
  // A running job finishes first; its row messages are handled meanwhile.
  Stop();
  CDialog::OnCancel();
}

void CPictureWorkerDlg::OnDestroy() {
  Stop();
  CDialog::OnDestroy();
}

BOOL CPictureWorkerDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}
