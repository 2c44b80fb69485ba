// Dialog 1273 "图片批量生成淘宝信息保存到本地库存": every picture file of the list becomes a new
// local item whose main picture is a copy of the file and whose title is the file's name;
// the rest is copied from a template item the seller names by its number (a local item, or
// an online one read from the store or the marketplace). A template's upstream source goes
// with every new item. The items are written without item-list notices: the caller reloads
// the local list when m_nBuilt is above 0.
#pragma once

#include "pictures/PictureBatchDlg.h"
#include "store/GoodsInfo.h"

#define IDD_IMAGEBUILDGOODSDLG 1273
#define IDC_BUILD_START 1799
// The template step's radio buttons and command buttons.
#define IDC_TEMPLATE_ONLINE 4660
#define IDC_TEMPLATE_LOCAL 4661
#define IDC_TEMPLATE_NEXT 1
#define IDC_TEMPLATE_SKIP 2

class CImageBuildGoodsDlg : public CPictureBatchDlg {
 public:
  enum Column { kNumberColumn = 0, kPictureColumn = 1, kTitleColumn = 2, kResultColumn = 3 };

  explicit CImageBuildGoodsDlg(CWnd* pParent = nullptr);

  void AddFile(const CString& path) override;
  // The template step: 1 a template was read, -1 none (skipped, closed or no number), 0 the
  // number named no item (the seller was told; ask again).
  int ConfigureTemplate();
  // One new local item per row still to do (worker).
  void BuildItems();

  // How many items the run made.
  int m_nBuilt = 0;
  CGoodsInfo m_template;
  BOOL m_bTemplate = FALSE;
  CItemSourceInfo m_source;

 protected:
  BOOL BeginRun() override;
  void Run() override { BuildItems(); }
  void InsertColumns() override;

 private:
  // Reads the template of the number from the local stock (local) or the online items and
  // the marketplace; FALSE when there is none (the seller was told).
  BOOL ReadTemplate(const CString& number, BOOL local);
  // The row's picture copied as the item's main picture; picfilepath and pic_md5 follow it.
  void CopyMainPicture(CGoodsInfo& item, int row) const;
};
