#pragma once
// Dialog 277 "批量修改销售属性数量": the sale-property id string of the SKU whose quantity the
// task sets, and that quantity. "下一步" ends with IDOK once both are given (m_strProperties,
// m_strQuantity); "执行" tries them on one listed item at once through the marketplace service
// of m_pService and says whether it worked, and the dialog stays open.

#include "platform/ui/Dialog.h"

#define IDD_UPDATEINPUTPARAM_DLG 277

class CTBService;

class CUpdateInputParamDlg : public CDialog {
 public:
  enum { kProperties = 1189, kQuantity = 1017, kTestNumIid = 1503, kTest = 1008 };
  explicit CUpdateInputParamDlg(CWnd* pParent = nullptr) : CDialog(IDD_UPDATEINPUTPARAM_DLG, pParent) {}

  CString m_strProperties;
  CString m_strQuantity;
  CTBService* m_pService = nullptr;  // the test on one item; without it the test fails

 protected:
  void OnOK() override;
  void OnTest();
  DECLARE_MESSAGE_MAP()

 private:
  // Reads and checks the two texts; false after saying what is missing.
  bool ReadSkuFields();
};
