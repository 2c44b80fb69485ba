#pragma once
// Stand-in of the dialog 1262 ("本地文件夹图片水印处理"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_MARKWATERIMGDIRDLG 1262

class CMarkWaterImgDirDlg : public CDialog {
 public:
  explicit CMarkWaterImgDirDlg(CWnd* pParent = nullptr) : CDialog(IDD_MARKWATERIMGDIRDLG, pParent) {}
};
