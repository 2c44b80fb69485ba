#include "shell/RemoveGoodsDlg.h"

namespace {
const DialogTemplate kRemoveGoodsDlgTemplate = {IDD_REMOVEGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 280, 72, "删除网上宝贝", "MS Shell Dlg", 9,
                                  COnlineStatesDlg::kStateItems, 8};
REGISTER_DIALOG_TEMPLATE(kRemoveGoodsDlgTemplate);
}  // namespace

CRemoveGoodsDlg::CRemoveGoodsDlg(CWnd* parent) : COnlineStatesDlg(IDD_REMOVEGOODSDLG, parent, "请勾选要删除的宝贝状态") {}
