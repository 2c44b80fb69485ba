#pragma once
// CGoodsCategoryCaption: the strip above the item's property grids: the category list (the
// categories shown so far), "选择类目" (the category picker over the application's tree) and,
// online, "从淘宝网下载类目属性" (the category's publishing schema fetched again). A batch view
// shows it alone, without an owner frame; then choosing only selects.
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CGoodsProperty;

#define IDC_CATEGORY_LIST 1054
#define IDC_CATEGORY_LABEL 8995
#define IDC_CATEGORY_CHOOSE 8997
#define IDC_CATEGORY_DOWNLOAD 8998
// The task protocol's task-finished message.
#define WM_CAPTION_TASK_FINISHED 12934

class CGoodsCategoryCaption : public CWnd {
 public:
  CGoodsCategoryCaption() = default;

  void SetOwnerFrame(CGoodsProperty* owner) { m_pOwner = owner; }
  CGoodsProperty* GetOwnerFrame() const { return m_pOwner; }
  // Item data of the selected entry; 0 when nothing is selected.
  unsigned GetSelectedCid();
  // Selects the entry of the cid, adding it (named from the service's map) when missing.
  void ShowCategory(unsigned cid);

  CComboBox& GetCategoryList() { return m_list; }
  CButton& GetDownloadButton() { return m_download; }

  DECLARE_DYNCREATE(CGoodsCategoryCaption)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnChoose();
  void OnSelChange();
  LRESULT OnTaskFinished(WPARAM wParam, LPARAM lParam);
  void OnDownload();

 private:
  // The owner loads the category (nothing without an owner).
  void LoadIntoOwner(unsigned cid);
  CString OwnerProductId() const;
  // The publishing schema fetched in this thread, the mouse captured and the wait cursor up.
  void FetchSchemaHere(unsigned cid, const CString& productId);

  CComboBox m_list;
  CStatic m_label;
  CButton m_choose;
  CButton m_download;
  CGoodsProperty* m_pOwner = nullptr;
};
