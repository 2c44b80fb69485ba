#include "publishing/UploadTaskCommon.h"

#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "platform/base/Profile.h"
#include "platform/kernel/HandleDuplicate.h"
#include "foundation/WorkThread.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Window.h"

namespace {

const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

}  // namespace

HANDLE CreateTaskSemaphore() {
  CString ini = GetModuleDir() + "tbsystem.ini";
  LONG slots = LONG(int(GetPrivateProfileInt("system", "tasknum", 16, ini)));
  if (slots < 1) slots = 1;  // a semaphore without slots would stall every task
  return CreateSemaphore(nullptr, slots, slots, nullptr);
}

int WaitForTaskSlot(HANDLE stopEvent, HANDLE semaphore) {
  while (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) {
    if (WaitForSingleObject(semaphore, 1000) != WAIT_OBJECT_0) continue;
    // A slot freed during the wait after a stop starts nothing more.
    if (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) return 1;
    ReleaseSemaphore(semaphore, 1, nullptr);
    break;
  }
  return 0;
}

CNotifyContext* NewTaskRowContext(HWND window, int index, DWORD taskKind, HANDLE stopEvent) {
  HANDLE cancel = nullptr;
  if (!DuplicateHandle(kThisProcess, stopEvent, kThisProcess, &cancel, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = window;
  context->m_wParam = DWORD(index);
  context->m_lParam = taskKind;
  context->m_hCancelEvent = cancel;
  context->m_bOwnsCancelEvent = 1;
  AddRefContext(context);
  return context;
}

CWinThread* PlaceTaskWindowWithWorker(CWnd& window, UINT (*threadProc)(void*), void* param, UINT stackSize) {
  window.MoveWindow(0, 0, 800, 600);
  window.CenterWindow();
  CWinThread* worker = AfxBeginThread(threadProc, param, THREAD_PRIORITY_NORMAL, stackSize, CREATE_SUSPENDED);
  if (worker) worker->m_bAutoDelete = FALSE;
  return worker;
}

void ResumeTaskWorker(CWinThread* worker, BOOL& resumed) {
  if (!worker || resumed) return;
  resumed = TRUE;
  worker->ResumeThread();
}

void ShowTaskWindowFinished(CWnd& window) {
  CString title;
  window.GetWindowText(title);
  window.SetWindowText(title + "(任务完成)");
  if (::IsIconic(window.m_hWnd) || !window.IsWindowVisible()) window.ShowWindow(SW_RESTORE);
}

BOOL ConfirmTaskWindowClose(CWnd& window, BOOL running, HANDLE stopEvent) {
  if (running && window.MessageBox("是否停止上传操作？", "操作提示", MB_ICONQUESTION | MB_YESNO) == IDNO) return FALSE;
  if (stopEvent) SetEvent(stopEvent);
  return TRUE;
}

void EndTaskWorker(CWinThread*& worker, BOOL& resumed, HANDLE stopEvent) {
  if (stopEvent) SetEvent(stopEvent);
  if (!worker) return;
  ResumeTaskWorker(worker, resumed);
  WaitThreadWithMessagePump(worker->m_hThread, INFINITE);
  delete worker;
  worker = nullptr;
}
