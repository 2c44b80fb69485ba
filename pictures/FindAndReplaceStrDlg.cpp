#include "pictures/FindAndReplaceStrDlg.h"

#include "platform/ui/Controls.h"

namespace {

const DialogItemTemplate kFindAndReplaceStrDlgItems[] = {
    {"Static", "查找:", -1, 7, 9, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_REPLACESTR_FIND, 50, 7, 220, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "替换为:", -1, 7, 29, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_REPLACESTR_REPLACE, 50, 27, 220, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "使用正则表达式匹配查找", IDC_REPLACESTR_REGEX, 50, 47, 150, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 164, 66, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 220, 66, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kFindAndReplaceStrDlgTemplate = {
    IDD_FINDANDREPLACESTR_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 277, 87,
    "替换字符串", "MS Shell Dlg", 9, kFindAndReplaceStrDlgItems,
    sizeof kFindAndReplaceStrDlgItems / sizeof kFindAndReplaceStrDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kFindAndReplaceStrDlgTemplate);

}  // namespace

CFindAndReplaceStrDlg::CFindAndReplaceStrDlg(CWnd* pParent) : CDialog(IDD_FINDANDREPLACESTR_DLG, pParent) {}

void CFindAndReplaceStrDlg::OnOK() {
  CString find;
  GetDlgItemText(IDC_REPLACESTR_FIND, find);
  if (find.IsEmpty()) {
    MessageBox("请输入查找字符串", nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_strFind = find;
  GetDlgItemText(IDC_REPLACESTR_REPLACE, m_strReplace);
  m_bRegex = IsDlgButtonChecked(IDC_REPLACESTR_REGEX) == BST_CHECKED;
  CDialog::OnOK();
}
