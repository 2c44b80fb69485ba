#pragma once
// Dialog 1268 "从线上宝贝复制可选内容": the listed item whose parts the tasks "上传新宝贝" and
// "复制更新宝贝" copy, which parts they copy, and the picture-space folder that takes the moved
// description pictures. "下一步" ends with IDOK once an item number is given: the number in
// m_strNumIid, the part mask in m_dwFieldMask, the folder in m_strCategoryId (empty when none
// was chosen here).

#include "platform/ui/Dialog.h"

#define IDD_UPLOADADDITEM_SELECTFIELD_DLG 1268

class CUploadAddItemSelectItemFieldDlg : public CDialog {
 public:
  enum {
    kNumIid = 1181,
    kMainPictures = 1742,
    kQuantity = 1744,
    kPrice = 1743,
    kDescriptions = 1745,
    kPostage = 1786,
    kShopCategories = 1787,
    kPublishMode = 1788,
    kCategory = 1746,
    kSkus = 1747,
    kMovePictures = 1382,
    kChooseFolder = 1789,
  };
  explicit CUploadAddItemSelectItemFieldDlg(CWnd* pParent = nullptr);

  CString m_strNumIid;
  DWORD m_dwFieldMask = 0;
  CString m_strCategoryId;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  // 1789: the picture-space category picker; the chosen folder also becomes the application's
  // folder for uploads, and 1382 names it.
  void OnChooseFolder();
  DECLARE_MESSAGE_MAP()
};
