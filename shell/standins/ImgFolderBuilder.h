#pragma once
// Stand-in of the dialog 278 ("定制功能（模板+产品图片生成）"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMGFOLDERBUILDER 278

class CImgFolderBuilder : public CDialog {
 public:
  explicit CImgFolderBuilder(CWnd* pParent = nullptr) : CDialog(IDD_IMGFOLDERBUILDER, pParent) {}
};
