#include "pictures/PictureBatchDlg.h"

#include "pictures/PictureFileChoice.h"

BEGIN_MESSAGE_MAP(CPictureBatchDlg, CPictureWorkerDlg)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_BATCH_ADD_FILES, OnAddFiles)
  ON_BN_CLICKED(IDC_BATCH_ADD_FOLDER, OnAddFolder)
END_MESSAGE_MAP()

// Opened without a parent, a tool is modal to the main window.
CPictureBatchDlg::CPictureBatchDlg(UINT templateId, UINT startId, const Texts& texts, std::vector<int> bottomRow,
                                   CWnd* pParent)
    : CPictureWorkerDlg(templateId, pParent),
      m_nStartId(startId),
      m_bottomRow(std::move(bottomRow)),
      m_texts(texts) {}

BOOL CPictureBatchDlg::OnInitDialog() {
  CPictureWorkerDlg::OnInitDialog();
  MoveWindow(0, 0, 900, 600);
  CenterWindow();
  SetWindowText(m_texts.caption);
  m_list.SubclassDlgItem(IDC_BATCH_FILE_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
  InsertColumns();
  SetDlgItemText(m_nStartId, m_texts.startText);
  SetDlgItemText(IDC_BATCH_HINT, m_texts.hint);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());  // SIZE_RESTORED
  return TRUE;
}

BOOL CPictureBatchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == m_nStartId && HIWORD(wParam) == BN_CLICKED) {
    OnStart();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPictureBatchDlg::OnStart() {
  switch (m_nRunState) {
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
  if (!BeginRun()) return;
  m_nRunState = kStarted;
  SetDlgItemText(m_nStartId, m_texts.runningText);
  ResetEvent(m_hEvent);
  PostWork(PICTURE_BATCH_JOB, 0, &m_jobArea);
}

void CPictureBatchDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != PICTURE_BATCH_JOB) return;
  m_nRunState = kRunning;
  Run();
  SetDlgItemText(m_nStartId, m_texts.finishedText);
  m_nRunState = kFinished;
}

int CPictureBatchDlg::AppendRow(const CString& path) {
  int row = m_list.GetItemCount();
  CString number;
  number.Format("%d", row + 1);
  m_list.InsertItem(row, number);
  m_list.SetItemText(row, 1, path);
  SetMark(row, 0);
  m_vouched.Added(row, path);
  return row;
}

bool CPictureBatchDlg::OpenRowFile(int row, CPictureFile& file, CPictureFile::Content content) const {
  return m_vouched.Open(row, m_list.GetItemText(row, 1), file, content);
}

void CPictureBatchDlg::AddFolder(const CString& folder) {
  m_vouched.BeginFolder(folder);
  for (const CString& path : FolderFilePaths(folder)) AddFile(path);
  m_vouched.EndFolder();
}

void CPictureBatchDlg::OnAddFiles() {
  for (const CString& path : ChoosePictureFiles(m_texts.filesTitle)) AddFile(path);
}

void CPictureBatchDlg::OnAddFolder() {
  CString folder = ChoosePictureFolder(this, m_texts.folderTitle);
  if (!folder.IsEmpty()) AddFolder(folder);
}

void CPictureBatchDlg::OnSize(UINT, int cx, int cy) {
  if (cx <= 300 || cy <= 200 || !m_list.m_hWnd) return;
  CRect rect;
  m_list.GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_list.MoveWindow(rect.left, rect.top, cx - 18, cy - 60);
  for (int id : m_bottomRow) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->MoveWindow(rect.left, cy - 35, rect.Width(), rect.Height());
  }
}
