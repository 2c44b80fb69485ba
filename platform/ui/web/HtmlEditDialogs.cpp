#include "platform/ui/web/HtmlEditDialogs.h"

#include "platform/ui/FileDialog.h"

namespace {

const UINT kLinkDialog = 1545;
const UINT kImageDialog = 1546;

const DialogItemTemplate kLinkItems[] = {
    {"Static", "地址(&U):", -1, 7, 9, 34, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CHtmlLinkDlg::kAddress, 42, 7, 190, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Button", "确定", IDOK, 128, 28, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 182, 28, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kLink = {kLinkDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 0, 0, 0,
                              239, 48, "超链接", "宋体", 9, kLinkItems,
                              static_cast<int>(sizeof(kLinkItems) / sizeof(kLinkItems[0]))};
REGISTER_DIALOG_TEMPLATE(kLink);

const DialogItemTemplate kImageItems[] = {
    {"Static", "图片地址或本地文件(&P):", -1, 7, 7, 150, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CHtmlImageDlg::kSource, 7, 18, 180, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Button", "浏览(&B)...", CHtmlImageDlg::kBrowse, 191, 17, 48, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"Static", "替换文字(&T):", -1, 7, 37, 60, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CHtmlImageDlg::kAltText, 7, 48, 232, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Button", "确定", IDOK, 135, 68, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 189, 68, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kImage = {kImageDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 0, 0,
                               0, 246, 88, "图片", "宋体", 9, kImageItems,
                               static_cast<int>(sizeof(kImageItems) / sizeof(kImageItems[0]))};
REGISTER_DIALOG_TEMPLATE(kImage);

}  // namespace

CHtmlLinkDlg::CHtmlLinkDlg(LPCSTR address, CWnd* pParentWnd)
    : CDialog(kLinkDialog, pParentWnd), m_strAddress(address && *address ? address : "http://") {}

BOOL CHtmlLinkDlg::OnInitDialog() {
  SetDlgItemText(kAddress, m_strAddress);
  return TRUE;
}

void CHtmlLinkDlg::OnOK() {
  GetDlgItemText(kAddress, m_strAddress);
  m_strAddress.Trim();
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CHtmlImageDlg, CDialog)
  ON_COMMAND(CHtmlImageDlg::kBrowse, OnBrowse)
END_MESSAGE_MAP()

CHtmlImageDlg::CHtmlImageDlg(CWnd* pParentWnd) : CDialog(kImageDialog, pParentWnd) {}

void CHtmlImageDlg::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "图片文件(*.jpg;*.jpeg;*.png;*.gif;*.bmp)|*.jpg;*.jpeg;*.png;*.gif;*.bmp|所有文件(*.*)|*.*||", this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(kSource, dialog.GetPathName());
}

void CHtmlImageDlg::OnOK() {
  GetDlgItemText(kSource, m_strSource);
  GetDlgItemText(kAltText, m_strAltText);
  m_strSource.Trim();
  CDialog::OnOK();
}
