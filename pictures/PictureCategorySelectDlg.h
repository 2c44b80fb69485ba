#pragma once
// The picture-space category picker: fetches the seller's categories from the marketplace
// each time it opens, keeps them in the table picturecategory and shows them as a tree; the
// seller confirms a category without sub-categories.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_PICTURE_CATEGORY_SELECT 259
#define IDC_PICCAT_RULES 1813
#define IDC_PICCAT_TREE 1455
#define IDC_PICCAT_HINT 1713

class CPictureCategorySelectDlg : public CDialog {
 public:
  explicit CPictureCategorySelectDlg(CWnd* pParent = nullptr);

  // Empty until the seller confirms a category.
  CString m_strCategoryId;
  CString m_strCategoryName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  void OnTreeDblClk(NMHDR* header, LRESULT* result);

  void RefreshCategories();
  void FillTree(HTREEITEM node, const char* parentId);

  CTreeCtrl m_tree;
  DECLARE_MESSAGE_MAP()

 private:
  HTREEITEM InsertCategory(const char* name, const char* categoryId, HTREEITEM parent);
  void FreeItemData(HTREEITEM item);
};
