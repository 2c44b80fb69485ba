#pragma once
// CItemCategoryDlg: the category picker. It borrows the application's one category tree
// while it is open (search, "下一个", the chosen path) and always gives it back, hidden and
// without parent, however it closes. Browse mode (0) has no OK button: only a double-click
// on a leaf category ends it with IDOK; picking mode (1) adds "确定".
#include "platform/ui/Dialog.h"

class CCatsTreeCtrl;

#define IDD_ITEM_CATEGORY 170
#define IDC_CATEGORY_SEARCH 1551
#define IDC_CATEGORY_FINDNEXT 1012
#define IDC_CATEGORY_PATH 1494

class CItemCategoryDlg : public CDialog {
 public:
  CItemCategoryDlg(CCatsTreeCtrl* tree, int mode, CWnd* pParent = nullptr);

  void SetSelectedCid(int cid) { m_selectedCid = cid; }
  // The screen position of the picker's top-left corner.
  void SetPosition(int x, int y) {
    m_x = x;
    m_y = y;
  }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL DestroyWindow() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnFindNext();
  void OnSearchChanged();
  LRESULT OnTreeSelChanged(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  // Lends the tree back to the application (hidden, no parent, no owner); once.
  void GiveTreeBack();
  CRect TreeRect(int cx, int cy);

  int m_width = 300;
  int m_height = 400;
  int m_x = 0;
  int m_y = 0;
  int m_mode = 0;
  CCatsTreeCtrl* m_pTree = nullptr;
  HTREEITEM m_match = nullptr;
  int m_selectedCid = 0;
  bool m_lent = false;
};
