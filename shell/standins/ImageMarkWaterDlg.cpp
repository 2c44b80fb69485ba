#include "shell/standins/ImageMarkWaterDlg.h"

namespace {
const DialogItemTemplate kImageMarkWaterDlgItems[] = {
    {"Button", "确定", IDOK, 140, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 196, 80, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kImageMarkWaterDlgTemplate = {IDD_IMAGEMARKWATERDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  252, 100, "本地图片文件加水印", "MS Shell Dlg", 8, kImageMarkWaterDlgItems, 2};
REGISTER_DIALOG_TEMPLATE(kImageMarkWaterDlgTemplate);
}  // namespace
