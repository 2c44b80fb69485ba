// The picture folder builder's generation in a progress dialog: the folders and the box of
// "buildimg.ini" are read on the dialog's thread, the pictures are written on its worker. A
// picture that cannot be composed or padded is passed over. "取消" waits for the whole
// generation to end.
#pragma once

#include <vector>

#include "foundation/windows/ProgressDlg2.h"
#include "pictures/ImgFolderBuilder.h"

class CImgFolderBuilder::CImgFolderBuilderWorkProcDlg : public CProgressDlg2 {
 public:
  struct Folder {
    int id;
    CString path;
  };

  explicit CImgFolderBuilderWorkProcDlg(CWnd* pParent = nullptr) : CProgressDlg2(pParent) {}

 protected:
  void OnPrepareWork() override;
  void DoWork() override;

 private:
  // Every product picture drawn into the template picture.
  void ComposeTemplateFile(int templateId, const CString& templatePath, const CString& templateTitle);
  // The product folder's output folder of a kind ("b" or "m<template id>"), created now.
  CString ProductFolder(int productId, const CString& kind) const;

  std::vector<Folder> m_templates;
  std::vector<Folder> m_products;
  CString m_root;
  int m_boxX = 0, m_boxY = 0, m_boxWidth = 380, m_boxHeight = 380;
};
