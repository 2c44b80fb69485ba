#include "shell/standins/ImgFolderBuilder.h"

namespace {
const DialogItemTemplate kImgFolderBuilderItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kImgFolderBuilderTemplate = {IDD_IMGFOLDERBUILDER, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "定制功能（模板+产品图片生成）", "MS Shell Dlg", 8, kImgFolderBuilderItems, 2};
REGISTER_DIALOG_TEMPLATE(kImgFolderBuilderTemplate);
}  // namespace
