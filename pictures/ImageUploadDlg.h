// Dialog 1272 "本地图片批量上传到淘宝图片空间": uploads the picture files of the list into one
// category of the picture space, one after the other, and shows each file's address; the
// uploaded rows can be exported as a UTF-16 CSV text. A press of the start button during the
// run signals the event every upload is given: the remaining files are still sent (a transfer
// under way is not cut off), but a transient failure is no longer repeated.
#pragma once

#include "pictures/PictureBatchDlg.h"

#define IDD_IMAGEUPLOADDLG 1272
#define IDC_UPLOAD_START 1437
#define IDC_UPLOAD_EXPORT 1794

class CImageUploadDlg : public CPictureBatchDlg {
 public:
  enum Column { kNumberColumn = 0, kPathColumn = 1, kTimeColumn = 2, kResultColumn = 3, kLinkColumn = 4 };

  explicit CImageUploadDlg(CWnd* pParent = nullptr);

  void AddFile(const CString& path) override;
  // Every row not yet uploaded (worker).
  void UploadFiles();
  // The export of the uploaded rows into the file (replaced; others may read it meanwhile):
  // 1 written, 0 the writing failed, -1 the file could not be created.
  int WriteExport(const CString& path);

  // The picture-space category of the run.
  CString m_strCategoryId;

 protected:
  BOOL BeginRun() override;
  void Run() override { UploadFiles(); }
  void InsertColumns() override;
  // Button 1794: the export, to a file the seller names.
  void OnExportList();

  DECLARE_MESSAGE_MAP()
};
