#pragma once
// Stand-in of the dialog 274 ("本地图片文件加水印"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMAGEMARKWATERDLG 274

class CImageMarkWaterDlg : public CDialog {
 public:
  explicit CImageMarkWaterDlg(CWnd* pParent = nullptr) : CDialog(IDD_IMAGEMARKWATERDLG, pParent) {}
};
