#include "pictures/PictureToolDlg.h"

#include "pictures/BuildImgTestDlg.h"
#include "pictures/PictureFit.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/MessageBox.h"

const char kPictureToolWarning[] = "提醒：处理后的图片会覆盖原图，请做好原图备份";

BEGIN_MESSAGE_MAP(CPictureToolDlg, CDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_TOOL_START, OnStartButton)
  ON_BN_CLICKED(IDC_TOOL_MARK_BROWSE, OnBrowseWatermark)
  ON_BN_CLICKED(IDC_TOOL_PREVIEW, OnPreviewWatermark)
END_MESSAGE_MAP()

// Opened without a parent, a tool is modal to the main window.
CPictureToolDlg::CPictureToolDlg(UINT templateId, CWnd* pParent)
    : CDialog(templateId, pParent ? pParent : GetPicturesMainWindow()) {}

CPictureToolDlg::~CPictureToolDlg() {
  // The worker must be gone before the controls and the event it uses.
  Stop();
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
}

BOOL CPictureToolDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TOOL_WARNING, kPictureToolWarning);
  Start();
  if (!m_hStopEvent) m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void CPictureToolDlg::OnCancel() {
  // A running job finishes first; its row messages are handled meanwhile.
  Stop();
  CDialog::OnCancel();
}

void CPictureToolDlg::OnDestroy() {
  Stop();
  CDialog::OnDestroy();
}

BOOL CPictureToolDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CPictureToolDlg::OnStartButton() {
  switch (m_nJobState) {
    case kFinished:
      Stop();
      EndDialog(IDOK);
      return;
    case kStarted:
    case kRunning:
      SetEvent(m_hStopEvent);
      return;
    default:
      break;
  }
  if (!ReadJobOptions()) return;
  m_nJobState = kStarted;
  SetDlgItemText(IDC_TOOL_START, "关闭");
  ResetEvent(m_hStopEvent);
  PostWork(PICTURE_TOOL_JOB, 0, &m_jobArea);
}

void CPictureToolDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != PICTURE_TOOL_JOB) return;
  m_nJobState = kRunning;
  RunJob();
  m_nJobState = kFinished;
}

bool CPictureToolDlg::StopAsked() const { return WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0; }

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
