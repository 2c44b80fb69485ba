#include "pictures/PictureToolDlg.h"

#include "pictures/BuildImgTestDlg.h"
#include "pictures/PictureFit.h"
#include "platform/ui/MessageBox.h"

const char kPictureToolWarning[] = "提醒：处理后的图片会覆盖原图，请做好原图备份";

BEGIN_MESSAGE_MAP(CPictureToolDlg, CPictureWorkerDlg)
  ON_BN_CLICKED(IDC_TOOL_START, OnStartButton)
  ON_BN_CLICKED(IDC_TOOL_MARK_BROWSE, OnBrowseWatermark)
  ON_BN_CLICKED(IDC_TOOL_PREVIEW, OnPreviewWatermark)
END_MESSAGE_MAP()

CPictureToolDlg::CPictureToolDlg(UINT templateId, CWnd* pParent) : CPictureWorkerDlg(templateId, pParent) {}

BOOL CPictureToolDlg::OnInitDialog() {
  CPictureWorkerDlg::OnInitDialog();
  SetDlgItemText(IDC_TOOL_WARNING, kPictureToolWarning);
  return TRUE;
}

void CPictureToolDlg::OnStartButton() {
  switch (m_nJobState) {
    case kFinished:
      Stop();
      EndDialog(IDOK);
      return;
    case kStarted:
    case kRunning:
      SetEvent(m_hEvent);
      return;
    default:
      break;
  }
  if (!ReadJobOptions()) return;
  m_nJobState = kStarted;
  SetDlgItemText(IDC_TOOL_START, "关闭");
  ResetEvent(m_hEvent);
  PostWork(PICTURE_TOOL_JOB, 0, &m_jobArea);
}

void CPictureToolDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != PICTURE_TOOL_JOB) return;
  m_nJobState = kRunning;
  RunJob();
  m_nJobState = kFinished;
}

bool CPictureToolDlg::StopAsked() const { return WaitForSingleObject(m_hEvent, 0) == WAIT_OBJECT_0; }

std::vector<DialogItemTemplate> CPictureToolDlg::WithWatermarkRow(std::initializer_list<DialogItemTemplate> own) {
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, check = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
  std::vector<DialogItemTemplate> items = {
      {"Static", "水印图片：", -1, 6, 5, 40, 10, SS_LEFT | WS_VISIBLE, 0},
      {"Edit", "", IDC_TOOL_MARK_EDIT, 46, 3, 200, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
      {"Button", "...", IDC_TOOL_MARK_BROWSE, 248, 3, 20, 12, button, 0},
      {"Button", "镜像原图", IDC_TOOL_MIRROR, 278, 3, 50, 12, check, 0},
      {"Button", "水印拉伸", IDC_TOOL_STRETCH, 332, 3, 50, 12, check, 0},
      {"Button", "预览水印效果", IDC_TOOL_PREVIEW, 390, 3, 60, 12, button, 0},
  };
  items.insert(items.end(), own.begin(), own.end());
  return items;
}

BOOL CPictureToolDlg::ReadWatermarkOptions() {
  CString path;
  GetDlgItemText(IDC_TOOL_MARK_EDIT, path);
  path.Trim();
  if (path.IsEmpty()) {
    MessageBox("请选择有效的水印图片", nullptr, MB_OK);
    return FALSE;
  }
  m_strWatermarkPath = path;
  m_bMirror = IsDlgButtonChecked(IDC_TOOL_MIRROR) == BST_CHECKED;
  m_bStretch = IsDlgButtonChecked(IDC_TOOL_STRETCH) == BST_CHECKED;
  return TRUE;
}

void CPictureToolDlg::OnBrowseWatermark() {
  CString path = ChoosePictureFile(
      this, TRUE, "选择图片文件", "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|PNG文件(*.PNG)|*.PNG|所有文件(*.*)|*.*||", nullptr);
  if (!path.IsEmpty()) SetDlgItemText(IDC_TOOL_MARK_EDIT, path);
}

void CPictureToolDlg::OnPreviewWatermark() {
  CBuildImgTestDlg preview(this);
  preview.DoModal();
}
