#pragma once
// The frame of a timed service: a strip with the run state and three buttons above the log,
// a one-pane status bar, timer 258 that drives the service's ticks, and a worker thread on
// which the work cycles run one after the other (the frame is its own worker). A service
// derives from it and overrides the five operations (start, halted, tick, settings, one
// cycle); the frame does the rest.
//
// Running means the service timer's id is set. Closing the frame only hides it; its
// destruction sets the stop event, stops the worker (the cycle in hand runs to its end while
// the frame's thread keeps handling messages) and leaves the service's stored status as it
// was, so the shell starts it again at the next start of the program. The frame's owner
// deletes the object.

#include <atomic>

#include "autoservices/ServiceLogCtrl.h"
#include "foundation/GoodsNumIID.h"
#include "foundation/WorkThread.h"
#include "platform/base/Collections.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/StatusBar.h"

class CAutoServiceFrame;
class CAutoServiceFrameOperateWnd;

#define AUTOSERVICE_TIMER 258
#define ID_AUTOSERVICE_STATUS_PANE 33072
// The one job code of the frame's worker: a work cycle.
#define AUTOSERVICE_WORK_JOB 1
// Handled by the frames whose cycles run with notify contexts: lParam a text to log (12848
// a success, 12856 a failure); 12854 a cycle's last context was released.
#define WM_AUTOSERVICE_LOG_SUCCESS 12848
#define WM_AUTOSERVICE_CYCLE_DONE 12854
#define WM_AUTOSERVICE_LOG_FAILURE 12856

// One work cycle: the numbers of the items to work on and the frame whose DoWork runs it.
// A queued item belongs to the worker job, which frees it after the cycle.
class CServiceWorkItem {
 public:
  OVERLAPPED m_header{};  // carried by the worker's port; never read
  CArray<CGoodsNumIID> m_items;
  CAutoServiceFrame* m_pHandler = nullptr;
};

class CAutoServiceFrame : public CFrameWnd, public CWorkThread {
 public:
  CAutoServiceFrame();
  ~CAutoServiceFrame() override;

  // ---- on the frame's thread -----------------------------------------------------------------
  // Starts a stopped service: what OnStartService returned when that was not 1 (the service
  // then stays stopped, its texts as they were); 1 when it started or was running already.
  int StartService();
  // Stops a running service: finished reports "任务完成" (it ended by itself), otherwise
  // "任务暂停" (the user paused it); then OnServiceHalted.
  void HaltService(BOOL finished);
  // Queues a copy of the template as one cycle of the worker; FALSE when it was not queued.
  BOOL PostWork(const CServiceWorkItem& work);
  // Re-arms timer 258 with the period, capped at the timer maximum (a later tick works out
  // the rest); the new timer id is the running id.
  void SetServiceTimer(ULONGLONG ms);
  // The status bar's pane.
  void SetStatusText(const char* text);
  CString GetStatusText() const;

  // ---- any thread ------------------------------------------------------------------------------
  // A time-stamped line in the log; from the worker it is one message sent to the log's thread.
  void AppendLog(const char* text);

  BOOL IsServiceRunning() const { return m_nServiceTimer.load() != 0; }
  UINT_PTR GetServiceTimerId() const { return m_nServiceTimer.load(); }
  // The period timer 258 was last armed with, in milliseconds (0 before the first start).
  UINT GetArmedPeriod() const { return m_nArmedPeriod.load(); }
  // Manual reset, set when the frame's window is destroyed: cycles test it between items.
  HANDLE GetStopEvent() const { return m_hStopEvent; }
  CServiceWorkItem& GetWorkTemplate() { return m_workTemplate; }
  CServiceLogCtrl& GetLog() { return m_wndLog; }
  CAutoServiceFrameOperateWnd* GetOperateWnd() const { return m_pOperateWnd; }
  CXTPStatusBar& GetStatusBar() { return m_wndStatusBar; }

  // ---- the service's operations --------------------------------------------------------------
  // Prepares a start (configuration, work list, stored status 1); 1 lets the service start.
  virtual int OnStartService() { return 1; }
  // Called at the end of HaltService (stored status 2).
  virtual void OnServiceHalted() {}
  // Every tick of timer 258; the first comes a second after the start.
  virtual void OnServiceTimer() {}
  // Button "服务管理": the service's settings or task dialog, modal.
  virtual void ShowConfigDialog() {}
  // One work cycle, on the worker thread.
  virtual void DoWork(CServiceWorkItem* item) {}

  // The worker's job: the cycle of the item by its handler, then the item freed.
  void RunWorkItem(ULONG_PTR code, DWORD param, CServiceWorkItem* item);
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;

  // 12848 and 12856 log their text; 12854 (a cycle's last context released) does nothing
  // here: a service whose cycles run with a notify context takes it up.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The owner deletes the frame object.
  void PostNcDestroy() override {}

  DECLARE_DYNAMIC(CAutoServiceFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnTimer(UINT_PTR nIDEvent);
  void OnClose();
  void OnDestroy();

  CXTPSplitterWnd m_wndSplitter;
  CAutoServiceFrameOperateWnd* m_pOperateWnd = nullptr;
  std::atomic<UINT_PTR> m_nServiceTimer{0};
  std::atomic<UINT> m_nArmedPeriod{0};
  CXTPStatusBar m_wndStatusBar;
  CServiceLogCtrl m_wndLog;
  CServiceWorkItem m_workTemplate;
  HANDLE m_hStopEvent = nullptr;
};
