#include "shell/DownloadItemListDlg.h"

namespace {
const DialogTemplate kTemplate = {IDD_DOWNLOADITEMLISTDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 280, 72, "下载网上宝贝列表", "MS Shell Dlg", 9,
                                  COnlineStatesDlg::kStateItems, 8};
REGISTER_DIALOG_TEMPLATE(kTemplate);
}  // namespace

CDownloadItemListDlg::CDownloadItemListDlg(CWnd* parent) : COnlineStatesDlg(IDD_DOWNLOADITEMLISTDLG, parent, "请勾选要下载的宝贝状态") {}
