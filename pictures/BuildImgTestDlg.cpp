/*
 * Shows a picture and a watermark side by side, and composes the two for a preview or for a saved
 * file. The two path edits are what the handlers work from: each click reads them again and loads
 * the files anew, so a path typed by hand counts as much as a browsed one. Browsing fills an edit
 * and shows the file at once, while the refresh buttons show whatever the edit says now. Preview
 * and save both go through Compose, so they build the picture in the same way.
 */
#include "pictures/BuildImgTestDlg.h"

#include "pictures/ImageHelper.h"
#include "pictures/PictureFit.h"

namespace {

const DWORD kButton = WS_TABSTOP | WS_VISIBLE;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
const DWORD kArea = SS_LEFT | WS_VISIBLE;
const DialogItemTemplate kBuildImgTestDlgItems[] = {
    {"Static", "原图：", -1, 7, 9, 30, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_TEST_SOURCE_EDIT, 38, 7, 150, 12, kEdit, 0},
    {"Button", "...", IDC_TEST_SOURCE_BROWSE, 190, 7, 20, 12, kButton, 0},
    {"Static", "水印：", -1, 222, 9, 30, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_TEST_MARK_EDIT, 253, 7, 150, 12, kEdit, 0},
    {"Button", "...", IDC_TEST_MARK_BROWSE, 405, 7, 20, 12, kButton, 0},
    {"Static", "", IDC_TEST_SOURCE_AREA, 7, 26, 136, 136, kArea, 0},
    {"Static", "", IDC_TEST_MARK_AREA, 150, 26, 136, 136, kArea, 0},
    {"Static", "", IDC_TEST_RESULT_AREA, 293, 26, 136, 136, kArea, 0},
    {"Button", "刷新原图", IDC_TEST_SHOW_SOURCE, 7, 170, 56, 14, kButton, 0},
    {"Button", "刷新水印", IDC_TEST_SHOW_MARK, 68, 170, 56, 14, kButton, 0},
    {"Button", "镜像原图", IDC_TEST_MIRROR, 134, 172, 56, 10, BS_AUTOCHECKBOX | kButton, 0},
    {"Button", "预览效果", IDC_TEST_PREVIEW, 232, 170, 56, 14, kButton, 0},
    {"Button", "合成效果生成文件", IDC_TEST_SAVE, 293, 170, 80, 14, kButton, 0},
};
// The item count is computed from the table, so rows can be added or removed above without
// touching this line.
const DialogTemplate kBuildImgTestDlgTemplate = {IDD_BUILDIMGTESTDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 436, 192, "图片处理测试", "MS Shell Dlg", 9, kBuildImgTestDlgItems,
                                  sizeof kBuildImgTestDlgItems / sizeof kBuildImgTestDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kBuildImgTestDlgTemplate);

// The order matters: position i here belongs to m_areas[i], and OnPreview relies on the result
// area being at index 2.
const int kAreaIds[3] = {IDC_TEST_SOURCE_AREA, IDC_TEST_MARK_AREA, IDC_TEST_RESULT_AREA};

}  // namespace

BEGIN_MESSAGE_MAP(CBuildImgTestDlg, CDialog)
  ON_BN_CLICKED(IDC_TEST_SOURCE_BROWSE, OnBrowseSource)
  ON_BN_CLICKED(IDC_TEST_MARK_BROWSE, OnBrowseMark)
  ON_BN_CLICKED(IDC_TEST_SHOW_SOURCE, OnShowSource)
  ON_BN_CLICKED(IDC_TEST_SHOW_MARK, OnShowMark)
  ON_BN_CLICKED(IDC_TEST_PREVIEW, OnPreview)
  ON_BN_CLICKED(IDC_TEST_SAVE, OnSave)
END_MESSAGE_MAP()

CBuildImgTestDlg::CBuildImgTestDlg(CWnd* pParent) : CDialog(IDD_BUILDIMGTESTDLG, pParent) {}

BOOL CBuildImgTestDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // This has to follow the base call, because it works on the dialog's controls by id.
  for (int i = 0; i < 3; ++i) m_areas[i].ReplaceDlgItem(this, static_cast<UINT>(kAreaIds[i]));
  return TRUE;
}

