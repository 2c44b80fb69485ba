#pragma once
// CDownloadGoodsDlg: dialog 208 "下载网店商品", the full download of the shop's items with their
// details: the states, which of the downloaded items are written (content flags), the picture
// mode and the filters.
#include "itemlists/DownloadStatesDlg.h"

#define IDD_DOWNLOADGOODSDLG 208
#define IDC_DOWNLOAD_NEW 1325
#define IDC_DOWNLOAD_CHANGED 1343
#define IDC_DOWNLOAD_UNCHANGED 1360
#define IDC_DOWNLOAD_FORCE 1373
#define IDC_DOWNLOAD_OVERWRITE 1385
#define IDC_DOWNLOAD_MORE_PICTURES 1311
#define IDC_DOWNLOAD_PICTURE_MODE 1721

class CDownloadGoodsDlg : public CDownloadStatesDlg {
 public:
  explicit CDownloadGoodsDlg(CWnd* parent = nullptr);

  // 0x08 alone when forced; otherwise 0x01 new, 0x02 changed, 0x04 unchanged, 0x20 overwrite.
  int GetOptions() const { return m_nOptions; }
  // 0 no pictures, 1 the main picture, 2 every main picture.
  int GetPictureMode() const { return m_nPictureMode; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnForceDetails();
  void OnMorePictures() {}

  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_pictureModes;
  int m_nOptions = 0;
  int m_nPictureMode = 2;
};
