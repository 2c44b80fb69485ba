// Dialog 274 "本地图片水印处理": lays the watermark picture (1187, mirrored and stretched as
// 1340 and 1319 say) over every picture file of the list, in place.
#pragma once

#include "foundation/PictureFile.h"
#include "pictures/PictureFileListDlg.h"

#define IDD_IMAGEMARKWATER_DLG 274

class CImageMarkWaterDlg : public CPictureFileListDlg {
 public:
  explicit CImageMarkWaterDlg(CWnd* pParent = nullptr);

  // The job loop over the list (worker).
  void ProcessFiles();

 protected:
  BOOL OnInitDialog() override;
  BOOL ReadJobOptions() override { return ReadWatermarkOptions(); }
  void RunJob() override { ProcessFiles(); }
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()
};

// The watermark laid over a picture opened beneath the folder the seller gave, read and
// rewritten through that opening only (RewriteOpenedPicture); the path names it as the tool
// shows it. 1 when the picture was rewritten.
int MarkOpenedPicture(CPictureFile& picture, const CString& path, BOOL mirror, const CString& watermark, BOOL stretch);
