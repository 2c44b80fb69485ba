/*
 * Shows a drop-down list of three server channels and passes the chosen one to the transport the
 * dialog was given. Opening fills the list and selects the transport's current choice; after that
 * each change of selection goes straight to the transport, with nothing left for the OK button to
 * do. The row number is the channel number in both directions.
 */
#include "batch/SystemSetDlg.h"

#include "transport/TBHttp.h"

namespace {

// Without CBS_SORT the rows keep the order in which they are added, and the channel numbers depend
// on that order.
constexpr DWORD kSystemSetCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// "商品修改方式：" and its list are part of the dialog but not used: they stay hidden.
const DialogItemTemplate kSystemSetDlgItems[] = {
    {"Static", "服务器通道：", -1, 14, 16, 56, 8, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", CSystemSetDlg::kChannel, 72, 14, 100, 80, kSystemSetCombo | WS_VISIBLE, 0},
    {"Static", "商品修改方式：", -1, 14, 38, 56, 8, SS_LEFT, 0},
    {"ComboBox", "", CSystemSetDlg::kEditMode, 72, 36, 100, 80, kSystemSetCombo, 0},
    {"Button", "确定", IDOK, 66, 62, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 122, 62, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSystemSetDlgTemplate = {
    IDD_SYSTEMSETDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 186, 83, "系统配置",
    "MS Shell Dlg", 9, kSystemSetDlgItems, sizeof kSystemSetDlgItems / sizeof kSystemSetDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kSystemSetDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CSystemSetDlg, CDialog)
  ON_CBN_SELCHANGE(kChannel, OnChannelChange)
END_MESSAGE_MAP()

BOOL CSystemSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_channel.SubclassDlgItem(kChannel, this);
  for (const char* name : {"1号服务器", "2号服务器", "3号服务器"}) m_channel.AddString(name);
  // Setting the selection from code sends no CBN_SELCHANGE, so opening the dialog does not switch
  // the channel.
  m_channel.SetCurSel(m_pHttp ? m_pHttp->ServerChoice() : 0);
  return TRUE;
}

void CSystemSetDlg::OnChannelChange() {
  const int choice = m_channel.GetCurSel();
  // GetCurSel gives -1 when no row is selected, and that must not reach the transport as a
  // channel.
  if (m_pHttp && choice >= 0) m_pHttp->SelectGateway(choice);
}
