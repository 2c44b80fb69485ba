/*
 * Shows a stop button beside a progress bar while a task runs, and plain text once it has ended.
 * Create builds the controls with empty rectangles, size messages then place them through Layout,
 * and the button calls StopUpload on the task window.
 */
#include "publishing/UploadTaskOperateWnd.h"

#include "publishing/UploadTaskFrame.h"

BEGIN_MESSAGE_MAP(CUploadTaskOperateWnd, CWnd)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_UPLOAD_TASK_STOP, OnStop)
END_MESSAGE_MAP()

CUploadTaskOperateWnd::CUploadTaskOperateWnd() = default;

BOOL CUploadTaskOperateWnd::Create(CUploadTaskFrame* taskWnd, CWnd* parent, UINT id) {
  m_pTaskWnd = taskWnd;
  CRect empty(0, 0, 0, 0);
  if (!CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, empty, parent, id))
    return FALSE;
  if (!m_button.Create("中止上传", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, empty, this, IDC_UPLOAD_TASK_STOP)) return FALSE;
  if (!m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, empty, this, IDC_UPLOAD_TASK_PROGRESS)) return FALSE;
  // Set last, so size messages that arrive during creation do not lay out controls that do not
  // exist yet.
  m_bVisible = TRUE;
  return TRUE;
}

void CUploadTaskOperateWnd::SetRange(int n) {
  m_progress.SetRange32(0, n);
  m_progress.SetStep(1);
}

void CUploadTaskOperateWnd::ShowEnded(const char* text) {
  m_bVisible = FALSE;
  if (m_button.m_hWnd) m_button.ShowWindow(SW_HIDE);
  if (m_progress.m_hWnd) m_progress.ShowWindow(SW_HIDE);
  SetWindowText(text);
}

void CUploadTaskOperateWnd::Layout(int cx, int cy) {
  if (!m_bVisible || !m_button.m_hWnd) return;
  // At width 300 the button starts at 210 and the bar is 204 wide; below 91 the button starts at
  // half the width, which keeps x from reaching zero or less.
  int x = cx < 91 ? cx / 2 : cx - 90;
  m_button.MoveWindow(x, 1, 80, cy - 2);
  m_progress.MoveWindow(3, 3, x - 3 - 3, cy - 6);
}

void CUploadTaskOperateWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != 1 /* SIZE_MINIMIZED */) Layout(cx, cy);
}

void CUploadTaskOperateWnd::OnStop() {
  if (m_pTaskWnd) m_pTaskWnd->StopUpload();
}
