#include "shell/standins/SearchRepeatgoodsDlg.h"

namespace {
const DialogItemTemplate kSearchRepeatgoodsDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSearchRepeatgoodsDlgTemplate = {IDD_SEARCHREPEATGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "选择宝贝重复比对的关键字段", "MS Shell Dlg", 8, kSearchRepeatgoodsDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kSearchRepeatgoodsDlgTemplate);
}  // namespace
