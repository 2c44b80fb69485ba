/*
 * Edits the settings for watermarking pictures and keeps them in the "param" section of an ini
 * file. Data makes a round trip: the constructor reads the file into the members, OnInitDialog
 * copies the members to the controls, and OnOK checks the controls before it stores them in the
 * members and the file. The browse handlers change only the edits, so a chosen path is not kept
 * until OnOK accepts it. The preview button opens a separate test dialog, which is handed none of
 * the values entered here.
 */
#include "pictures/BuildItemGifParamDlg.h"

#include <vector>

#include "foundation/FileUtil.h"
#include "pictures/BuildImgTestDlg.h"
#include "pictures/PictureFit.h"
#include "platform/base/Profile.h"

namespace {

const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
const DWORD kButton = WS_TABSTOP | WS_VISIBLE;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
// The order of the rows counts: WS_GROUP on the first radio button starts the group that the
// second one belongs to, and this is what makes the two exclude each other.
const DialogItemTemplate kBuildItemGifParamDlgItems[] = {
    {"Button", "处理主图", IDC_GIF_MAIN_PICTURES, 10, 10, 70, 10, kCheck, 0},
    {"Button", "处理销售属性图片", IDC_GIF_PROPERTY_PICTURES, 90, 10, 90, 10, kCheck, 0},
    {"Static", "水印图片：", -1, 10, 29, 44, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_GIF_MARK_EDIT, 56, 27, 170, 12, kEdit, 0},
    {"Button", "...", IDC_GIF_MARK_BROWSE, 230, 27, 20, 12, kButton, 0},
    {"Button", "原图镜像", IDC_GIF_MIRROR, 10, 46, 70, 10, kCheck, 0},
    {"Button", "预览水印效果", IDC_GIF_PREVIEW, 180, 44, 70, 14, kButton, 0},
    {"Button", "", IDC_GIF_TWO_PICTURES_FRAME, 6, 62, 248, 52, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "双图处理", IDC_GIF_TWO_PICTURES, 12, 70, 60, 10, kCheck, 0},
    {"Button", "原图作为第二张图片", IDC_GIF_SECOND_IS_SOURCE, 12, 84, 90, 10, BS_AUTORADIOBUTTON | WS_GROUP | kButton, 0},
    {"Button", "指定第二张图片", IDC_GIF_SECOND_IS_FILE, 110, 84, 80, 10, BS_AUTORADIOBUTTON | kButton, 0},
    {"Edit", "", IDC_GIF_SECOND_EDIT, 12, 97, 214, 12, kEdit, 0},
    {"Button", "...", IDC_GIF_SECOND_BROWSE, 230, 97, 20, 12, kButton, 0},
    {"Static", "提示：请先下载宝贝的图片到本地，水印将加在宝贝线上的图片上。", -1, 10, 120, 244, 18,
     SS_LEFT | WS_VISIBLE, 0},
    {"Button", "下一步", IDOK, 200, 142, 54, 14, BS_DEFPUSHBUTTON | kButton, 0},
};
const DialogTemplate kBuildItemGifParamDlgTemplate = {IDD_BUILDITEMGIFPARAMDLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 260, 162, "生成图片水印", "MS Shell Dlg", 9, kBuildItemGifParamDlgItems,
                                  sizeof kBuildItemGifParamDlgItems / sizeof kBuildItemGifParamDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kBuildItemGifParamDlgTemplate);

const char kSection[] = "param";

// Paths are read whole, however long (the settings file itself has no limit).
CString ReadPath(LPCSTR key, LPCSTR ini) {
  std::vector<char> buffer(32768, '\0');
  // A missing key or file yields the empty default, which the dialog shows as an empty edit.
  GetPrivateProfileString(kSection, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), ini);
  return CString(buffer.data());
}

// The profile API writes only strings, so the number goes out as decimal text, which
// GetPrivateProfileInt parses again in the constructor.
void WriteInt(LPCSTR key, int value, LPCSTR ini) {
  CString text;
  text.Format("%d", value);
  WritePrivateProfileString(kSection, key, text, ini);
}

// Each list is made of label and pattern pairs separated by bars, with a double bar at the end.
// The two lists differ only in the order of BMP and PNG.
const char kPictureFilters[] = "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|PNG文件(*.PNG)|*.PNG|所有文件(*.*)|*.*||";
const char kSecondFilters[] = "JPG文件(*.JPG)|*.JPG|PNG文件(*.PNG)|*.PNG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||";

}  // namespace

BEGIN_MESSAGE_MAP(CBuildItemGifParamDlg, CDialog)
  ON_BN_CLICKED(IDC_GIF_MARK_BROWSE, OnBrowseMark)
  ON_BN_CLICKED(IDC_GIF_SECOND_BROWSE, OnBrowseSecond)
  ON_BN_CLICKED(IDC_GIF_PREVIEW, OnPreview)
END_MESSAGE_MAP()

CBuildItemGifParamDlg::CBuildItemGifParamDlg(CWnd* pParent) : CDialog(IDD_BUILDITEMGIFPARAMDLG, pParent) {
  // The path must be set first, as every read below uses it. The file name is appended without a
  // separator, so the folder has to end with one.
  m_iniPath = GetModuleDir() + "tbplugbuildimg.ini";
  // The third argument applies when the key is absent: without a file, only main pictures are
  // processed, the mirror is off and the second picture is the source itself.
  m_nBuildImgType = static_cast<int>(GetPrivateProfileInt(kSection, "buildimgtype", 1, m_iniPath));
  m_bImgReverse = static_cast<int>(GetPrivateProfileInt(kSection, "imgreverse", 0, m_iniPath));
  m_bMulImg = static_cast<int>(GetPrivateProfileInt(kSection, "mulimg", 1, m_iniPath));
  m_nBrotherImgType = static_cast<int>(GetPrivateProfileInt(kSection, "brotherimgtype", 0, m_iniPath));
  m_strWaterFilePath = ReadPath("waterfilepath", m_iniPath);
  m_strMulFilePath = ReadPath("mulfilepath", m_iniPath);
}

