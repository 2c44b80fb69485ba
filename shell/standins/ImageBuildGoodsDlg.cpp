/*
 * Describes a small dialog with a confirm and a cancel button in code and registers it under its
 * id.
 */
#include "shell/standins/ImageBuildGoodsDlg.h"

namespace {
const DialogItemTemplate kImageBuildGoodsDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
// The final 2 is the button count and must follow the array.
const DialogTemplate kImageBuildGoodsDlgTemplate = {IDD_IMAGEBUILDGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "批量导入图片生成新宝贝", "MS Shell Dlg", 8, kImageBuildGoodsDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kImageBuildGoodsDlgTemplate);
}  // namespace
