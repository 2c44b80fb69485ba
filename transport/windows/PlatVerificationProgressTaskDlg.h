// The countdown shown before the verification probe: "...6..." and then 5 down to 1 about
// once a second, after which the dialog clicks its own button and closes.
#pragma once

#include "platform/ui/TaskDialog.h"

class CPlatVerificationProgressTaskDlg : public CXTPTaskDialog {
 public:
  explicit CPlatVerificationProgressTaskDlg(CWnd* pWndParent = nullptr);

  int m_nCounter = 0;

 protected:
  void OnDialogConstructed() override;
  void OnTimer(DWORD dwMilliSeconds, BOOL& bReset) override;
};
