#include "itemlists/DownloadGoodsDlg.h"

#include "platform/ui/MessageBox.h"

namespace {

const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kDownloadGoodsDlgOwnItems[] = {
    {"SysTreeView32", "", IDC_DOWNLOAD_STATE_TREE, 7, 7, 150, 120,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
         WS_VISIBLE,
     0},
    {"Button", "下载网上新增商品", IDC_DOWNLOAD_NEW, 170, 9, 150, 10, kCheck, 0},
    {"Button", "下载网上已修改商品", IDC_DOWNLOAD_CHANGED, 170, 24, 150, 10, kCheck, 0},
    {"Button", "下载网上未修改商品", IDC_DOWNLOAD_UNCHANGED, 170, 39, 150, 10, kCheck, 0},
    {"Button", "强制下载商品明细", IDC_DOWNLOAD_FORCE, 170, 54, 150, 10, kCheck, 0},
    {"Button", "重写本地已修改商品", IDC_DOWNLOAD_OVERWRITE, 170, 69, 150, 10, kCheck, 0},
    {"Button", "下载多图", IDC_DOWNLOAD_MORE_PICTURES, 170, 84, 150, 10, BS_AUTOCHECKBOX, 0},
    {"Static", "宝贝图片:", -1, 170, 101, 40, 10, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_DOWNLOAD_PICTURE_MODE, 212, 99, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "更多筛选条件", IDC_DOWNLOAD_FILTER_TOGGLE, 7, 134, 80, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "开始下载", IDOK, 230, 134, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 293, 134, 60, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const std::vector<DialogItemTemplate> kDownloadGoodsDlgItems =
    CDownloadStatesDlg::WithFilterItems(kDownloadGoodsDlgOwnItems, int(sizeof(kDownloadGoodsDlgOwnItems) / sizeof(kDownloadGoodsDlgOwnItems[0])));
const DialogTemplate kDownloadGoodsDlgTemplate = {IDD_DOWNLOADGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 360, 248, "下载网店商品", "MS Shell Dlg", 9, kDownloadGoodsDlgItems.data(), int(kDownloadGoodsDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kDownloadGoodsDlgTemplate);

// The content check boxes with their bits and first states.
struct ContentBox {
  int id;
  int bit;
  int initial;
};
const ContentBox kContent[] = {{IDC_DOWNLOAD_NEW, 0x01, BST_CHECKED},
                               {IDC_DOWNLOAD_CHANGED, 0x02, BST_CHECKED},
                               {IDC_DOWNLOAD_UNCHANGED, 0x04, BST_UNCHECKED},
                               {IDC_DOWNLOAD_FORCE, 0x08, BST_UNCHECKED},
                               {IDC_DOWNLOAD_OVERWRITE, 0x20, BST_CHECKED}};

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadGoodsDlg, CDownloadStatesDlg)
  ON_BN_CLICKED(IDC_DOWNLOAD_FORCE, OnForceDetails)
  ON_BN_CLICKED(IDC_DOWNLOAD_MORE_PICTURES, OnMorePictures)
END_MESSAGE_MAP()

CDownloadGoodsDlg::CDownloadGoodsDlg(CWnd* parent) : CDownloadStatesDlg(IDD_DOWNLOADGOODSDLG, parent) {}

BOOL CDownloadGoodsDlg::OnInitDialog() {
  CDownloadStatesDlg::OnInitDialog();
  for (const ContentBox& box : kContent) CheckDlgButton(box.id, UINT(box.initial));
  if (m_pictureModes.SubclassDlgItem(IDC_DOWNLOAD_PICTURE_MODE, this)) {
    m_pictureModes.ResetContent();
    for (const char* mode : {"不下载宝贝图片", "只下载宝贝主图", "下载宝贝多主图"}) m_pictureModes.AddString(mode);
    m_pictureModes.SetCurSel(2);
  }
  return TRUE;
}

// Forcing downloads every item's details: the other content choices do not apply then.
void CDownloadGoodsDlg::OnForceDetails() {
  const BOOL enable = IsDlgButtonChecked(IDC_DOWNLOAD_FORCE) != BST_CHECKED;
  for (int id : {IDC_DOWNLOAD_NEW, IDC_DOWNLOAD_CHANGED, IDC_DOWNLOAD_UNCHANGED, IDC_DOWNLOAD_OVERWRITE})
    if (CWnd* box = GetDlgItem(id)) box->EnableWindow(enable);
}

void CDownloadGoodsDlg::OnOK() {
  const auto say = [this](const char* text) { MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION); };
  if (!ReadStateBits()) return say("请勾选要下载的商品");
  m_nOptions = 0;
  if (IsDlgButtonChecked(IDC_DOWNLOAD_FORCE) == BST_CHECKED) {
    m_nOptions = 0x08;
  } else {
    for (const ContentBox& box : kContent)
      if (box.bit != 0x08 && IsDlgButtonChecked(box.id) == BST_CHECKED) m_nOptions |= box.bit;
  }
  if (!(m_nOptions & 0x0F)) return say("下载网上商品设置无效，请勾选");
  m_nPictureMode = m_pictureModes.GetSafeHwnd() ? m_pictureModes.GetCurSel() : -1;
  if (m_nPictureMode < 0) return say("是否下载宝贝图片，请选择");
  ReadFilters();
  CDialog::OnOK();
}
