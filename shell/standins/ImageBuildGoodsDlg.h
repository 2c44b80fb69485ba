#pragma once
// Stand-in of the dialog 1273 ("批量导入图片生成新宝贝"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_IMAGEBUILDGOODSDLG 1273

class CImageBuildGoodsDlg : public CDialog {
 public:
  explicit CImageBuildGoodsDlg(CWnd* pParent = nullptr) : CDialog(IDD_IMAGEBUILDGOODSDLG, pParent) {}
  // How many items the run made.
  int m_nBuilt = 0;
};
