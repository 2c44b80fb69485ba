/*
 * Shows the update's progress in a small modal dialog and drives the worker that the same object
 * inherits. OnInitDialog starts the threads and a one-shot timer, whose tick posts the list fetch;
 * from then on the worker runs by itself and sends bar positions and status text to the controls.
 * Its outcome comes back as a posted message, so the button's caption and the closing timer are
 * handled on the window's own thread.
 */
#include "updater/UpverkDlg.h"

#include "platform/shell/Process.h"
#include "platform/ui/Gdi.h"

namespace {

const DialogItemTemplate kUpverkItems[] = {
    {"Static", "标题1", IDC_UPVERK_STATUS, 7, 8, 305, 10, SS_LEFT | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_UPVERK_TOTAL, 7, 21, 305, 11, PBS_SMOOTH | WS_BORDER | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_UPVERK_FILE, 7, 36, 305, 11, PBS_SMOOTH | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 134, 56, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// A pop-up with a caption and no system menu.
const DialogTemplate kUpverkTemplate = {
    IDD_UPVERK_DIALOG, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 319, 77, "软件升级",
    "MS Shell Dlg", 9, kUpverkItems, static_cast<int>(sizeof(kUpverkItems) / sizeof(kUpverkItems[0]))};
REGISTER_DIALOG_TEMPLATE(kUpverkTemplate);

constexpr WPARAM kIconSmall = 0;
constexpr WPARAM kIconBig = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CUpverkDlg, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_UPVERK_FINISHED, OnFinishedMessage)
  ON_MESSAGE(WM_UPVERK_FAILED, OnFailedMessage)
  ON_MESSAGE(WM_UPVERK_READY, OnReadyMessage)
  ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
END_MESSAGE_MAP()

CUpverkDlg::CUpverkDlg(const CString& listAddress, const CUpverkSettings& settings, CWnd* pParent)
    : CDialog(IDD_UPVERK_DIALOG, pParent), CUpverkWork(settings) {
  SetListAddress(listAddress);
}

CUpverkDlg::~CUpverkDlg() {
  // The threads call this object's overrides: they stop before any part of it goes.
  StopWork();
}

// m_hDialog is stored before StartWork because the worker posts its outcome through it. The
// threads may start before the controls are attached: no job is queued until the timer fires, and
// SendToWindow skips a window whose handle is still null.
BOOL CUpverkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hDialog = m_hWnd;
  // The desktop theme's program icon stands for the window's icon resource.
  m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
  SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(m_hIcon));
  StartWork();
  m_totalBar.SubclassDlgItem(IDC_UPVERK_TOTAL, this);
  m_fileBar.SubclassDlgItem(IDC_UPVERK_FILE, this);
  m_status.SubclassDlgItem(IDC_UPVERK_STATUS, this);
  for (CProgressCtrl* bar : {&m_totalBar, &m_fileBar}) {
    bar->SetRange32(0, 100);
    bar->SetPos(0);
  }
  SetWindows(m_totalBar.m_hWnd, m_fileBar.m_hWnd, m_status.m_hWnd);
  m_status.SetWindowText("正在升级软件......");
  SetTimer(UPVERK_TIMER_START, 200, nullptr);
  PostMessage(WM_UPVERK_READY);
  return TRUE;
}

LRESULT CUpverkDlg::OnReadyMessage(WPARAM, LPARAM) {
  // The program that started this one waits for it to be ready before it ends itself.
  ReportInputIdle();
  return 0;
}

// Both timers serve once, but SetTimer repeats until it is killed; without KillTimer the list
// would be fetched again every 200 ms.
void CUpverkDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == UPVERK_TIMER_START) {
    KillTimer(UPVERK_TIMER_START);
    PostWork(UPVERK_JOB_FETCH_LIST, 0, nullptr);
  } else if (nIDEvent == UPVERK_TIMER_EXIT) {
    KillTimer(UPVERK_TIMER_EXIT);
    // Ends the modal loop, and with it the program.
    EndDialog(IDOK);
  }
}

void CUpverkDlg::OnUpdateFinished() { ::PostMessage(m_hDialog.load(), WM_UPVERK_FINISHED, 0, 0); }

void CUpverkDlg::OnUpdateFailed(int what) { ::PostMessage(m_hDialog.load(), WM_UPVERK_FAILED, WPARAM(what), 0); }

LRESULT CUpverkDlg::OnFinishedMessage(WPARAM, LPARAM) {
  GetDlgItem(IDCANCEL)->SetWindowText("升级完成");
  SetTimer(UPVERK_TIMER_EXIT, 1000, nullptr);
  return 0;
}

LRESULT CUpverkDlg::OnFailedMessage(WPARAM wParam, LPARAM) {
  m_status.SetWindowText(wParam == UPVERK_LIST_FAILED ? "获取升级文件列表失败" : "升级失败，原有文件未改变");
  GetDlgItem(IDCANCEL)->SetWindowText("关闭");
  return 0;
}

LRESULT CUpverkDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hIcon); }

// The event, which each request carries, goes first to end a running transfer; then the handles
// are cleared so the worker sends nothing more to the controls. EndDialog does not wait for the
// threads; PostNcDestroy does.
void CUpverkDlg::OnCancelUpdate() {
  SetEvent(m_hCancelEvent);
  ClearWindows();
  EndDialog(IDCANCEL);
}

void CUpverkDlg::PostNcDestroy() {
  StopWork();
  CDialog::PostNcDestroy();
}
