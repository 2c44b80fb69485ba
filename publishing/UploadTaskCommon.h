#pragma once
// What every task window (the report view and the log view) does alike: the counting
// semaphore of [system] tasknum slots that bounds the rows in flight, the wait for a free slot
// that gives way to the task's stop event, the notify context of one row, the finished title,
// the question before a running task closes and the worker's end with the window.

#include "platform/base/WinTypes.h"

class CNotifyContext;
class CWinThread;
class CWnd;

// A semaphore of [system] tasknum slots of "tbsystem.ini" (default 16, at least 1), read now,
// so a changed setting takes effect with the next task.
HANDLE CreateTaskSemaphore();

// 1 as soon as a slot is taken; 0 once the stop event is set (looked at every second).
int WaitForTaskSlot(HANDLE stopEvent, HANDLE semaphore);

// A context for the row at index: the window as its second window, the index as wParam, the
// task kind as lParam, its own duplicate of the stop event as cancel event (so a transfer
// still in flight when the window goes keeps a valid event), and the first reference taken.
// NULL when the duplicate cannot be made.
CNotifyContext* NewTaskRowContext(HWND window, int index, DWORD taskKind, HANDLE stopEvent);

// The window 800 x 600, centred, and its worker (given the parameter) made suspended at
// normal priority with the stack reservation (0: the default). The window keeps the worker's object until its end.
CWinThread* PlaceTaskWindowWithWorker(CWnd& window, UINT (*threadProc)(void*), void* param, UINT stackSize);
// The worker started, once.
void ResumeTaskWorker(CWinThread* worker, BOOL& resumed);

// The window's title gets "(任务完成)"; a hidden or minimized window comes back.
void ShowTaskWindowFinished(CWnd& window);

// Closing a running task asks "是否停止上传操作？" (caption "操作提示", Yes/No): FALSE when the
// seller keeps it. Otherwise the stop event is set and TRUE returned.
BOOL ConfirmTaskWindowClose(CWnd& window, BOOL running, HANDLE stopEvent);

// At the window's end: the stop event set, a worker that never ran resumed (it sees the event
// at its first slot), the worker waited for while this thread still answers what the worker
// and the rows' callbacks send (so none of them waits on a window that waits on them), and
// the worker's object deleted.
void EndTaskWorker(CWinThread*& worker, BOOL& resumed, HANDLE stopEvent);

// An owned child window destroyed and deleted; the pointer becomes NULL.
template <class Window>
void DestroyOwnedWindow(Window*& window) {
  if (!window) return;
  if (window->m_hWnd) window->DestroyWindow();
  delete window;
  window = nullptr;
}
