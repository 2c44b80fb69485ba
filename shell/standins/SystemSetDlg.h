#pragma once
// Stand-in of the dialog 276 ("系统配置"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_SYSTEMSETDLG 276

class CSystemSetDlg : public CDialog {
 public:
  explicit CSystemSetDlg(CWnd* pParent = nullptr) : CDialog(IDD_SYSTEMSETDLG, pParent) {}
};
