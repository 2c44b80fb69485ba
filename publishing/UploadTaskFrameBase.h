#pragma once
// What every task window (the report view and the log view) holds and does alike: the splitter
// with the operate bar in row 0 over the window's own pane in row 1, the counting semaphore of
// [system] tasknum slots that bounds the rows in flight, the manual-reset stop event, the
// worker thread, the running flag and the count of rows still pending.
//
// The worker waits for a free slot (giving way to the stop event) and makes one notify context
// per row; the row's completion (sent to the window's thread) gives the slot back, steps the
// bar and counts down; the last one finishes the task. Closing a running task asks first; the
// window's end stops the worker and waits for it while still answering what it sends.

#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"

#include <atomic>

class CNotifyContext;
class CUploadTaskOperateWnd;
class CWinThread;

class CUploadTaskFrameBase : public CFrameWnd {
 public:
  ~CUploadTaskFrameBase() override;

  DWORD GetTaskKind() const { return m_dwTaskKind; }
  CString GetLaunchText() const { return m_strLaunchText; }
  BOOL IsRunning() const { return m_bRunning.load() != 0; }
  void SetRunning(BOOL running) { m_bRunning = running ? 1 : 0; }
  HANDLE GetStopEvent() const { return m_hStopEvent; }
  int GetPendingCount() const { return m_nPending; }

  // ---- for the worker (any thread) -----------------------------------------------------------
  // 1 as soon as a slot is taken; 0 as soon as the stop event is set.
  int WaitForFreeSlot();
  // A context for the row at index: this window as its second window, the index as wParam,
  // the task kind as lParam, its own duplicate of the stop event as cancel event (so a
  // transfer still in flight when the window goes keeps a valid event), and the first
  // reference taken. NULL when the duplicate cannot be made.
  CNotifyContext* NewRowContext(int index);

  // ---- on the window's thread ----------------------------------------------------------------
  // The stop button: sets the stop event; the bar shows "        任务中止".
  void StopUpload();

  // ---- the task windows of the process (any thread) ------------------------------------------
  // How many task windows are still running their task.
  static int CountRunningTasks();
  // The program's exit: every task window ends as its close would once the seller agreed (the
  // stop event set, the window destroyed on its own thread, its worker waited for), and the
  // caller waits until their threads have ended, handling meanwhile what they and their rows'
  // transfers send to its windows. Nothing is asked: the exit asked already.
  static void EndEveryTask();

  DECLARE_DYNAMIC(CUploadTaskFrameBase)
  DECLARE_MESSAGE_MAP()

 protected:
  // [system] tasknum of "tbsystem.ini" (default 16, at least 1) is read when the window object
  // is made, so a changed setting takes effect with the next task.
  CUploadTaskFrameBase();

  // The splitter's two rows and the stop event; the bar goes into row 0 (PaneId(0)), the
  // window's own pane into row 1.
  BOOL CreateSplitter();
  // The bar 25 pixels high over the pane, once the pane is in row 1.
  void LayOutPanes();
  int PaneId(int row) const { return m_wndSplitter.IdFromRowCol(row, 0); }
  // The window 800 x 600, centred, and its worker (this window its parameter) made suspended
  // at normal priority with the stack reservation (0: the default).
  void PlaceWithWorker(UINT (*threadProc)(void*), UINT stackSize);
  // The worker started, once.
  void ResumeWorker();

  // 12854 (and what else a kind counts as a row's end): the row's slot back, the bar stepped,
  // the pending count down; the last one finishes the task. More completions than slots taken
  // change nothing.
  void OnRowCompleted();
  // The task is done: the running flag cleared, the bar's "        任务结束", the title's
  // "(任务完成)" (a hidden or minimized window comes back).
  virtual void OnTaskFinished();

  // Closing a running task asks "是否停止上传操作？" (caption "操作提示", Yes/No); the seller's
  // No keeps it. Otherwise the stop event is set and the window closes.
  void OnClose();
  // The exit's end of the task (EndEveryTask): the window destroyed without a question.
  LRESULT OnEndTaskWindow(WPARAM wParam, LPARAM lParam);
  // At the window's end (a window destroyed without WM_CLOSE stops its task too): the thread's
  // loop told to end, the stop event set, a worker that never ran resumed (it sees the event at
  // its first slot), the worker waited for while this thread still answers what the worker and
  // the rows' callbacks send (so none of them waits on a window that waits on them), the bar
  // destroyed and the window's own stop event closed (rows still in flight hold duplicates).
  void EndTask();

  CXTPSplitterWnd m_wndSplitter;
  CUploadTaskOperateWnd* m_pOperate = nullptr;
  HANDLE m_hStopEvent = nullptr;
  DWORD m_dwTaskKind = 0;
  CString m_strLaunchText;
  // Written by the worker when it returns, read here.
  std::atomic<int> m_bRunning{1};
  // Counted on the window's thread; tests may read it from any thread.
  std::atomic<int> m_nPending{0};

 private:
  // The window joins the process's task windows with its worker, and leaves them once the
  // worker has ended (or with the object).
  void JoinTaskWindows();
  void LeaveTaskWindows();

  CWinThread* m_pWorker = nullptr;
  HANDLE m_hSemaphore = nullptr;
  BOOL m_bWorkerResumed = FALSE;
};

// Makes a task window on the calling thread (the owner may be NULL): "【nick】title",
// overlapped, updated and shown. FALSE when it cannot be created; the frame has then deleted
// itself already (PostNcDestroy of the failed creation).
BOOL CreateTaskWindow(CFrameWnd* frame, const char* title, CWnd* owner);

// An owned child window destroyed and deleted; the pointer becomes NULL.
template <class Window>
void DestroyOwnedWindow(Window*& window) {
  if (!window) return;
  if (window->m_hWnd) window->DestroyWindow();
  delete window;
  window = nullptr;
}
