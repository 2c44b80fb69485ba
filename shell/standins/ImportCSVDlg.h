#pragma once
// Stand-in of the dialog 232 ("导入自定义CSV文件"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMPORTCSVDLG 232

class CImportCSVDlg : public CDialog {
 public:
  explicit CImportCSVDlg(CWnd* pParent = nullptr) : CDialog(IDD_IMPORTCSVDLG, pParent) {}
};
