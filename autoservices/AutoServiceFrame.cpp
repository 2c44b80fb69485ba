/*
 * Runs a timed service in a window: a timer on the frame's thread says when work is due, and a
 * worker thread carries it out. A tick passes from OnTimer to the derived service, which posts a
 * copy of its work template; the worker then calls the handler's DoWork with that copy. The timer
 * id doubles as the running flag, so arming the timer starts the service and clearing the id stops
 * it. Destruction keeps a fixed order: stop event, worker, strip, base class.
 */
#include "autoservices/AutoServiceFrame.h"

#include <memory>

#include "autoservices/AutoServiceFrameOperateWnd.h"
#include "platform/ui/StringTable.h"

namespace {

const StringTableEntry kAutoServiceFrameStrings[] = {
    {ID_AUTOSERVICE_STATUS_PANE, "服务尚未启动"},
};
REGISTER_STRING_TABLE(kAutoServiceFrameStrings);

const UINT kAutoServicePaneIds[] = {ID_AUTOSERVICE_STATUS_PANE};

}  // namespace

IMPLEMENT_DYNAMIC(CAutoServiceFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CAutoServiceFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAutoServiceFrame::CAutoServiceFrame() : m_hStopEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CAutoServiceFrame::~CAutoServiceFrame() {
  // A window still there goes while the whole frame handles its destruction; the worker must
  // be gone before the members its cycles use.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  Stop();
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
}

// ---- the window ------------------------------------------------------------------------------

BOOL CAutoServiceFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Half the primary screen each way replaces the size the base chose: a 1920 by 1080 screen gives
  // 960 by 540.
  cs.cx = GetSystemMetrics(SM_CXSCREEN) / 2;
  cs.cy = GetSystemMetrics(SM_CYSCREEN) / 2;
  return TRUE;
}

// The base OnCreate calls this, so the strip and the log exist before OnCreate starts the worker
// that logs into them. FALSE makes the creation of the window fail.
BOOL CAutoServiceFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1)) return FALSE;
  m_wndSplitter.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_pOperateWnd = new CAutoServiceFrameOperateWnd;
  if (!m_pOperateWnd->Create(this, &m_wndSplitter, UINT(m_wndSplitter.IdFromRowCol(0, 0)))) return FALSE;
  if (!m_wndLog.Create(CRect(0, 0, 0, 0), &m_wndSplitter, UINT(m_wndSplitter.IdFromRowCol(1, 0)))) return FALSE;
  // The strip's buttons end at 25 pixels, so the top row has that height and the log gets the
  // rest; a change to one needs the other.
  m_wndSplitter.SetRowInfo(0, 25, 0);
  m_wndSplitter.SetSplitterStyle(XT_SPLIT_NOFULLDRAG | XT_SPLIT_NOBORDER | XT_SPLIT_NOSIZE);
  m_wndSplitter.RecalcLayout();
  return TRUE;
}

int CAutoServiceFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  Start();
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM) ||
      !m_wndStatusBar.SetIndicators(kAutoServicePaneIds, 1))
    return -1;
  m_wndStatusBar.SetPaneInfo(0, ID_AUTOSERVICE_STATUS_PANE, SBPS_STRETCH, 300);
  m_wndStatusBar.SetPaneText(0, "服务尚未启动");
  // The status bar came after the base had laid out the frame, so the splitter must now give up
  // room for it.
  RecalcLayout();
  CenterWindow();
  return 0;
}

// The service goes on running hidden.
void CAutoServiceFrame::OnClose() { ShowWindow(SW_HIDE); }

void CAutoServiceFrame::OnDestroy() {
  // The timer dies with the window; the stored status stays, so the service starts again
  // with the program.
  m_nServiceTimer = 0;
  // Set before Stop, so a cycle that tests the event ends at its next item and does not keep Stop
  // waiting for its whole list.
  SetEvent(m_hStopEvent);
  // At WM_DESTROY the child windows still exist, so a line the last cycle sends still finds the
  // log.
  Stop();
  if (m_pOperateWnd) {
    if (m_pOperateWnd->GetSafeHwnd()) m_pOperateWnd->DestroyWindow();
    delete m_pOperateWnd;
    // StartService and HaltService test this pointer before they set the strip's texts.
    m_pOperateWnd = nullptr;
  }
  CFrameWnd::OnDestroy();
}

