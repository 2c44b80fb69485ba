// What every picture tool dialog is: a dialog that is also its own worker, with a
// manual-reset event made when it opens (the signal from its buttons to the running job).
// Enter and Esc do not close it; the close box waits for a running job, whose messages to
// the dialog are handled meanwhile. Opened without a parent, it is modal to the main window.
#pragma once

#include "foundation/WorkThread.h"
#include "platform/ui/Dialog.h"

class CPictureWorkerDlg : public CDialog, public CWorkThread {
 public:
  ~CPictureWorkerDlg() override;

 protected:
  CPictureWorkerDlg(UINT templateId, CWnd* pParent);

  // Starts the worker and makes the event.
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The worker ends with the window, before the controls it writes to go.
  void OnDestroy();

  HANDLE m_hEvent = nullptr;

  DECLARE_MESSAGE_MAP()
};
