/*
 * Collects the outer id, quantity and price of a SKU plus one check box, all in OnOK. The texts
 * are trimmed into the members first; if one is empty the dialog names it and stays open,
 * otherwise the box is read and the base OnOK closes the dialog.
 */
#include "batch/UpdateInputParamExDlg.h"

#include "batch/UploadOptionBoxes.h"

namespace {

using InputParamExDlg = CUpdateInputParamExDlg;
constexpr DWORD kInputParamExEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kUpdateInputParamExDlgItems[] = {
    {"Static", "销售属性:", -1, 7, 12, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamExDlg::kOuterId, 50, 10, 150, 12, kInputParamExEdit, 0},
    {"Static", "数量:", -1, 7, 32, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamExDlg::kQuantity, 50, 30, 60, 12, kInputParamExEdit | ES_NUMBER, 0},
    {"Static", "价格:", -1, 7, 52, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", InputParamExDlg::kPrice, 50, 50, 60, 12, kInputParamExEdit, 0},
    {"Button", "只保留唯一的SKU属性", InputParamExDlg::kUniqueOnly, 7, 70, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "下一步", IDOK, 150, 88, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUpdateInputParamExDlgTemplate = {
    IDD_UPDATEINPUTPARAMEX_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 207, 109,
    "批量修改销售属性数量", "MS Shell Dlg", 9, kUpdateInputParamExDlgItems,
    sizeof kUpdateInputParamExDlgItems / sizeof kUpdateInputParamExDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateInputParamExDlgTemplate);

}  // namespace

void CUpdateInputParamExDlg::OnOK() {
  m_strOuterId = TrimmedDlgItemText(*this, kOuterId);
  m_strQuantity = TrimmedDlgItemText(*this, kQuantity);
  m_strPrice = TrimmedDlgItemText(*this, kPrice);
  // The chain stops at the first empty text, so one press shows at most one box. With outer id
  // "A1" and both other fields blank, it asks for the quantity; the price is asked for on a later
  // press.
  const char* missing = m_strOuterId.IsEmpty()    ? "请输入有效的销售属性自定义编码"
                        : m_strQuantity.IsEmpty() ? "请输入有效的数量"
                        : m_strPrice.IsEmpty()    ? "请输入有效的价格"
                                                  : nullptr;
  if (missing) {
    MessageBox(missing, "参数错误");
    return;
  }
  // Read after the checks, so a refused press leaves the flag as it was.
  m_bUniqueOnly = IsDlgButtonChecked(kUniqueOnly) == BST_CHECKED;
  CDialog::OnOK();
}
