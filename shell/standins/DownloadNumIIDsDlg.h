#pragma once
// Stand-in of the dialog 270 ("下载指定宝贝"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_DOWNLOADNUMIIDSDLG 270

class CDownloadNumIIDsDlg : public CDialog {
 public:
  explicit CDownloadNumIIDsDlg(CWnd* pParent = nullptr) : CDialog(IDD_DOWNLOADNUMIIDSDLG, pParent) {}
};
