// Dialog 1271 as "本地图片变更为1：1": pads picture files in place onto white squares. A
// picture that is square already is passed over, and with the option 1321 ("跳过图片3：4")
// ticked one of 3:4 as well. A file keeps its name, and its bytes are what the name says: a
// ".png" file is written as a PNG, every other one as a JPEG.
#pragma once

#include "pictures/PictureFileListDlg.h"

#define IDD_IMAGESIZE_DLG 1271
#define IDC_TOOL_SKIP 1321

class CImageSize211Dlg : public CPictureFileListDlg {
 public:
  explicit CImageSize211Dlg(CWnd* pParent = nullptr);

  // The job loop over the list (worker).
  void PadFiles();

 protected:
  BOOL OnInitDialog() override;
  BOOL ReadJobOptions() override;
  void RunJob() override { PadFiles(); }
  void OnSize(UINT type, int cx, int cy);

  // The row's result when the picture of w x h is passed over, else empty.
  virtual CString SkipReason(int w, int h) const;
  // Writes the padded picture to the output, as a PNG when asked, else a JPEG; above 0 when
  // written.
  virtual int PadInto(LPCSTR source, LPCSTR output, BOOL png) const;

  CString m_strCaption = "本地图片变更为1：1";
  CString m_strSkipText = "跳过图片3：4";
  BOOL m_bSkip = FALSE;

  DECLARE_MESSAGE_MAP()

 private:
  CString PadFile(const CString& path, CPictureFile& picture) const;
};
