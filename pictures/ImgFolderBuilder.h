// Dialog 278 "定制功能（模板+产品图片生成）": the seller registers template folders ("模板":
// backgrounds and frames) and product folders ("产品": product photos) with their keywords
// (table imgfolder), and composes from them the ready-made main pictures below the program
// folder's "imagedata/": each product picture drawn into each template picture
// (p<product id>/m<template id>/<template>_<product>.jpg) and padded to a white square
// (p<product id>/b/0_<product>.jpg). The batch main-picture replacement takes its pictures
// from there by the keywords.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#define IDD_IMGFOLDERBUILDER_DLG 278
#define IDC_IMGFOLDER_LIST 1756
#define IDC_IMGFOLDER_ADD_TEMPLATE 1773
#define IDC_IMGFOLDER_ADD_PRODUCT 1774
#define IDC_IMGFOLDER_KEYWORDS 1438
#define IDC_IMGFOLDER_DELETE 33036
#define IDC_IMGFOLDER_COMPOSE 1772

class CImgFolderBuilder : public CDialog {
 public:
  class CImgFolderBuilderWorkProcDlg;
  enum Column { kIdColumn = 0, kNameColumn, kTypeColumn, kKeywordsColumn, kPathColumn };

  explicit CImgFolderBuilder(CWnd* pParent = nullptr);

  CListCtrl& GetFolderList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy);
  void OnAddTemplate() { AddFolder(1); }
  void OnAddProduct() { AddFolder(0); }
  void OnEditKeywords();
  void OnDeleteFolder();
  void OnCompose();

  // Asks for a folder and registers it with its name as its keywords (type 1 template, 0
  // product).
  void AddFolder(int type);
  void InsertListRow(int id, const CString& name, int type, const CString& keywords, const CString& path);
  int SelectedRow() const;

  CListCtrl m_list;

  DECLARE_MESSAGE_MAP()
};
