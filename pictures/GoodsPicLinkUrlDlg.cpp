#include "pictures/GoodsPicLinkUrlDlg.h"

namespace {

const DialogItemTemplate kGoodsPicLinkUrlDlgItems[] = {
    {"Static", "图片名称:", -1, 7, 9, 48, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_PICLINK_NAME, 58, 7, 250, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "图片链接:", -1, 7, 28, 48, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_PICLINK_URL, 58, 26, 250, 60,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 202, 94, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 258, 94, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kGoodsPicLinkUrlDlgTemplate = {
    IDD_GOODSPICLINKURL_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 315, 115,
    "宝贝外网图片链接", "MS Shell Dlg", 9, kGoodsPicLinkUrlDlgItems,
    sizeof kGoodsPicLinkUrlDlgItems / sizeof kGoodsPicLinkUrlDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kGoodsPicLinkUrlDlgTemplate);

}  // namespace

CGoodsPicLinkUrlDlg::CGoodsPicLinkUrlDlg(CWnd* pParent) : CDialog(IDD_GOODSPICLINKURL_DLG, pParent) {}

BOOL CGoodsPicLinkUrlDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_PICLINK_NAME, m_strName);
  SetDlgItemText(IDC_PICLINK_URL, m_strUrl);
  return TRUE;
}

void CGoodsPicLinkUrlDlg::OnOK() {
  GetDlgItemText(IDC_PICLINK_NAME, m_strName);
  GetDlgItemText(IDC_PICLINK_URL, m_strUrl);
  CDialog::OnOK();
}
