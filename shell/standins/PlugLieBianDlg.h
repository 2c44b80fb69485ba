#pragma once
// Stand-in of the dialog 265 ("宝贝裂变"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_PLUGLIEBIANDLG 265

class CPlugLieBianDlg : public CDialog {
 public:
  explicit CPlugLieBianDlg(CWnd* pParent = nullptr) : CDialog(IDD_PLUGLIEBIANDLG, pParent) {}
};
