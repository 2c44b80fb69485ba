/*
 * Asks which steps an item upload should include and packs the answer into flag bits. OnInitDialog
 * ticks the boxes and locks the two that the user may not clear; OnOK collects the bits of the
 * boxes in the table and adds the text bit itself. The caller reads the flags after IDOK.
 */
#include "batch/UpdateGoodsParamDlg.h"

#include "batch/UploadOptionBoxes.h"

namespace {

using GoodsParamDlg = CUpdateGoodsParamDlg;
constexpr DWORD kGoodsParamBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kUpdateGoodsParamDlgItems[] = {
    {"Button", "上传宝贝明细，属性，描述等文本信息", GoodsParamDlg::kTextInfo, 14, 12, 200, 10, kGoodsParamBox | WS_GROUP, 0},
    {"Button", "上传宝贝第一张主图", GoodsParamDlg::kFirstPicture, 14, 28, 200, 10, kGoodsParamBox, 0},
    {"Button", "上传宝贝其他主图（另外四张主图）", GoodsParamDlg::kOtherPictures, 14, 44, 200, 10, kGoodsParamBox, 0},
    {"Button", "上传宝贝销售属性图片（颜色图片）", GoodsParamDlg::kSalePropertyPictures, 14, 60, 200, 10, kGoodsParamBox, 0},
    {"Button", "执行宝贝描述中图片搬家", GoodsParamDlg::kMoveDescPictures, 14, 76, 200, 10, kGoodsParamBox, 0},
    {"Button", "上传手机详情", GoodsParamDlg::kMobileDetails, 14, 92, 200, 10, kGoodsParamBox, 0},
    {"Button", "下一步", IDOK, 171, 112, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUpdateGoodsParamDlgTemplate = {
    IDD_UPDATEGOODSPARAM_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 228, 133,
    "参数选择", "MS Shell Dlg", 9, kUpdateGoodsParamDlgItems,
    sizeof kUpdateGoodsParamDlgItems / sizeof kUpdateGoodsParamDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateGoodsParamDlgTemplate);

// The text box has no row here, which is why it is ticked on its own in OnInitDialog and its 0x1
// is written out in OnOK.
const UploadOptionBox kUpdateGoodsParamBoxes[] = {
    {GoodsParamDlg::kFirstPicture, 0x2, TRUE},      {GoodsParamDlg::kOtherPictures, 0x4, TRUE},   {GoodsParamDlg::kSalePropertyPictures, 0x8, TRUE},
    {GoodsParamDlg::kMoveDescPictures, 0x10, TRUE}, {GoodsParamDlg::kMobileDetails, 0x20, TRUE},
};

}  // namespace

BOOL CUpdateGoodsParamDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Replaces the caption given in the template.
  SetWindowText("新增上传宝贝参数选择");
  CheckDlgButton(kTextInfo, BST_CHECKED);
  PresetUploadOptionBoxes(*this, kUpdateGoodsParamBoxes);
  // A disabled box keeps its tick but takes no clicks, so text and first picture stay chosen.
  for (int fixed : {int(kTextInfo), int(kFirstPicture)})
    if (CWnd* box = GetDlgItem(fixed)) box->EnableWindow(FALSE);
  return TRUE;
}

void CUpdateGoodsParamDlg::OnOK() {
  // All boxes ticked give 0x3F; with only the two locked ones left the result is 0x1 | 0x2 = 0x3.
  m_dwUploadFlags = 0x1 | CheckedUploadOptionBits(*this, kUpdateGoodsParamBoxes);
  CDialog::OnOK();
}
