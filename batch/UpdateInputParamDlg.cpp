/*
 * Builds the dialog from an in-memory template and handles its two buttons. Both go through
 * ReadSkuFields, which copies the edits into the public members and checks them. After that OnOK
 * closes the dialog, while OnTest sends the same two texts to UpdateSku for one item and leaves
 * the dialog open.
 */
#include "batch/UpdateInputParamDlg.h"

#include "batch/UploadOptionBoxes.h"
#include "foundation/GoodsNumIID.h"
#include "service/TBService.h"
#include "platform/ui/MessageBox.h"

namespace {

using InputParamDlg = CUpdateInputParamDlg;
constexpr DWORD kInputParamEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kUpdateInputParamDlgItems[] = {
    {"Static", "销售属性ID字符串:", -1, 7, 12, 72, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamDlg::kProperties, 82, 10, 170, 12, kInputParamEdit, 0},
    {"Static", "数量:", -1, 7, 32, 72, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamDlg::kQuantity, 82, 30, 60, 12, kInputParamEdit | ES_NUMBER, 0},
    {"Static", "指定宝贝ID测试效果：", -1, 7, 56, 80, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamDlg::kTestNumIid, 82, 54, 110, 12, kInputParamEdit, 0},
    {"Button", "执行", InputParamDlg::kTest, 202, 53, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "下一步", IDOK, 202, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// The control count is computed from the table, so a control added there needs no change here.
const DialogTemplate kUpdateInputParamDlgTemplate = {
    IDD_UPDATEINPUTPARAM_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 259, 101,
    "批量修改销售属性数量", "MS Shell Dlg", 9, kUpdateInputParamDlgItems,
    sizeof kUpdateInputParamDlgItems / sizeof kUpdateInputParamDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateInputParamDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateInputParamDlg, CDialog)
  ON_BN_CLICKED(kTest, OnTest)
END_MESSAGE_MAP()

bool CUpdateInputParamDlg::ReadSkuFields() {
  // Both members are overwritten before either check, so they change even when the input is
  // refused.
  m_strProperties = TrimmedDlgItemText(*this, kProperties);
  m_strQuantity = TrimmedDlgItemText(*this, kQuantity);
  // The property string is checked first: with both fields empty, just its box appears.
  if (m_strProperties.IsEmpty()) {
    MessageBox("请输入有效的销售属性ID字符串", "参数错误");
    return false;
  }
  if (m_strQuantity.IsEmpty()) {
    MessageBox("请输入有效的SKU数量", "参数错误");
    return false;
  }
  return true;
}

void CUpdateInputParamDlg::OnOK() {
  // Skipping the base call keeps the dialog open for another try.
  if (ReadSkuFields()) CDialog::OnOK();
}

void CUpdateInputParamDlg::OnTest() {
  if (!ReadSkuFields()) return;
  const CString numIid = TrimmedDlgItemText(*this, kTestNumIid);
  if (numIid.IsEmpty()) {
    MessageBox("请输入有效的宝贝ID", "参数错误");
    return;
  }
  CGoodsNumIID number;
  number.SetFromString(numIid);
  CString errorText;
  // UpdateSku reports success as 0. Without a service the && stops before the call, and the box
  // says "修改失败".
  const bool done =
      m_pService && m_pService->UpdateSku(number, m_strProperties, m_strQuantity, nullptr, nullptr, errorText) == 0;
  AfxMessageBox(done ? "修改成功" : "修改失败");
}
