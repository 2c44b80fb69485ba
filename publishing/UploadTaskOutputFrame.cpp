/*
 * Runs a log-view task in a window with an operation bar above a rich edit log. The window's
 * creation sets up a worker that OutputTaskThreadProc directs to the run for its task kind. The
 * worker does not write to the log itself: it sends messages, and OnWndMsg turns them into log
 * lines and row counts on the window's thread. The task kind and launch text must be set before
 * the window is created, because creation leads to the worker's start.
 */
#include "publishing/UploadTaskOutputFrame.h"

#include <cstring>
#include <mutex>

#include "foundation/NotifyContext.h"
#include "platform/base/SystemTime.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Window.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskOutputOperateWnd.h"
#include "service/ServiceMessages.h"

IMPLEMENT_DYNCREATE(CUploadTaskOutputFrame, CUploadTaskFrameBase)

namespace {

// The worker's row count, handed to the window's thread before the first row starts.
const UINT kBeginRowsMessage = WM_APP + 0x2026;

// Guards g_observer, which may be replaced on one thread while a window is being made on another.
std::mutex g_observerLock;
UploadTaskOutputObserver g_observer;

// The observer is copied under the lock and called outside it, so it may itself call
// SetUploadTaskOutputObserver without deadlocking.
void TellObserver(CUploadTaskOutputFrame* frame) {
  UploadTaskOutputObserver observer;
  {
    std::lock_guard<std::mutex> lock(g_observerLock);
    observer = g_observer;
  }
  if (observer) observer(frame);
}

const char* TextOf(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text ? text : "";
}

}  // namespace

BEGIN_MESSAGE_MAP(CUploadTaskOutputFrame, CUploadTaskFrameBase)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUploadTaskOutputFrame::CUploadTaskOutputFrame() = default;

// The cast holds because OnCreateClient stores this bar type in m_pOperate; before that the result
// is null.
CUploadTaskOutputOperateWnd* CUploadTaskOutputFrame::GetOperateWnd() const {
  return static_cast<CUploadTaskOutputOperateWnd*>(m_pOperate);
}

void CUploadTaskOutputFrame::SetTask(DWORD taskKind, const char* launchText) {
  m_dwTaskKind = taskKind;
  m_strLaunchText = launchText ? launchText : "";
}

BOOL CUploadTaskOutputFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!CreateSplitter()) return FALSE;
  auto* bar = new CUploadTaskOutputOperateWnd;
  m_pOperate = bar;
  if (!bar->Create(this, &m_wndSplitter, UINT(PaneId(0)))) return FALSE;
  CRect empty(0, 0, 0, 0);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN;
  if (!m_wndLog.CreateEx(WS_EX_CLIENTEDGE, RICHEDIT_CLASS, "", style, empty, &m_wndSplitter,
                         UINT(PaneId(1))))
    return FALSE;
  m_wndLog.LimitText(0x7FFFFFFE);  // a line per item: the largest limit (0 would be a rich edit's 64K)
  CHARFORMAT cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD;
  cf.dwEffects = 0;
  // The height is in twips, twentieths of a point: 180 is 9 points.
  cf.yHeight = 180;
  cf.bCharSet = GB2312_CHARSET;
  strcpy(cf.szFaceName, "宋体");
  m_wndLog.SetDefaultCharFormat(cf);
  LayOutPanes();
  return TRUE;
}

int CUploadTaskOutputFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  PlaceWithWorker(OutputTaskThreadProc, 0x400000);
  // The worker is resumed from the timer rather than here, so that creation can finish and the
  // message loop run before the worker sends its first message.
  SetTimer(OUTPUT_TASK_RESUME_TIMER, 100);
  return 0;
}

void CUploadTaskOutputFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != OUTPUT_TASK_RESUME_TIMER) {
    CFrameWnd::OnTimer(nIDEvent);
    return;
  }
  // Killed first to make the timer fire once; otherwise ResumeWorker would be called every 100 ms.
  KillTimer(OUTPUT_TASK_RESUME_TIMER);
  ResumeWorker();
}

// ---- the log ---------------------------------------------------------------------------------

