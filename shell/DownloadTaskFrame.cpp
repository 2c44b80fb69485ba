#include "shell/DownloadTaskFrame.h"

#include "foundation/NotifyContext.h"
#include "service/ServiceMessages.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"

IMPLEMENT_DYNCREATE(CDownloadTaskFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDownloadTaskFrame, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
std::function<void()> g_showTaskPane;
}

CDownloadTaskFrame::CDownloadTaskFrame() = default;

void CDownloadTaskFrame::SetShowTaskPaneHook(std::function<void()> hook) {
  g_showTaskPane = std::move(hook);
}

BOOL CDownloadTaskFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  auto* report = new CDownloadTaskReportCtrl;
  CRect empty(0, 0, 0, 0);
  if (!report->Create(empty, this, IDC_DOWNLOAD_TASK_REPORT)) {
    delete report;
    return FALSE;
  }
  m_pReport = report;
  // The frame may have its size already; later sizes come with WM_SIZE.
  CRect client;
  GetClientRect(&client);
  report->MoveWindow(&client);
  return TRUE;
}

void CDownloadTaskFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  if (nType != 1 /* SIZE_MINIMIZED */ && m_pReport && m_pReport->m_hWnd)
    m_pReport->MoveWindow(0, 0, cx, cy);
}

void CDownloadTaskFrame::OnDestroy() {
  if (m_pReport) {
    if (m_pReport->m_hWnd) m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
  CFrameWnd::OnDestroy();
}

BOOL CDownloadTaskFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message >= WM_TASK_PROGRESS && message <= WM_TASK_ERROR) {
    if (m_pReport) m_pReport->DispatchTaskMessage(message, int(wParam), lParam);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

CTaskReportRecord* CDownloadTaskFrame::CreateTaskRecord(const char* name, DWORD typeMask) {
  if (!m_pReport || !m_pReport->m_hWnd) return nullptr;
  CTaskReportRecord* task = m_pReport->AddTask(name, typeMask);
  if (!task) return nullptr;
  m_pReport->Populate();
  if (CXTPReportRow* row = m_pReport->GetRows()->Find(task)) m_pReport->SetFocusedRow(row);
  return task;
}

CNotifyContext* CDownloadTaskFrame::AddTask(const char* name, DWORD typeMask) {
  CTaskReportRecord* task = CreateTaskRecord(name, typeMask);
  if (!task) return nullptr;
  if (g_showTaskPane) g_showTaskPane();
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = m_hWnd;
  context->m_hCancelEvent = task->GetCancelEvent();
  context->m_wParam = DWORD(task->GetTaskId());
  context->m_lParam = typeMask;
  return context;
}

void CDownloadTaskFrame::RemoveTask(int taskId) {
  if (m_pReport) m_pReport->RemoveTask(taskId);
}
