/*
 * Asks for a template item's number, the parts of it to copy and a picture folder. One table
 * drives the check boxes both ways: OnInitDialog ticks its presets, and OnOK turns the ticked
 * boxes back into m_dwFieldMask. The folder takes a separate path, since OnChooseFolder stores it
 * and hands it to the publishing host at once, without waiting for "下一步".
 */
#include "batch/UploadAddItemSelectItemFieldDlg.h"

#include "batch/UploadOptionBoxes.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/ui/MessageBox.h"
#include "publishing/PublishingHost.h"

namespace {

using SelectFieldDlg = CUploadAddItemSelectItemFieldDlg;
constexpr DWORD kSelectFieldBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kUploadAddItemSelectFieldDlgItems[] = {
    {"Static", "线上模板宝贝ID：", -1, 7, 10, 66, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", SelectFieldDlg::kNumIid, 75, 8, 120, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "复制宝贝内容", -1, 7, 26, 290, 118, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "宝贝主图", SelectFieldDlg::kMainPictures, 17, 40, 86, 10, kSelectFieldBox | WS_GROUP, 0},
    {"Button", "数量", SelectFieldDlg::kQuantity, 109, 40, 86, 10, kSelectFieldBox, 0},
    {"Button", "价格", SelectFieldDlg::kPrice, 201, 40, 86, 10, kSelectFieldBox, 0},
    {"Button", "宝贝PC描述+手机描述", SelectFieldDlg::kDescriptions, 17, 56, 86, 10, kSelectFieldBox, 0},
    {"Button", "邮费模板", SelectFieldDlg::kPostage, 109, 56, 86, 10, kSelectFieldBox, 0},
    {"Button", "店内分类", SelectFieldDlg::kShopCategories, 201, 56, 86, 10, kSelectFieldBox, 0},
    {"Button", "上架方式", SelectFieldDlg::kPublishMode, 17, 72, 86, 10, kSelectFieldBox, 0},
    {"Button", "宝贝类目以及属性", SelectFieldDlg::kCategory, 109, 72, 86, 10, kSelectFieldBox, 0},
    {"Button", "SKU内容+颜色图片", SelectFieldDlg::kSkus, 201, 72, 86, 10, kSelectFieldBox, 0},
    {"Button", "新宝贝上传时，执行宝贝描述中图片搬家；上传到图片空间默认路径", SelectFieldDlg::kMovePictures, 17, 94, 276, 10,
     kSelectFieldBox, 0},
    {"Button", "图片空间文件夹选择", SelectFieldDlg::kChooseFolder, 17, 120, 86, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "下一步", IDOK, 247, 152, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUploadAddItemSelectFieldDlgTemplate = {
    IDD_UPLOADADDITEM_SELECTFIELD_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 304,
    173, "从线上宝贝复制可选内容", "MS Shell Dlg", 9, kUploadAddItemSelectFieldDlgItems,
    sizeof kUploadAddItemSelectFieldDlgItems / sizeof kUploadAddItemSelectFieldDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUploadAddItemSelectFieldDlgTemplate);

// A box may stand for two bits that are set together: kDescriptions gives 0x402000 and kSkus
// 0x180. With the presets left alone the mask is 0x8114582. A box missing from this table would be
// neither preset nor reported.
const UploadOptionBox kUploadAddItemSelectFieldBoxes[] = {
    {SelectFieldDlg::kMainPictures, 0x1000, FALSE},
    {SelectFieldDlg::kQuantity, 0x400, TRUE},
    {SelectFieldDlg::kPrice, 0x200, FALSE},
    {SelectFieldDlg::kDescriptions, 0x2000 | 0x400000, FALSE},
    {SelectFieldDlg::kPostage, 0x10000, TRUE},
    {SelectFieldDlg::kShopCategories, 0x4000, TRUE},
    {SelectFieldDlg::kPublishMode, 0x100000, TRUE},
    {SelectFieldDlg::kCategory, 0x2, TRUE},
    {SelectFieldDlg::kSkus, 0x100 | 0x80, TRUE},
    {SelectFieldDlg::kMovePictures, 0x8000000, TRUE},
};

}  // namespace

BEGIN_MESSAGE_MAP(CUploadAddItemSelectItemFieldDlg, CDialog)
  ON_BN_CLICKED(kChooseFolder, OnChooseFolder)
END_MESSAGE_MAP()

CUploadAddItemSelectItemFieldDlg::CUploadAddItemSelectItemFieldDlg(CWnd* pParent)
    : CDialog(IDD_UPLOADADDITEM_SELECTFIELD_DLG, pParent) {}

BOOL CUploadAddItemSelectItemFieldDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PresetUploadOptionBoxes(*this, kUploadAddItemSelectFieldBoxes);
  // TRUE lets the system put the focus on the first control that takes it, the item number field.
  return TRUE;
}

void CUploadAddItemSelectItemFieldDlg::OnOK() {
  m_strNumIid = TrimmedDlgItemText(*this, kNumIid);
  // The number is needed before the mask is read, so a refused press leaves m_dwFieldMask
  // unchanged.
  if (m_strNumIid.IsEmpty()) {
    AfxMessageBox("请输入模板宝贝ID");
    return;
  }
  m_dwFieldMask = CheckedUploadOptionBits(*this, kUploadAddItemSelectFieldBoxes);
  CDialog::OnOK();
}

void CUploadAddItemSelectItemFieldDlg::OnChooseFolder() {
  CPictureCategorySelectDlg picker(this);
  // A cancelled picker keeps the earlier folder, the host's setting and the label.
  if (picker.DoModal() != IDOK) return;
  m_strCategoryId = picker.m_strCategoryId;
  GetPublishingHost().SetPictureCategoryId(m_strCategoryId);
  // The id is what the task uses; the name goes just into the label. Changing the label does not
  // tick the box, so the seller's choice about moving pictures stands.
  SetDlgItemText(kMovePictures, "新宝贝上传时，执行宝贝描述中图片搬家；上传到图片空间路径为 " + picker.m_strCategoryName);
}