void CUploadTaskOutputFrame::AppendLogLine(const char* text) {
  if (!m_wndLog.m_hWnd) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  CString line;
  line.Format("%04d-%02d-%02d %02d:%02d:%02d %03d %s\r\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond, now.wMilliseconds, text ? text : "");
  // The selection is moved to the end so that ReplaceSel appends, even if the user has selected
  // text elsewhere in the log.
  long end = m_wndLog.GetTextLength();
  m_wndLog.SetSel(end, end);
  m_wndLog.ReplaceSel(line);
  // The line that exceeds the limit is wiped along with the rest, so the log is empty afterwards
  // and counting restarts at 0.
  if (++m_nLogLines > OUTPUT_LOG_MAX_LINES) ClearLog();
}

void CUploadTaskOutputFrame::ClearLog() {
  if (m_wndLog.m_hWnd) {
    // A read-only edit control does not let Clear delete text, so the state is lifted for the
    // deletion.
    m_wndLog.SetReadOnly(FALSE);
    m_wndLog.SetSel(0, -1);
    m_wndLog.Clear();
    m_wndLog.SetReadOnly(TRUE);
  }
  m_nLogLines = 0;
}

CString CUploadTaskOutputFrame::GetLogText() const {
  CString text;
  if (m_wndLog.m_hWnd) m_wndLog.GetWindowText(text);
  return text;
}

// SendMessage waits until the window has handled the text, so the caller's buffer need only live
// for this call. Null is sent as "", because a zero wParam would clear the log instead.
void CUploadTaskOutputFrame::Log(const char* text) {
  if (m_hWnd) ::SendMessage(m_hWnd, WM_OUTPUT_LOG_TEXT, reinterpret_cast<WPARAM>(text ? text : ""), 0);
}

// Builds the log line for one step message; an empty result means nothing is logged. For the two
// result messages a nonzero lParam means failure: row 3 with lParam 0 reads "任务ID:3 执行成功".
CString CUploadTaskOutputFrame::StepLogLine(UINT message, WPARAM index, LPARAM lParam) const {
  int row = int(index);
  CString line;
  switch (message) {
    case WM_UPLOAD_SYNC_RESULT:
    case WM_TASK_ITEM_DONE: line.Format("任务ID:%d 执行%s", row, lParam ? "失败" : "成功"); break;
    case WM_UPLOAD_ITEM_SUCCEEDED: line.Format("任务ID:%d 宝贝上传成功", row); break;
    case WM_UPLOAD_MAIN_PICTURE_DONE: line.Format("任务ID:%d 图片上传成功", row); break;
    case WM_UPLOAD_RESULT_TEXT:
      // Without a text this message leaves no line, whereas the failure messages below are logged
      // even with an empty reason.
      if (lParam) line.Format("任务ID:%d  %s", row, TextOf(lParam));
      break;
    case WM_UPLOAD_ITEM_FAILED: line.Format("任务ID:%d 【错误原因】：%s", row, TextOf(lParam)); break;
    case WM_UPLOAD_MAIN_PICTURE_TEXT: line.Format("任务ID:%d 图片上传失败，【错误原因】：%s", row, TextOf(lParam)); break;
    case WM_UPLOAD_DESC_PICTURES_MOVED: line.Format("任务ID:%d 描述中本地图片上传图片空间成功", row); break;
    case WM_UPLOAD_DESC_PICTURES_TEXT:
      line.Format("任务ID:%d 描述中本地图片上传图片空间失败，【错误原因】：%s", row, TextOf(lParam));
      break;
    default: break;
  }
  return line;
}

BOOL CUploadTaskOutputFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_OUTPUT_LOG_TEXT:
      if (wParam)
        AppendLogLine(reinterpret_cast<const char*>(wParam));
      else
        ClearLog();
      break;
    case kBeginRowsMessage: OnBeginRows(int(wParam)); break;
    // These two only advance the row count and write no log line.
    case WM_UPLOAD_STEP_FINISHED:
    case WM_TASK_FINISHED: OnRowCompleted(); break;
    case WM_UPLOAD_SYNC_RESULT:
    case WM_TASK_ITEM_DONE:
    case WM_UPLOAD_ITEM_SUCCEEDED:
    case WM_UPLOAD_MAIN_PICTURE_DONE:
    case WM_UPLOAD_RESULT_TEXT:
    case WM_UPLOAD_ITEM_FAILED:
    case WM_UPLOAD_MAIN_PICTURE_TEXT:
    case WM_UPLOAD_DESC_PICTURES_MOVED:
    case WM_UPLOAD_DESC_PICTURES_TEXT: {
      CString line = StepLogLine(message, wParam, lParam);
      if (!line.IsEmpty()) AppendLogLine(line);
      break;
    }
    // Whatever is not handled above has to go on to the base, which dispatches the message map;
    // without it OnCreate, OnTimer and OnDestroy would not be reached.
    default: return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = 0;
  return TRUE;
}