BOOL CBuildItemGifParamDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(IDC_GIF_MIRROR, m_bImgReverse ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_GIF_TWO_PICTURES, m_bMulImg ? BST_CHECKED : BST_UNCHECKED);
  // The type is a bit mask, 1 for main pictures and 2 for property pictures. A stored 3 checks
  // both boxes, a stored 2 only the second one.
  CheckDlgButton(IDC_GIF_MAIN_PICTURES, (m_nBuildImgType & 1) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_GIF_PROPERTY_PICTURES, (m_nBuildImgType & 2) ? BST_CHECKED : BST_UNCHECKED);
  // CheckDlgButton does not clear the other radio button, so exactly one of the pair is set here.
  // Any nonzero value selects the file choice.
  CheckDlgButton(m_nBrotherImgType ? IDC_GIF_SECOND_IS_FILE : IDC_GIF_SECOND_IS_SOURCE, BST_CHECKED);
  SetDlgItemText(IDC_GIF_MARK_EDIT, m_strWaterFilePath);
  SetDlgItemText(IDC_GIF_SECOND_EDIT, m_strMulFilePath);
  // The two-picture option cannot be chosen here.
  CheckDlgButton(IDC_GIF_TWO_PICTURES, BST_UNCHECKED);
  // The controls are hidden but still exist, so OnOK can go on reading them: the cleared check box
  // gives 0 for "mulimg", and the edit hands back the stored second path.
  for (int id : {IDC_GIF_TWO_PICTURES, IDC_GIF_SECOND_IS_SOURCE, IDC_GIF_SECOND_IS_FILE, IDC_GIF_SECOND_EDIT,
                 IDC_GIF_SECOND_BROWSE, IDC_GIF_TWO_PICTURES_FRAME})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  return TRUE;
}

void CBuildItemGifParamDlg::OnBrowseMark() {
  CString path = ChoosePictureFile(this, TRUE, "选择图片文件", kPictureFilters, nullptr);
  if (!path.IsEmpty()) SetDlgItemText(IDC_GIF_MARK_EDIT, path);
}

void CBuildItemGifParamDlg::OnBrowseSecond() {
  CString path = ChoosePictureFile(this, TRUE, "选择图片文件", kSecondFilters, nullptr);
  if (!path.IsEmpty()) SetDlgItemText(IDC_GIF_SECOND_EDIT, path);
}

void CBuildItemGifParamDlg::OnPreview() {
  CBuildImgTestDlg test(this);
  test.DoModal();
}

// All checks come before the first assignment, so a refused entry leaves the members and the file
// unchanged. Each early return skips the base OnOK, which keeps the dialog open for a correction.
void CBuildItemGifParamDlg::OnOK() {
  // Builds the mask that OnInitDialog takes apart: both boxes give 1 | 2 = 3, and neither gives 0,
  // which is refused.
  int mask = (IsDlgButtonChecked(IDC_GIF_MAIN_PICTURES) ? 1 : 0) | (IsDlgButtonChecked(IDC_GIF_PROPERTY_PICTURES) ? 2 : 0);
  if (mask == 0) {
    MessageBox("请至少选择一种图片处理操作（主图、颜色图片)", nullptr, MB_OK);
    return;
  }
  CString mark;
  GetDlgItemText(IDC_GIF_MARK_EDIT, mark);
  if (mark.IsEmpty()) {
    MessageBox("请输入水印图片", nullptr, MB_OK);
    return;
  }
  BOOL mirror = IsDlgButtonChecked(IDC_GIF_MIRROR) ? TRUE : FALSE;
  BOOL two = IsDlgButtonChecked(IDC_GIF_TWO_PICTURES) ? TRUE : FALSE;
  // Starting from the stored value keeps the earlier radio choice when the two-picture option is
  // off, instead of overwriting it.
  int brother = m_nBrotherImgType;
  CString second;
  GetDlgItemText(IDC_GIF_SECOND_EDIT, second);
  if (two) {
    brother = IsDlgButtonChecked(IDC_GIF_SECOND_IS_SOURCE) ? 0 : 1;
    // Only the file choice needs a path; with the source as second picture, an empty edit is
    // accepted.
    if (brother == 1 && second.IsEmpty()) {
      MessageBox("请输入和主图合成的第二张图片", nullptr, MB_OK);
      return;
    }
  }
  m_nBuildImgType = mask;
  m_strWaterFilePath = mark;
  m_bImgReverse = mirror;
  m_bMulImg = two;
  m_nBrotherImgType = brother;
  m_strMulFilePath = second;
  // The key names must match those read in the constructor, or a setting falls back to its default
  // the next time the dialog is created.
  WriteInt("buildimgtype", m_nBuildImgType, m_iniPath);
  WriteInt("imgreverse", m_bImgReverse ? 1 : 0, m_iniPath);
  WriteInt("mulimg", m_bMulImg ? 1 : 0, m_iniPath);
  WriteInt("brotherimgtype", m_nBrotherImgType, m_iniPath);
  WritePrivateProfileString(kSection, "waterfilepath", m_strWaterFilePath, m_iniPath);
  WritePrivateProfileString(kSection, "mulfilepath", m_strMulFilePath, m_iniPath);
  // The base call ends the modal loop, so it comes last, when the members already hold what the
  // caller may read after DoModal.
  CDialog::OnOK();
}
