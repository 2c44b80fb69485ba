#include "pictures/InputEditUpdateDlg.h"

namespace {

const DialogItemTemplate kInputEditUpdateDlgItems[] = {
    {"Static", "", IDC_KEYWORD_LABEL, 7, 7, 246, 28, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_KEYWORD_EDIT, 7, 40, 246, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 147, 62, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 203, 62, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kInputEditUpdateDlgTemplate = {IDD_INPUTEDITUPDATE_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 260, 83, "修改关键词", "MS Shell Dlg", 9, kInputEditUpdateDlgItems,
                                  sizeof kInputEditUpdateDlgItems / sizeof kInputEditUpdateDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kInputEditUpdateDlgTemplate);

}  // namespace

CInputEditUpdateDlg::CInputEditUpdateDlg(CWnd* pParent) : CDialog(IDD_INPUTEDITUPDATE_DLG, pParent) {}

BOOL CInputEditUpdateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_KEYWORD_LABEL, m_strLabel);
  SetDlgItemText(IDC_KEYWORD_EDIT, m_strKeywords);
  return TRUE;
}

void CInputEditUpdateDlg::OnOK() {
  CString keywords;
  GetDlgItemText(IDC_KEYWORD_EDIT, keywords);
  keywords.Trim();
  if (keywords.IsEmpty()) {
    MessageBox("请输入关键词", nullptr, MB_OK);
    return;
  }
  m_strKeywords = keywords;
  CDialog::OnOK();
}
