#include "shell/standins/ImageUploadDlg.h"

namespace {
const DialogItemTemplate kImageUploadDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kImageUploadDlgTemplate = {IDD_IMAGEUPLOADDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "批量上传图片到空间", "MS Shell Dlg", 8, kImageUploadDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kImageUploadDlgTemplate);
}  // namespace
