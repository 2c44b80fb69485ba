#include "shell/standins/ImageSize211Dlg.h"

namespace {
const DialogItemTemplate kImageSize211DlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kImageSize211DlgTemplate = {IDD_IMAGESIZE211DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "本地图片文件更新尺寸", "MS Shell Dlg", 8, kImageSize211DlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kImageSize211DlgTemplate);
}  // namespace
