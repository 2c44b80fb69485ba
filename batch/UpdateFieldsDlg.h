#pragma once
// Dialog 1238 "修改宝贝明细选择": which parts of the chosen online items the task "上传部分宝贝信息"
// sends. Nothing is ticked at first; "下一步" ends with IDOK once at least one part is ticked,
// and the part mask is in m_dwFieldMask.

#include "platform/ui/Dialog.h"

#define IDD_UPDATEGOODSSPECIAL_DLG 1238

class CUpdateGoodsSpecialDlg : public CDialog {
 public:
  enum {
    kTitle = 1741,
    kMainPictures = 1742,
    kPrice = 1743,
    kQuantity = 1744,
    kDescription = 1745,
    kProperties = 1746,
    kSaleProperties = 1747,
    kOthers = 1749,
    kShopCategories = 1787,
    kPostage = 1315,
    kPublishMode = 1841,
  };
  explicit CUpdateGoodsSpecialDlg(CWnd* pParent = nullptr) : CDialog(IDD_UPDATEGOODSSPECIAL_DLG, pParent) {}

  DWORD m_dwFieldMask = 0;

 protected:
  void OnOK() override;
};
