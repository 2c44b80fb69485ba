// Dialog 246 "宝贝外网图片链接": the name and the address of one picture link, shown as the
// caller set them and handed back on OK as typed (empty texts too).
#pragma once

#include "platform/ui/Dialog.h"

#define IDD_GOODSPICLINKURL_DLG 246
#define IDC_PICLINK_NAME 1554
#define IDC_PICLINK_URL 1568

class CGoodsPicLinkUrlDlg : public CDialog {
 public:
  explicit CGoodsPicLinkUrlDlg(CWnd* pParent = nullptr);

  // Set before DoModal; the answer after IDOK.
  CString m_strName;
  CString m_strUrl;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
