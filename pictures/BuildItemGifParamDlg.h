// Dialog 271 "生成图片水印": the options of the anti-theft upload task (which pictures, the
// watermark, mirroring), kept in "tbplugbuildimg.ini" [param]. The two-picture option is
// shown nowhere and always stored off.
#pragma once

#include "platform/ui/Dialog.h"

#define IDD_BUILDITEMGIFPARAMDLG 271
#define IDC_GIF_MAIN_PICTURES 1368
#define IDC_GIF_PROPERTY_PICTURES 1355
#define IDC_GIF_MARK_EDIT 1502
#define IDC_GIF_MARK_BROWSE 1005
#define IDC_GIF_MIRROR 1340
#define IDC_GIF_PREVIEW 1679
#define IDC_GIF_TWO_PICTURES 1318
#define IDC_GIF_SECOND_IS_SOURCE 1213
#define IDC_GIF_SECOND_IS_FILE 1222
#define IDC_GIF_SECOND_EDIT 1184
#define IDC_GIF_SECOND_BROWSE 1004
#define IDC_GIF_TWO_PICTURES_FRAME 1903

class CBuildItemGifParamDlg : public CDialog {
 public:
  explicit CBuildItemGifParamDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Read by the caller after IDOK.
  int m_nBuildImgType = 1;      // 1 main pictures, 2 sale-property pictures, 3 both
  BOOL m_bImgReverse = FALSE;   // mirror before the watermark
  BOOL m_bMulImg = TRUE;        // two-picture GIF
  int m_nBrotherImgType = 0;    // second frame: 0 the picture itself, 1 the named file
  CString m_strWaterFilePath;
  CString m_strMulFilePath;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnBrowseMark();
  void OnBrowseSecond();
  void OnPreview();

 private:
  CString m_iniPath;
};
