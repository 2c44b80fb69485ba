#include "shell/standins/SystemSetDlg.h"

namespace {
const DialogItemTemplate kSystemSetDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSystemSetDlgTemplate = {IDD_SYSTEMSETDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "系统配置", "MS Shell Dlg", 8, kSystemSetDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kSystemSetDlgTemplate);
}  // namespace
