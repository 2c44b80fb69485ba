#include "foundation/windows/ProgressDlg2.h"

namespace {

const DialogItemTemplate kProgressItems[] = {
    {"Static", "", IDC_PROGRESS_STATUS, 7, 15, 372, 8, SS_LEFT | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_PROGRESS_BAR, 7, 28, 372, 14, WS_VISIBLE | WS_BORDER, 0},
    {"Button", "取消", IDCANCEL, 329, 52, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};

// No caption; a pop-up with a system menu and a modal frame.
const DialogTemplate kProgressTemplate = {IDD_PROGRESS_DLG2, 0x800800C8, 0, 0, 0, 386, 73, "", "MS Shell Dlg", 8,
                                          kProgressItems, 3};
REGISTER_DIALOG_TEMPLATE(kProgressTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg2, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CProgressDlg2::CProgressDlg2(CWnd* pParent)
    : CDialog(IDD_PROGRESS_DLG2, pParent), m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CProgressDlg2::~CProgressDlg2() {
  // The worker must be gone before the controls and the event it uses.
  Stop();
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

BOOL CProgressDlg2::OnInitDialog() {
  CDialog::OnInitDialog();
  m_progress.SubclassDlgItem(IDC_PROGRESS_BAR, this);
  m_status.SubclassDlgItem(IDC_PROGRESS_STATUS, this);
  m_progress.SetPos(0);
  m_progress.SetStep(1);
  Start();
  OnPrepareWork();
  PostWork(PROGRESS_DLG2_JOB, 0, &m_jobArea);
  return TRUE;
}

void CProgressDlg2::OnCancel() {
  // The event first, so that the running job sees it and no IDOK follows; the wait keeps
  // handling the job's control updates.
  SetEvent(m_hCancelEvent);
  Stop();
  EndDialog(IDCANCEL);
}

void CProgressDlg2::OnDestroy() {
  // The job's end posted IDOK when it was not cancelled; a job still running is cancelled.
  if (!m_bJobDone) SetEvent(m_hCancelEvent);
  Stop();
  CDialog::OnDestroy();
}

void CProgressDlg2::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != PROGRESS_DLG2_JOB) return;
  RunJobOnce();
  if (WaitForSingleObject(m_hCancelEvent, 1) != WAIT_OBJECT_0) ::PostMessage(m_hWnd, WM_COMMAND, IDOK, 0);
}

void CProgressDlg2::RunJobOnce() {
  try {
    DoWork();
  } catch (...) {
    // A failed job ends like a finished one.
  }
  m_bJobDone = true;
}

INT_PTR CProgressDlg2::RunWithoutWindow() {
  OnPrepareWork();
  RunJobOnce();
  return IDOK;
}

// Without the dialog (RunWithoutWindow) the controls were never attached: nothing to show.
void CProgressDlg2::SetStatusText(LPCSTR text) {
  if (m_status.m_hWnd) m_status.SetWindowText(text ? text : "");
}
void CProgressDlg2::SetRange(int lower, int upper) {
  if (m_progress.m_hWnd) m_progress.SetRange32(lower, upper);
}
void CProgressDlg2::SetPos(int pos) {
  if (m_progress.m_hWnd) m_progress.SetPos(pos);
}
void CProgressDlg2::StepIt() {
  if (m_progress.m_hWnd) m_progress.StepIt();
}