// An id that is not in kAreaIds shows nothing. The bitmap is owned by this call and deleted on
// return, so ShowPicture has to be done with the pointer by then.
void CBuildImgTestDlg::ShowFile(int areaId, const CString& path) {
  std::unique_ptr<Gdiplus::Bitmap> picture(LoadImageFile(path));
  for (int i = 0; i < 3; ++i)
    if (kAreaIds[i] == areaId) m_areas[i].ShowPicture(picture.get());
}

void CBuildImgTestDlg::OnBrowseSource() {
  CString path = ChoosePictureFile(
      this, TRUE, "选择图片文件", "JPG文件(*.JPG)|*.JPG|PNG文件(*.PNG)|*.PNG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", nullptr);
  if (path.IsEmpty()) return;
  // The edit must take the path too, since Compose and OnSave read it from there and not from the
  // area.
  SetDlgItemText(IDC_TEST_SOURCE_EDIT, path);
  ShowFile(IDC_TEST_SOURCE_AREA, path);
}

void CBuildImgTestDlg::OnBrowseMark() {
  CString path = ChoosePictureFile(
      this, TRUE, "选择图片文件", "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|PNG文件(*.PNG)|*.PNG|所有文件(*.*)|*.*||", nullptr);
  if (path.IsEmpty()) return;
  SetDlgItemText(IDC_TEST_MARK_EDIT, path);
  ShowFile(IDC_TEST_MARK_AREA, path);
}

CString CBuildImgTestDlg::RequirePath(int editId, LPCSTR message) {
  CString path;
  GetDlgItemText(editId, path);
  if (path.IsEmpty()) MessageBox(message, nullptr, MB_OK);
  return path;
}

void CBuildImgTestDlg::OnShowSource() {
  CString path = RequirePath(IDC_TEST_SOURCE_EDIT, "请选择原图");
  if (!path.IsEmpty()) ShowFile(IDC_TEST_SOURCE_AREA, path);
}

void CBuildImgTestDlg::OnShowMark() {
  CString path = RequirePath(IDC_TEST_MARK_EDIT, "请选择水印图片");
  if (!path.IsEmpty()) ShowFile(IDC_TEST_MARK_AREA, path);
}

// The source is checked first and a missing one returns at once, so with both edits empty the user
// gets one message, not two. Callers stay silent on null, because RequirePath has already told the
// user.
std::unique_ptr<Gdiplus::Bitmap> CBuildImgTestDlg::Compose() {
  CString source = RequirePath(IDC_TEST_SOURCE_EDIT, "请选择原图");
  if (source.IsEmpty()) return nullptr;
  CString mark = RequirePath(IDC_TEST_MARK_EDIT, "请选择水印图片");
  if (mark.IsEmpty()) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> picture(LoadImageFile(source));
  std::unique_ptr<Gdiplus::Bitmap> watermark(LoadImageFile(mark));
  // An unreadable source composes to an empty picture, which shows nothing and saves nothing.
  return ComposeWatermark(picture.get(), IsDlgButtonChecked(IDC_TEST_MIRROR), watermark.get(), TRUE);
}

void CBuildImgTestDlg::OnPreview() {
  std::unique_ptr<Gdiplus::Bitmap> composed = Compose();
  // On null the result area is left as it was, so an earlier preview stays in view.
  if (composed) m_areas[2].ShowPicture(composed.get());
}

void CBuildImgTestDlg::OnSave() {
  CString source, mark;
  GetDlgItemText(IDC_TEST_SOURCE_EDIT, source);
  GetDlgItemText(IDC_TEST_MARK_EDIT, mark);
  // Both paths are checked before the save dialog opens, so the user is not asked for a target
  // name when there is nothing to compose. Compose runs after the choice and reads the edits
  // itself.
  if (source.IsEmpty()) {
    MessageBox("请选择原图", nullptr, MB_OK);
    return;
  }
  if (mark.IsEmpty()) {
    MessageBox("请选择水印图片", nullptr, MB_OK);
    return;
  }
  CString path = ChoosePictureFile(
      this, FALSE, "保存图片文件", "JPG文件(*.JPG)|*.JPG|PNG文件(*.PNG)|*.PNG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", "JPG");
  if (path.IsEmpty()) return;
  std::unique_ptr<Gdiplus::Bitmap> composed = Compose();
  if (composed) SaveBitmapAsJpegFile(composed.get(), path);
}
