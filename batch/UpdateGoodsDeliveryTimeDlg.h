#pragma once
// Dialog 283 "修改发货时效": how soon the chosen items ship. "确定" ends with IDOK and the
// delivery type in m_nType (3 within 24 hours, 0 within 48 hours, 2 after more days) with the
// days in m_nDays (0 unless type 2).

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_UPDATEGOODSDELIVERYTIME_DLG 283

class CUpdateGoodsDeliveryTimeDlg : public CDialog {
 public:
  enum { kWithin24Hours = 1216, kWithin48Hours = 1224, kDays = 1295, kDaysCombo = 1725 };
  explicit CUpdateGoodsDeliveryTimeDlg(CWnd* pParent = nullptr)
      : CDialog(IDD_UPDATEGOODSDELIVERYTIME_DLG, pParent) {}

  int m_nType = 0;
  int m_nDays = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

  CComboBox m_daysCombo;
};
