#include "shell/standins/ImportCSVDlg.h"

namespace {
const DialogItemTemplate kImportCSVDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kImportCSVDlgTemplate = {IDD_IMPORTCSVDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "导入自定义CSV文件", "MS Shell Dlg", 8, kImportCSVDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kImportCSVDlgTemplate);
}  // namespace
