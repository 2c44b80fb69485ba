#pragma once
// Dialog 1266 "批量修改销售属性数量": the outer id of the SKU the task changes, its quantity and
// price, and whether only that SKU keeps stock ("只保留唯一的SKU属性"). "下一步" ends with IDOK
// once the three texts are given.

#include "platform/ui/Dialog.h"

#define IDD_UPDATEINPUTPARAMEX_DLG 1266

class CUpdateInputParamExDlg : public CDialog {
 public:
  enum { kOuterId = 1189, kQuantity = 1017, kPrice = 1528, kUniqueOnly = 1320 };
  explicit CUpdateInputParamExDlg(CWnd* pParent = nullptr) : CDialog(IDD_UPDATEINPUTPARAMEX_DLG, pParent) {}

  CString m_strOuterId;
  CString m_strQuantity;
  CString m_strPrice;
  BOOL m_bUniqueOnly = FALSE;

 protected:
  void OnOK() override;
};
