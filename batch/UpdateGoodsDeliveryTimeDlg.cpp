/*
 * Offers three shipping times as radio buttons, the last with a list of day counts, and turns the
 * choice into a type and a number of days. OnInitDialog fills the list and selects the defaults;
 * OnOK reads the controls into the two public members, which the caller reads after IDOK.
 */
#include "batch/UpdateGoodsDeliveryTimeDlg.h"

namespace {

using DeliveryTimeDlg = CUpdateGoodsDeliveryTimeDlg;
constexpr DWORD kDeliveryRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;

// WS_GROUP on the first radio button alone puts the three in one group, so choosing one clears the
// others.
const DialogItemTemplate kUpdateGoodsDeliveryTimeDlgItems[] = {
    {"Button", "24小时内发货", DeliveryTimeDlg::kWithin24Hours, 14, 12, 120, 10, kDeliveryRadio | WS_GROUP, 0},
    {"Button", "48小时内发", DeliveryTimeDlg::kWithin48Hours, 14, 30, 120, 10, kDeliveryRadio, 0},
    {"Button", "大于48小时发货，选择天数：", DeliveryTimeDlg::kDays, 14, 48, 112, 10, kDeliveryRadio, 0},
    {"ComboBox", "", DeliveryTimeDlg::kDaysCombo, 128, 46, 50, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 74, 72, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 130, 72, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUpdateGoodsDeliveryTimeDlgTemplate = {
    IDD_UPDATEGOODSDELIVERYTIME_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 190, 93,
    "修改发货时效", "MS Shell Dlg", 9, kUpdateGoodsDeliveryTimeDlgItems,
    sizeof kUpdateGoodsDeliveryTimeDlgItems / sizeof kUpdateGoodsDeliveryTimeDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateGoodsDeliveryTimeDlgTemplate);

const int kDeliveryDays[] = {3, 5, 7, 10, 15, 20, 30, 45, 90};

}  // namespace

BOOL CUpdateGoodsDeliveryTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_daysCombo.SubclassDlgItem(kDaysCombo, this);
  for (int days : kDeliveryDays) {
    CString text;
    text.Format("%d天", days);
    // The day count travels as item data, so OnOK need not parse the text: the row "10天" carries
    // 10.
    m_daysCombo.SetItemData(m_daysCombo.AddString(text), DWORD_PTR(days));
  }
  m_daysCombo.SetCurSel(0);
  // The range goes by id number: everything from 1216 to 1295 is cleared and 1224 is ticked, so
  // the ids of the three buttons must stay in that order.
  CheckRadioButton(kWithin24Hours, kDays, kWithin48Hours);
  return TRUE;
}

void CUpdateGoodsDeliveryTimeDlg::OnOK() {
  // These resets are also the answer for 48 hours, which has no branch below, and they drop the
  // days of an earlier run.
  m_nType = 0;
  m_nDays = 0;
  if (IsDlgButtonChecked(kWithin24Hours) == BST_CHECKED) {
    m_nType = 3;
  } else if (IsDlgButtonChecked(kDays) == BST_CHECKED) {
    m_nType = 2;
    const int chosen = m_daysCombo.GetCurSel();
    m_nDays = chosen >= 0 ? int(m_daysCombo.GetItemData(chosen)) : 0;
  }
  CDialog::OnOK();
}
