#pragma once
// Dialog 262 "参数选择", opened for uploading local items as "新增上传宝贝参数选择": which
// parts of each item go up. The text information and the first main picture always go (their
// boxes are ticked and disabled); the others are ticked at first. "下一步" ends with IDOK and
// the option mask in m_dwUploadFlags: 0x1 always, 0x2 first main picture, 0x4 the other main
// pictures, 0x8 sale-property pictures, 0x10 move the description pictures, 0x20 mobile details.

#include "platform/ui/Dialog.h"

#define IDD_UPDATEGOODSPARAM_DLG 262

class CUpdateGoodsParamDlg : public CDialog {
 public:
  enum {
    kTextInfo = 1313,
    kFirstPicture = 1335,
    kOtherPictures = 1352,
    kSalePropertyPictures = 1366,
    kMoveDescPictures = 1380,
    kMobileDetails = 1391,
  };
  explicit CUpdateGoodsParamDlg(CWnd* pParent = nullptr) : CDialog(IDD_UPDATEGOODSPARAM_DLG, pParent) {}

  DWORD m_dwUploadFlags = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
