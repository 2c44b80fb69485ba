/*
 * Asks for the comparison key with one button per key. Each button's handler passes its key
 * constant to Choose, which stores the key and the check box state and ends the dialog, so there
 * is no separate OK button.
 */
#include "batch/SearchRepeatgoodsDlg.h"

namespace {

constexpr DWORD kSearchRepeatKeyButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// The key buttons are 16 units high and 21 apart (10, 31, 52, 73, 94), which leaves 5 between
// them.
const DialogItemTemplate kSearchRepeatgoodsDlgItems[] = {
    {"Button", "按宝贝名称进行比对", IDC_REPEAT_BY_TITLE, 20, 10, 150, 16, kSearchRepeatKeyButton, 0},
    {"Button", "按货号进行比对", IDC_REPEAT_BY_OUTER_ID, 20, 31, 150, 16, kSearchRepeatKeyButton, 0},
    {"Button", "按销售属性中货号比对", IDC_REPEAT_BY_SKU_OUTER_ID, 20, 52, 150, 16, kSearchRepeatKeyButton, 0},
    {"Button", "按宝贝属性比对", IDC_REPEAT_BY_PROPS, 20, 73, 150, 16, kSearchRepeatKeyButton, 0},
    {"Button", "按宝贝图片进行比对", IDC_REPEAT_BY_PICTURE, 20, 94, 150, 16, kSearchRepeatKeyButton, 0},
    {"Button", "勾选全部宝贝(除重名的第一个)", IDC_REPEAT_CHECK_ALL, 20, 118, 150, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 120, 136, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSearchRepeatgoodsDlgTemplate = {
    IDD_SEARCHREPEATGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 190, 158,
    "选择宝贝重复比对的关键字段", "MS Shell Dlg", 9, kSearchRepeatgoodsDlgItems,
    static_cast<int>(sizeof(kSearchRepeatgoodsDlgItems) / sizeof(kSearchRepeatgoodsDlgItems[0]))};
REGISTER_DIALOG_TEMPLATE(kSearchRepeatgoodsDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CSearchRepeatgoodsDlg, CDialog)
  ON_BN_CLICKED(IDC_REPEAT_BY_TITLE, OnByTitle)
  ON_BN_CLICKED(IDC_REPEAT_BY_OUTER_ID, OnByOuterId)
  ON_BN_CLICKED(IDC_REPEAT_BY_SKU_OUTER_ID, OnBySkuOuterIds)
  ON_BN_CLICKED(IDC_REPEAT_BY_PROPS, OnByProps)
  ON_BN_CLICKED(IDC_REPEAT_BY_PICTURE, OnByPicture)
END_MESSAGE_MAP()

CSearchRepeatgoodsDlg::CSearchRepeatgoodsDlg(CWnd* pParent) : CDialog(IDD_SEARCHREPEATGOODSDLG, pParent) {}

BOOL CSearchRepeatgoodsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  // The box exists once the base class has run, so it is ticked after that call.
  CheckDlgButton(IDC_REPEAT_CHECK_ALL, BST_CHECKED);
  return TRUE;
}

// The check box is read before the dialog ends because its window does not outlive DoModal. A
// cancel does not come through here, so a new dialog then still has key 0.
void CSearchRepeatgoodsDlg::Choose(int key) {
  m_nKey = key;
  m_bCheckAll = IsDlgButtonChecked(IDC_REPEAT_CHECK_ALL) == BST_CHECKED;
  EndDialog(IDOK);
}