// Takes the three service messages before the message map and answers them with 0. The text behind
// lParam is read but not freed, so it stays the sender's; a null one logs nothing. A derived frame
// that wants 12854 must catch it before calling this.
BOOL CAutoServiceFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_AUTOSERVICE_LOG_SUCCESS:
    case WM_AUTOSERVICE_LOG_FAILURE:
      if (lParam) AppendLog(reinterpret_cast<const char*>(lParam));
      break;
    case WM_AUTOSERVICE_CYCLE_DONE: break;
    default: return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  if (pResult) *pResult = 0;
  return TRUE;
}

void CAutoServiceFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == AUTOSERVICE_TIMER) OnServiceTimer();
  CFrameWnd::OnTimer(nIDEvent);
}

// ---- run state -------------------------------------------------------------------------------

int CAutoServiceFrame::StartService() {
  if (IsServiceRunning()) return 1;
  int result = OnStartService();
  if (result != 1) return result;
  // From here the service counts as running; OnStartService is through, so the first tick finds
  // its preparations done.
  SetServiceTimer(1000);
  if (m_pOperateWnd) {
    m_pOperateWnd->SetStartStopText("停止服务");
    m_pOperateWnd->SetStateText(" 服务状态：任务运行中...");
  }
  SetStatusText("启动....");
  return 1;
}

void CAutoServiceFrame::HaltService(BOOL finished) {
  if (!IsServiceRunning()) return;
  // The exchange takes the id and clears it in one step, so the service already counts as stopped
  // when OnServiceHalted runs.
  KillTimer(m_nServiceTimer.exchange(0));
  if (m_pOperateWnd) {
    m_pOperateWnd->SetStartStopText("启动服务");
    m_pOperateWnd->SetStateText(finished ? " 服务状态：任务完成\t" : " 服务状态：任务暂停\t");
  }
  SetStatusText(finished ? "任务完成" : "任务暂停");
  OnServiceHalted();
}

// A service may kill the timer in its tick and leave the id stored: it then still counts as
// running while its cycle works, and this call arms the next tick.
void CAutoServiceFrame::SetServiceTimer(ULONGLONG ms) {
  // A wait of 30 days is 2,592,000,000 ms; it is cut to the maximum of 2,147,483,647, about 24.8
  // days.
  UINT period = ms > USER_TIMER_MAXIMUM ? UINT(USER_TIMER_MAXIMUM) : UINT(ms);
  if (UINT_PTR running = m_nServiceTimer.load()) KillTimer(running);
  m_nArmedPeriod = period;
  m_nServiceTimer = SetTimer(AUTOSERVICE_TIMER, period);
}

void CAutoServiceFrame::SetStatusText(const char* text) {
  // Before the bar exists the text is dropped; a null text empties the pane.
  if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetPaneText(0, text ? text : "");
}

CString CAutoServiceFrame::GetStatusText() const {
  return m_wndStatusBar.GetSafeHwnd() ? m_wndStatusBar.GetPaneText(0) : CString();
}

void CAutoServiceFrame::AppendLog(const char* text) { m_wndLog.AppendLine(text); }

// ---- work cycles -----------------------------------------------------------------------------

BOOL CAutoServiceFrame::PostWork(const CServiceWorkItem& work) {
  // A worker that has been stopped would never run the cycle nor free it.
  if (!m_hThread) return FALSE;
  // The service refills its template at a later tick, so the worker gets a copy of its own.
  // m_header is not copied and stays zero.
  auto item = std::make_unique<CServiceWorkItem>();
  item->m_items.Copy(work.m_items);
  item->m_pHandler = work.m_pHandler;
  if (!CWorkThread::PostWork(AUTOSERVICE_WORK_JOB, 0, item.get())) return FALSE;
  // Ownership passes only after a successful post; on failure the unique_ptr frees the copy. The
  // worker may have finished and freed the item by now, so it must not be touched here.
  item.release();
  return TRUE;
}

void CAutoServiceFrame::OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) {
  RunWorkItem(code, number, static_cast<CServiceWorkItem*>(pointer));
}

void CAutoServiceFrame::RunWorkItem(ULONG_PTR, DWORD, CServiceWorkItem* item) {
  // Ownership is taken first, so an item without a handler is freed too.
  std::unique_ptr<CServiceWorkItem> owned(item);
  if (!item) return;
  if (item->m_pHandler) item->m_pHandler->DoWork(item);
  item->m_items.RemoveAll();
}
