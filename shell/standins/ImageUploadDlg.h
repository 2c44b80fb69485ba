#pragma once
// Stand-in of the dialog 1272 ("批量上传图片到空间"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMAGEUPLOADDLG 1272

class CImageUploadDlg : public CDialog {
 public:
  explicit CImageUploadDlg(CWnd* pParent = nullptr) : CDialog(IDD_IMAGEUPLOADDLG, pParent) {}
};
