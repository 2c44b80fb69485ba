#include "shell/DownloadGoodsDlg.h"

namespace {
const DialogTemplate kTemplate = {IDD_DOWNLOADGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 280, 72, "下载网上商品", "MS Shell Dlg", 9,
                                  COnlineStatesDlg::kStateItems, 8};
REGISTER_DIALOG_TEMPLATE(kTemplate);
}  // namespace

CDownloadGoodsDlg::CDownloadGoodsDlg(CWnd* parent) : COnlineStatesDlg(IDD_DOWNLOADGOODSDLG, parent, "请勾选要下载的商品") {}
