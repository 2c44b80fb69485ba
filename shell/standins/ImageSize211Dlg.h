#pragma once
// Stand-in of the dialog 1271 ("本地图片文件更新尺寸"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMAGESIZE211DLG 1271

class CImageSize211Dlg : public CDialog {
 public:
  explicit CImageSize211Dlg(CWnd* pParent = nullptr) : CDialog(IDD_IMAGESIZE211DLG, pParent) {}
};
