// Sending, posting and receiving window messages; timers; the outside-loop hook.
#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/user/MessageQueueHook.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/WindowTable.h"

namespace {

// The message sent from another thread that the calling thread is handling now (innermost).
thread_local SentMessage* t_inSend = nullptr;

void Answer(SentMessage& sent, LRESULT result) {
  if (sent.replied) return;
  sent.replied = true;
  if (sent.sender) sent.sender->Complete(sent, result);
}

std::shared_ptr<WindowRecord> LookupWindow(HWND hwnd) {
  return CWindowTable::Instance().LookupOrFail(hwnd);
}

bool IsThreadFilter(HWND filter) {
  return filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
}

// Hands a message to another thread's window and, unless wait is false, waits for its answer.
// false when the owner has ended or the wait timed out.
bool SendToOtherThread(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam,
                       bool wait, DWORD timeout, bool handleSent, LRESULT* result) {
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = record.hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  std::shared_ptr<CThreadQueue> self;
  if (wait) {
    self = CThreadQueue::CurrentShared();
    sent->sender = self;
  }
  if (!record.queue->EnqueueSent(sent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!wait) return true;
  if (!self->WaitForReply(*sent, timeout, handleSent)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  *result = sent->result;
  return true;
}

}  // namespace

void DeliverSentMessage(SentMessage& sent) {
  SentMessage* outer = t_inSend;
  t_inSend = &sent;
  LRESULT result = 0;
  try {
    // A window destroyed after the message was queued runs nothing; its sender gets 0.
    if (auto record = CWindowTable::Instance().Lookup(sent.hwnd))
      result = CallWindowRecord(*record, sent.message, sent.wParam, sent.lParam);
  } catch (...) {
    t_inSend = outer;
    Answer(sent, 0);  // never leave the sender waiting
    throw;
  }
  t_inSend = outer;
  Answer(sent, result);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto record = LookupWindow(hwnd);
  if (!record) return 0;
  if (record->threadId == GetCurrentThreadId())
    return CallWindowRecord(*record, message, wParam, lParam);
  LRESULT result = 0;
  SendToOtherThread(*record, message, wParam, lParam, true, INFINITE, true, &result);
  return result;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeout, PDWORD_PTR resultOut) {
  auto record = LookupWindow(hwnd);
  if (!record) return 0;
  LRESULT result = 0;
  if (record->threadId == GetCurrentThreadId()) {
    result = CallWindowRecord(*record, message, wParam, lParam);
  } else if (!SendToOtherThread(*record, message, wParam, lParam, true, timeout,
                                (flags & SMTO_BLOCK) == 0, &result)) {
    return 0;
  }
  if (resultOut) *resultOut = static_cast<DWORD_PTR>(result);
  return TRUE;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto record = LookupWindow(hwnd);
  if (!record) return FALSE;
  if (record->threadId == GetCurrentThreadId()) {
    CallWindowRecord(*record, message, wParam, lParam);
    return TRUE;
  }
  return SendToOtherThread(*record, message, wParam, lParam, false, 0, false, nullptr);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return CThreadQueue::Current().Post(nullptr, message, wParam, lParam);
  auto record = LookupWindow(hwnd);
  if (!record) return FALSE;
  if (!record->queue->Post(hwnd, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = CThreadQueue::Find(threadId);
  if (!queue || !queue->Post(nullptr, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) { CThreadQueue::Current().PostQuit(exitCode); }

BOOL InSendMessage() { return t_inSend ? TRUE : FALSE; }

DWORD InSendMessageEx(LPVOID) {
  if (!t_inSend) return ISMEX_NOSEND;
  DWORD kind = t_inSend->sender ? ISMEX_SEND : ISMEX_NOTIFY;
  return kind | (t_inSend->replied ? ISMEX_REPLIED : 0);
}

BOOL ReplyMessage(LRESULT result) {
  if (!t_inSend || t_inSend->replied) return FALSE;
  Answer(*t_inSend, result);
  return TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwnd && !IsThreadFilter(hwnd) && !LookupWindow(hwnd)) return FALSE;
  return CThreadQueue::Current().Peek(msg, hwnd, first, last, flags) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && !IsThreadFilter(hwnd) && !LookupWindow(hwnd)) return -1;
  return CThreadQueue::Current().Get(msg, hwnd, first, last);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only the procedure of a live timer of this thread is called, never an arbitrary address.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!CThreadQueue::Current().HasTimerProc(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto record = LookupWindow(msg->hwnd);
  if (!record) return 0;
  if (record->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CallWindowRecord(*record, msg->message, msg->wParam, msg->lParam);
}

DWORD GetQueueStatus(UINT flags) { return CThreadQueue::Current().Status(flags); }

BOOL WaitMessage() {
  return CThreadQueue::Current().MsgWait(0, nullptr, INFINITE, QS_ALLINPUT, 0) != WAIT_FAILED;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask) {
  return CThreadQueue::Current().MsgWait(count, handles, milliseconds, wakeMask,
                                         waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags) {
  return CThreadQueue::Current().MsgWait(count, handles, milliseconds, wakeMask, flags);
}

namespace {

// The queue that keeps the timers of hwnd (the caller's own for NULL); NULL with the last
// error set when the window is invalid or belongs to another thread.
std::shared_ptr<CThreadQueue> TimerQueueFor(HWND hwnd) {
  if (!hwnd) return CThreadQueue::CurrentShared();
  auto record = LookupWindow(hwnd);
  if (!record) return nullptr;
  if (record->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record->queue;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto queue = TimerQueueFor(hwnd);
  if (!queue) return 0;
  UINT_PTR result = queue->SetTimer(hwnd, id, elapse, proc);
  return result ? result : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto queue = TimerQueueFor(hwnd);
  if (!queue) return FALSE;
  if (!queue->KillTimer(hwnd, id)) {
    SetLastError(ERROR_TIMER_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

void SetMessageQueueWakeProc(QUEUEWAKEPROC proc, void* context) {
  CThreadQueue::Current().SetWakeProc(proc, context);
}

void SetMessageQueueWaitProc(QUEUEWAITPROC proc, void* context) {
  CThreadQueue::Current().SetWaitProc(proc, context);
}

BOOL DrainMessageQueue(const std::function<bool(MSG&)>& filter, int* exitCode,
                       DWORD* nextTimerMs) {
  return CThreadQueue::Current().Drain(filter, exitCode, nextTimerMs);
}
