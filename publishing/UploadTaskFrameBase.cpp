#include "publishing/UploadTaskFrameBase.h"

#include <mutex>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/WorkThread.h"
#include "platform/base/Profile.h"
#include "platform/kernel/HandleDuplicate.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Window.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskOperateWnd.h"

IMPLEMENT_DYNAMIC(CUploadTaskFrameBase, CFrameWnd)

namespace {

const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Private: ends a task window from another thread (EndEveryTask).
constexpr UINT kEndTaskWindowMessage = WM_USER + 0x2F31;

// The task windows alive, each with a handle of the thread it runs on.
struct TaskWindow {
  CUploadTaskFrameBase* frame;
  HWND hwnd;
  HANDLE thread;
};
std::mutex g_taskWindowsMutex;
std::vector<TaskWindow>& TaskWindows() {
  static auto* windows = new std::vector<TaskWindow>;
  return *windows;
}

HANDLE CreateTaskSemaphore() {
  CString ini = GetModuleDir() + "tbsystem.ini";
  LONG slots = LONG(int(GetPrivateProfileInt("system", "tasknum", 16, ini)));
  if (slots < 1) slots = 1;  // a semaphore without slots would stall every task
  return CreateSemaphore(nullptr, slots, slots, nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CUploadTaskFrameBase, CFrameWnd)
  ON_WM_CLOSE()
  ON_MESSAGE(kEndTaskWindowMessage, OnEndTaskWindow)
END_MESSAGE_MAP()

CUploadTaskFrameBase::CUploadTaskFrameBase() : m_hSemaphore(CreateTaskSemaphore()) {}

CUploadTaskFrameBase::~CUploadTaskFrameBase() {
  LeaveTaskWindows();
  if (m_hSemaphore) CloseHandle(m_hSemaphore);
}

void CUploadTaskFrameBase::JoinTaskWindows() {
  HANDLE thread = nullptr;
  CWinThread* own = AfxGetThread();
  if (own && own->m_hThread)
    DuplicateHandle(kThisProcess, own->m_hThread, kThisProcess, &thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  std::lock_guard<std::mutex> lock(g_taskWindowsMutex);
  TaskWindows().push_back({this, m_hWnd, thread});
}

void CUploadTaskFrameBase::LeaveTaskWindows() {
  HANDLE thread = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_taskWindowsMutex);
    auto& windows = TaskWindows();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
      if (it->frame != this) continue;
      thread = it->thread;
      windows.erase(it);
      break;
    }
  }
  if (thread) CloseHandle(thread);
}

int CUploadTaskFrameBase::CountRunningTasks() {
  std::lock_guard<std::mutex> lock(g_taskWindowsMutex);
  int running = 0;
  for (const TaskWindow& task : TaskWindows()) running += task.frame->IsRunning() ? 1 : 0;
  return running;
}

void CUploadTaskFrameBase::EndEveryTask() {
  std::vector<HWND> windows;
  std::vector<HANDLE> threads;
  {
    std::lock_guard<std::mutex> lock(g_taskWindowsMutex);
    for (const TaskWindow& task : TaskWindows()) {
      windows.push_back(task.hwnd);
      HANDLE thread = nullptr;
      if (task.thread && GetThreadId(task.thread) != GetCurrentThreadId() &&
          DuplicateHandle(kThisProcess, task.thread, kThisProcess, &thread, 0, FALSE, DUPLICATE_SAME_ACCESS))
        threads.push_back(thread);
    }
  }
  // Sent without waiting: a window of this thread ends at once, another thread's when its
  // thread takes the message, in whatever loop or wait it is.
  for (HWND hwnd : windows) SendNotifyMessage(hwnd, kEndTaskWindowMessage, 0, 0);
  for (HANDLE thread : threads) {
    WaitThreadWithMessagePump(thread, INFINITE);
    CloseHandle(thread);
  }
}

LRESULT CUploadTaskFrameBase::OnEndTaskWindow(WPARAM, LPARAM) {
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  DestroyWindow();
  return 0;
}

