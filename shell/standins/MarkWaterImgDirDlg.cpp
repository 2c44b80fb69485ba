#include "shell/standins/MarkWaterImgDirDlg.h"

namespace {
const DialogItemTemplate kMarkWaterImgDirDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kMarkWaterImgDirDlgTemplate = {IDD_MARKWATERIMGDIRDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "本地文件夹图片水印处理", "MS Shell Dlg", 8, kMarkWaterImgDirDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kMarkWaterImgDirDlgTemplate);
}  // namespace