// ---- rows, completion, stop -----------------------------------------------------------------------

void CUploadTaskOutputFrame::BeginRows(int count) {
  if (m_hWnd) ::SendMessage(m_hWnd, kBeginRowsMessage, WPARAM(count), 0);
}

void CUploadTaskOutputFrame::OnBeginRows(int count) {
  // Stored even when the count is 0; only the progress bar is left alone in that case.
  m_nPending = count;
  if (count <= 0 || !m_pOperate) return;
  m_pOperate->SetRange(count);
  m_pOperate->SetPos(0);
}

// Runs step once per row on the calling worker thread. Each row waits for a free slot, gets its
// own context and, after step returns, gives it up with WM_UPLOAD_STEP_FINISHED, the message the
// window counts rows by. If no slot is granted or no context is made, the loop ends, so fewer than
// count rows may run.
void CUploadTaskOutputFrame::RunRows(int count, const std::function<void(int, CNotifyContext*)>& step) {
  BeginRows(count);
  for (int i = 0; i < count; ++i) {
    if (!WaitForFreeSlot()) break;
    CNotifyContext* ctx = NewRowContext(i);
    if (!ctx) break;
    step(i, ctx);
    NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  }
}

void CUploadTaskOutputFrame::OnTaskFinished() {
  AppendLogLine("任务完成");
  CUploadTaskFrameBase::OnTaskFinished();
}

// The timer goes first because its handler would resume the worker; EndTask then runs while the
// window handle still exists.
void CUploadTaskOutputFrame::OnDestroy() {
  KillTimer(OUTPUT_TASK_RESUME_TIMER);
  EndTask();
  CFrameWnd::OnDestroy();
}

// The worker's entry point. The two copy kinds share one run and differ only in its argument.
// SetRunning(FALSE) comes after the run has returned, and is also reached for kinds that have
// nothing to run.
UINT OutputTaskThreadProc(LPVOID param) {
  auto* frame = static_cast<CUploadTaskOutputFrame*>(param);
  switch (frame->GetTaskKind()) {
    case OUTPUT_TASK_LOCAL_ITEMS: frame->RunLocalItemsUpload(); break;
    case OUTPUT_TASK_COPY_FROM_SOURCE: frame->RunUpdateFromSelection(0); break;
    case OUTPUT_TASK_COPY_AND_DELETE_SOURCE: frame->RunUpdateFromSelection(1); break;
    case OUTPUT_TASK_THREE_TO_FOUR_IMAGES: frame->RunThreeToFourImages(); break;
    default: break;  // 0xF0000008 among them: the window stays empty
  }
  frame->SetRunning(FALSE);
  return 0;
}

CUploadTaskOutputFrame* CreateUploadTaskOutputFrame(DWORD taskKind, const char* title, CWnd* owner,
                                                    const char* launchText) {
  auto* frame = new CUploadTaskOutputFrame;
  // Must precede CreateTaskWindow: creating the window sets up the worker, which picks its run by
  // this kind.
  frame->SetTask(taskKind, launchText);
  if (!CreateTaskWindow(frame, title, owner)) return nullptr;
  TellObserver(frame);
  return frame;
}

// Replaces any earlier observer; an empty one turns the notice off, since TellObserver tests it
// before calling.
void SetUploadTaskOutputObserver(UploadTaskOutputObserver observer) {
  std::lock_guard<std::mutex> lock(g_observerLock);
  g_observer = std::move(observer);
}
