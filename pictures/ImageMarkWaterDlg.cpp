#include "pictures/ImageMarkWaterDlg.h"

#include "pictures/ImageHelper.h"

namespace {

const DWORD kMarkWaterButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const std::vector<DialogItemTemplate> kImageMarkWaterDlgItems = CPictureToolDlg::WithWatermarkRow({
    {WC_LISTVIEW, "", IDC_TOOL_FILE_LIST, 6, 18, 488, 276, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加图片文件", IDC_TOOL_ADD_FILES, 12, 316, 56, 16, kMarkWaterButton, 0},
    {"Button", "添加图片目录", IDC_TOOL_ADD_FOLDER, 80, 316, 56, 16, kMarkWaterButton, 0},
    {"Button", "执行图片处理", IDC_TOOL_START, 147, 316, 56, 16, kMarkWaterButton, 0},
    {"Edit", "", IDC_TOOL_WARNING, 213, 316, 200, 16, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
});
const DialogTemplate kImageMarkWaterDlgTemplate = {IDD_IMAGEMARKWATER_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 500, 340, "本地图片水印处理", "MS Shell Dlg", 9, kImageMarkWaterDlgItems.data(),
                                  static_cast<int>(kImageMarkWaterDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kImageMarkWaterDlgTemplate);

}  // namespace

int MarkOpenedPicture(CPictureFile& picture, const CString& path, BOOL mirror, const CString& watermark, BOOL stretch) {
  return RewriteOpenedPicture(picture, path, [&](LPCSTR source, LPCSTR output) {
    return g_imageHelper.ComposeWatermarkFile(source, mirror, watermark, stretch, output, NamesPngFile(path)) == 1 ? 1 : 0;
  });
}

BEGIN_MESSAGE_MAP(CImageMarkWaterDlg, CPictureFileListDlg)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CImageMarkWaterDlg::CImageMarkWaterDlg(CWnd* pParent) : CPictureFileListDlg(IDD_IMAGEMARKWATER_DLG, pParent) {
  m_strFolderTitle = "请选择要加水印的图片文件夹";
}

BOOL CImageMarkWaterDlg::OnInitDialog() {
  CPictureFileListDlg::OnInitDialog();
  MoveWindow(0, 0, 800, 600);
  CenterWindow();
  CheckDlgButton(IDC_TOOL_STRETCH, BST_CHECKED);
  return TRUE;
}

void CImageMarkWaterDlg::OnSize(UINT, int cx, int cy) {
  LayOut(cx, cy, 80,
         {{IDC_TOOL_ADD_FILES, 18}, {IDC_TOOL_ADD_FOLDER, 120}, {IDC_TOOL_START, 220}, {IDC_TOOL_WARNING, 320}});
}

void CImageMarkWaterDlg::ProcessFiles() {
  ProcessRows([this](const CString& path, CPictureFile& picture) -> CString {
    return MarkOpenedPicture(picture, path, m_bMirror, m_strWatermarkPath, m_bStretch) == 1 ? "成功" : "失败";
  });
}
