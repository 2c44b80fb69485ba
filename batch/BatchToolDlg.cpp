/*
 * Carries a batch tool's job between the dialog's thread and its worker. StartTool readies the
 * controls, the timer and the stop event and starts the worker, StartJob posts a job, and the
 * worker sends its wishes for the window back through Ask to OnWorkerRequest. The stop event and
 * m_bRunning are the state both threads share. On closing, the worker ends before the report's
 * window is destroyed.
 */
#include "batch/BatchToolDlg.h"

#include "itemlists/GoodsReportCtrlBase.h"

namespace {

const UINT WM_BATCHTOOL_REQUEST = WM_USER + 2751;

// Lives on the stack of Ask: SendMessage returns only after the request is served, so the pointer
// holds for as long as the receiver uses it.
struct ToolAsk {
  int request;
  int index;
  void* data;
};

}  // namespace

BEGIN_MESSAGE_MAP(CBatchToolDlg, CXTPResizeDialog)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_BATCHTOOL_REQUEST, OnWorkerRequest)
END_MESSAGE_MAP()

CBatchToolDlg::CBatchToolDlg(UINT templateId, CWnd* pParent) : CXTPResizeDialog(templateId, pParent) {}

CBatchToolDlg::~CBatchToolDlg() {
  Stop();
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

CRect CBatchToolDlg::ReportPlace() {
  CRect place;
  if (CWnd* holder = GetDlgItem(IDC_BATCHTOOL_REPORT_PLACE)) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  return place;
}

void CBatchToolDlg::StartTool() {
  m_progress.SubclassDlgItem(IDC_BATCHTOOL_PROGRESS, this);
  for (int id : {IDC_BATCHTOOL_PROGRESS, IDC_BATCHTOOL_UNMATCH, IDC_BATCHTOOL_REMOVE})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  SetResize(IDC_BATCHTOOL_REPORT, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT);
  SetTimer(BATCHTOOL_LIST_TIMER, 100);
  m_hCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Start();
}

// Flag, event and block are set before the post, since the worker may take the job at once. The
// event is manual-reset, so without the reset an earlier stop would cancel the new job too.
BOOL CBatchToolDlg::StartJob(ULONG_PTR job) {
  m_bRunning = 1;
  ResetEvent(m_hCancelEvent);
  m_jobArea = OVERLAPPED{};
  if (PostWork(job, 0, &m_jobArea)) return TRUE;
  m_bRunning = 0;
  return FALSE;
}

BOOL CBatchToolDlg::StopRunningJob() {
  if (!m_bRunning) return FALSE;
  SetEvent(m_hCancelEvent);
  return TRUE;
}

bool CBatchToolDlg::Cancelled() const {
  return m_hCancelEvent && WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0;
}

void CBatchToolDlg::OnDestroy() {
  // Signalled before the wait in Stop, so that a job polling Cancelled can leave early.
  if (m_hCancelEvent) SetEvent(m_hCancelEvent);
  Stop();
  if (m_pToolReport) m_pToolReport->DestroyWindow();
  m_pToolReport = nullptr;
  CXTPResizeDialog::OnDestroy();
}

LRESULT CBatchToolDlg::Ask(int request, WPARAM index, void* data) {
  ToolAsk ask{request, int(index), data};
  return ::SendMessage(m_hWnd, WM_BATCHTOOL_REQUEST, 0, reinterpret_cast<LPARAM>(&ask));
}

LRESULT CBatchToolDlg::OnWorkerRequest(WPARAM, LPARAM lParam) {
  const auto& ask = *reinterpret_cast<const ToolAsk*>(lParam);
  CGoodsReportCtrlBase* report = m_pToolReport;
  switch (ask.request) {
    case kProgressShow:
      m_progress.SetRange32(0, ask.index);
      m_progress.SetStep(1);
      m_progress.SetPos(0);
      m_progress.ShowWindow(SW_SHOW);
      return 0;
    case kProgressStep: m_progress.StepIt(); return 0;
    case kProgressHide: m_progress.ShowWindow(SW_HIDE); return 0;
    case kRedrawOff:
      if (report) report->BeginUpdate();
      return 0;
    case kRedrawOn:
      if (report) report->EndUpdate();
      return 0;
    case kRowCount: return report ? report->GetRecords()->GetCount() : 0;
    default: return OnToolRequest(ask.request, ask.index, ask.data);
  }
}
