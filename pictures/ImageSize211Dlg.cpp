#include "pictures/ImageSize211Dlg.h"

#include "pictures/ImageHelper.h"

namespace {

const DWORD kImageSizeButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kImageSizeDlgItems[] = {
    {WC_LISTVIEW, "", IDC_TOOL_FILE_LIST, 6, 6, 488, 290, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加图片文件", IDC_TOOL_ADD_FILES, 12, 316, 56, 16, kImageSizeButton, 0},
    {"Button", "添加图片目录", IDC_TOOL_ADD_FOLDER, 80, 316, 56, 16, kImageSizeButton, 0},
    {"Button", "跳过图片3：4", IDC_TOOL_SKIP, 147, 318, 62, 12, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行图片处理", IDC_TOOL_START, 213, 316, 56, 16, kImageSizeButton, 0},
    {"Edit", "", IDC_TOOL_WARNING, 280, 316, 200, 16, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
};
const DialogTemplate kImageSizeDlgTemplate = {IDD_IMAGESIZE_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 500, 340, "本地图片文件更新尺寸", "MS Shell Dlg", 9, kImageSizeDlgItems,
                                  sizeof kImageSizeDlgItems / sizeof kImageSizeDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kImageSizeDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CImageSize211Dlg, CPictureFileListDlg)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CImageSize211Dlg::CImageSize211Dlg(CWnd* pParent) : CPictureFileListDlg(IDD_IMAGESIZE_DLG, pParent) {
  m_strFolderTitle = "请选择要变更为1：1的图片文件夹";
}

BOOL CImageSize211Dlg::OnInitDialog() {
  CPictureFileListDlg::OnInitDialog();
  MoveWindow(0, 0, 800, 600);
  CenterWindow();
  SetWindowText(m_strCaption);
  SetDlgItemText(IDC_TOOL_SKIP, m_strSkipText);
  return TRUE;
}

void CImageSize211Dlg::OnSize(UINT, int cx, int cy) {
  LayOut(cx, cy, 60,
         {{IDC_TOOL_ADD_FILES, 18}, {IDC_TOOL_ADD_FOLDER, 120}, {IDC_TOOL_SKIP, 220}, {IDC_TOOL_START, 320},
          {IDC_TOOL_WARNING, 420}});
}

BOOL CImageSize211Dlg::ReadJobOptions() {
  m_bSkip = IsDlgButtonChecked(IDC_TOOL_SKIP) == BST_CHECKED;
  return TRUE;
}

CString CImageSize211Dlg::SkipReason(int w, int h) const {
  if (w == 0) return "跳过，图片尺寸为0";
  if (w == h) return "跳过，图片尺寸1：1";
  if (m_bSkip && 4LL * w == 3LL * h) return "跳过，图片尺寸3：4";
  return CString();
}

int CImageSize211Dlg::PadInto(LPCSTR source, LPCSTR output, BOOL png) const {
  return g_imageHelper.PadImageToSquareFile(source, output, png);
}

// The picture is read and rewritten through its opening only (RewriteOpenedPicture).
CString CImageSize211Dlg::PadFile(const CString& path, CPictureFile& picture) const {
  const BOOL png = NamesPngFile(path);
  CString skip = picture.IsOpen() ? CString() : SkipReason(0, 0);  // nothing to measure
  if (!skip.IsEmpty()) return skip;
  int result = RewriteOpenedPicture(picture, path, [&](LPCSTR source, LPCSTR output) {
    int w = 0, h = 0;
    GetImageDimensions(source, w, h);
    skip = SkipReason(w, h);
    return skip.IsEmpty() ? PadInto(source, output, png) : 0;
  });
  if (!skip.IsEmpty()) return skip;
  return result > 0 ? "成功" : "失败";
}

void CImageSize211Dlg::PadFiles() {
  ProcessRows([this](const CString& path, CPictureFile& picture) { return PadFile(path, picture); });
}