BOOL CUploadTaskFrameBase::CreateSplitter() {
  if (!m_wndSplitter.CreateStatic(this, 2, 1)) return FALSE;
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void CUploadTaskFrameBase::LayOutPanes() {
  m_wndSplitter.SetRowInfo(0, 25, 0);
  m_wndSplitter.RecalcLayout();
}

void CUploadTaskFrameBase::PlaceWithWorker(UINT (*threadProc)(void*), UINT stackSize) {
  MoveWindow(0, 0, 800, 600);
  CenterWindow();
  m_pWorker = AfxBeginThread(threadProc, this, THREAD_PRIORITY_NORMAL, stackSize, CREATE_SUSPENDED);
  if (m_pWorker) m_pWorker->m_bAutoDelete = FALSE;
  JoinTaskWindows();
}

void CUploadTaskFrameBase::ResumeWorker() {
  if (!m_pWorker || m_bWorkerResumed) return;
  m_bWorkerResumed = TRUE;
  m_pWorker->ResumeThread();
}

int CUploadTaskFrameBase::WaitForFreeSlot() {
  // The stop ends the wait at once (it comes first when both are there), so a window closed
  // while every slot is taken waits for no worker's poll.
  HANDLE both[2] = {m_hStopEvent, m_hSemaphore};
  if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
  // A slot freed just as the stop came starts nothing more.
  if (WaitForSingleObject(m_hStopEvent, 0) != WAIT_OBJECT_0) return 1;
  ReleaseSemaphore(m_hSemaphore, 1, nullptr);
  return 0;
}

CNotifyContext* CUploadTaskFrameBase::NewRowContext(int index) {
  HANDLE cancel = nullptr;
  if (!DuplicateHandle(kThisProcess, m_hStopEvent, kThisProcess, &cancel, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = m_hWnd;
  context->m_wParam = DWORD(index);
  context->m_lParam = m_dwTaskKind;
  context->m_hCancelEvent = cancel;
  context->m_bOwnsCancelEvent = 1;
  AddRefContext(context);
  return context;
}

void CUploadTaskFrameBase::OnRowCompleted() {
  if (!ReleaseSemaphore(m_hSemaphore, 1, nullptr)) return;
  if (m_pOperate) m_pOperate->StepIt();
  if (--m_nPending <= 0) OnTaskFinished();
}

void CUploadTaskFrameBase::OnTaskFinished() {
  m_bRunning = 0;
  if (m_pOperate) m_pOperate->ShowFinished();
  CString title;
  GetWindowText(title);
  SetWindowText(title + "(任务完成)");
  if (::IsIconic(m_hWnd) || !IsWindowVisible()) ShowWindow(SW_RESTORE);
}

void CUploadTaskFrameBase::StopUpload() {
  SetEvent(m_hStopEvent);
  if (m_pOperate) m_pOperate->ShowStopped();
}

void CUploadTaskFrameBase::OnClose() {
  if (IsRunning()) {
    HWND self = m_hWnd;
    int answer = MessageBox("是否停止上传操作？", "操作提示", MB_ICONQUESTION | MB_YESNO);
    // The program's exit may have ended the window, and with it this object, meanwhile.
    if (!::IsWindow(self) || answer == IDNO) return;
  }
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  CFrameWnd::OnClose();
}

void CUploadTaskFrameBase::EndTask() {
  PostQuitMessage(0);
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  if (m_pWorker) {
    ResumeWorker();
    WaitThreadWithMessagePump(m_pWorker->m_hThread, INFINITE);
    delete m_pWorker;
    m_pWorker = nullptr;
  }
  LeaveTaskWindows();
  DestroyOwnedWindow(m_pOperate);
  if (m_hStopEvent) {
    CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
  }
}

BOOL CreateTaskWindow(CFrameWnd* frame, const char* title, CWnd* owner) {
  CString caption = "【" + GetPublishingHost().SellerNick() + "】" + (title ? title : "");
  if (!frame->Create(nullptr, caption, WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, owner)) return FALSE;
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOW);
  return TRUE;
}
