/*
 * Lets the user tick the parts of an item to send and turns the ticks into a bit mask. The
 * template creates the boxes, a second table ties each control id to its bits, and OnOK collects
 * the bits of the ticked boxes and closes the dialog only when there are some. A new part
 * therefore needs a row in both tables.
 */
#include "batch/UpdateFieldsDlg.h"

#include "batch/UploadOptionBoxes.h"
#include "platform/ui/MessageBox.h"

namespace {

using SpecialDlg = CUpdateGoodsSpecialDlg;
// An auto check box flips its own tick, so the dialog needs no click handlers and reads the boxes
// only in OnOK.
constexpr DWORD kSpecialBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;

// There is no cancel button, but Esc and the caption's close box still end the dialog with
// IDCANCEL, so a caller must test for IDOK before using the mask.
const DialogItemTemplate kUpdateGoodsSpecialDlgItems[] = {
    {"Button", "", -1, 7, 7, 246, 84, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "标题", SpecialDlg::kTitle, 17, 22, 70, 10, kSpecialBox | WS_GROUP, 0},
    {"Button", "宝贝主图", SpecialDlg::kMainPictures, 95, 22, 70, 10, kSpecialBox, 0},
    {"Button", "店内所属分类", SpecialDlg::kShopCategories, 173, 22, 76, 10, kSpecialBox, 0},
    {"Button", "价格", SpecialDlg::kPrice, 17, 38, 70, 10, kSpecialBox, 0},
    {"Button", "数量", SpecialDlg::kQuantity, 95, 38, 70, 10, kSpecialBox, 0},
    {"Button", "邮费", SpecialDlg::kPostage, 173, 38, 76, 10, kSpecialBox, 0},
    {"Button", "宝贝描述", SpecialDlg::kDescription, 17, 54, 70, 10, kSpecialBox, 0},
    {"Button", "发布方式", SpecialDlg::kPublishMode, 95, 54, 70, 10, kSpecialBox, 0},
    {"Button", "宝贝属性", SpecialDlg::kProperties, 173, 54, 76, 10, kSpecialBox, 0},
    {"Button", "宝贝属性+销售属性", SpecialDlg::kSaleProperties, 17, 70, 148, 10, kSpecialBox, 0},
    {"Button", "其他", SpecialDlg::kOthers, 173, 70, 76, 10, kSpecialBox, 0},
    {"Button", "下一步", IDOK, 203, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUpdateGoodsSpecialDlgTemplate = {
    IDD_UPDATEGOODSSPECIAL_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 260, 119,
    "修改宝贝明细选择", "MS Shell Dlg", 9, kUpdateGoodsSpecialDlgItems,
    sizeof kUpdateGoodsSpecialDlgItems / sizeof kUpdateGoodsSpecialDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateGoodsSpecialDlgTemplate);

// "其他" stands for the parts no other box names: stock and location, departure place, outer
// id, sub-stock, invoice, warranty and sell promise.
const UploadOptionBox kUpdateGoodsSpecialBoxes[] = {
    {SpecialDlg::kTitle, 0x1, FALSE},
    {SpecialDlg::kMainPictures, 0x1000, FALSE},
    {SpecialDlg::kShopCategories, 0x4000, FALSE},
    {SpecialDlg::kPrice, 0x200, FALSE},
    {SpecialDlg::kQuantity, 0x400, FALSE},
    {SpecialDlg::kPostage, 0x10000, FALSE},
    {SpecialDlg::kDescription, 0x2000 | 0x400000, FALSE},
    {SpecialDlg::kPublishMode, 0x100000, FALSE},
    {SpecialDlg::kProperties, 0x2, FALSE},
    {SpecialDlg::kSaleProperties, 0x100 | 0x80, FALSE},
    {SpecialDlg::kOthers, 0x10 | 0x20 | 0x800 | 0x8000 | 0x20000 | 0x40000 | 0x80000, FALSE},
};

}  // namespace

void CUpdateGoodsSpecialDlg::OnOK() {
  // Ticking title and price gives 0x1 | 0x200 = 0x201; the description box alone gives 0x402000,
  // as one box may carry several bits.
  m_dwFieldMask = CheckedUploadOptionBits(*this, kUpdateGoodsSpecialBoxes);
  // Each row of the table has at least one bit, so zero means that no box is ticked.
  if (m_dwFieldMask == 0) {
    AfxMessageBox("请勾选需要修改的宝贝信息");
    // Returning without the base call keeps the dialog open with its boxes as they are.
    return;
  }
  CDialog::OnOK();
}
