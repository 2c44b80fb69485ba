// Dialog 273 "图片处理测试": pick a picture and a watermark, see them, preview their
// composition (the watermark stretched over the picture, the picture mirrored when asked) and
// save it as a JPEG file.
#pragma once

#include "pictures/PictureArea.h"
#include "platform/ui/Dialog.h"

#define IDD_BUILDIMGTESTDLG 273
#define IDC_TEST_SOURCE_EDIT 1186
#define IDC_TEST_MARK_EDIT 1200
#define IDC_TEST_SOURCE_BROWSE 1689
#define IDC_TEST_MARK_BROWSE 1436
#define IDC_TEST_SOURCE_AREA 1760
#define IDC_TEST_MARK_AREA 1761
#define IDC_TEST_RESULT_AREA 1762
#define IDC_TEST_PREVIEW 1763
#define IDC_TEST_SHOW_SOURCE 1764
#define IDC_TEST_SHOW_MARK 1765
#define IDC_TEST_SAVE 1759
#define IDC_TEST_MIRROR 1340

class CBuildImgTestDlg : public CDialog {
 public:
  explicit CBuildImgTestDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnBrowseSource();
  void OnBrowseMark();
  void OnShowSource();
  void OnShowMark();
  void OnPreview();
  void OnSave();

 private:
  // The path in the edit, or empty after the message that asks for it.
  CString RequirePath(int editId, LPCSTR message);
  // The picture of the two fields, or null after a missing-path message.
  std::unique_ptr<Gdiplus::Bitmap> Compose();
  void ShowFile(int areaId, const CString& path);

  CPictureArea m_areas[3];
};
