// The message queue of one thread (internal to platform/user).
//
// One mutex guards everything in the queue and one condition variable wakes its owner, the
// only thread that ever waits on it: for input in GetMessage, for a reply in SendMessage.
// MsgWaitForMultipleObjects cannot wait on a condition variable together with kernel objects,
// so while it waits the queue also sets an auto-reset kernel event on every arrival.
//
// Lock order: a queue's mutex may be held while the window table's mutex is taken, never the
// other way round, and never two queue mutexes at once. No user code runs under either.
#pragma once

// <chrono> itself cannot be compiled with the GBK execution character set; the clock types
// come with <condition_variable>.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/user/MessageQueueHook.h"
#include "platform/user/WinUser.h"

class CThreadQueue;

using QueueClock = std::chrono::steady_clock;

// A message sent to a window of another thread, shared by sender and receiver.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The waiting sender; NULL when nobody waits (SendNotifyMessage).
  std::shared_ptr<CThreadQueue> sender;
  LRESULT result = 0;  // written before done is set
  bool done = false;   // guarded by the sender's mutex
  bool replied = false;  // receiver thread only
};

class CThreadQueue : public std::enable_shared_from_this<CThreadQueue> {
 public:
  explicit CThreadQueue(DWORD threadId) : m_threadId(threadId) {}
  ~CThreadQueue();
  CThreadQueue(const CThreadQueue&) = delete;
  CThreadQueue& operator=(const CThreadQueue&) = delete;

  DWORD ThreadId() const { return m_threadId; }

  // The calling thread's queue, made and registered on first use.
  static CThreadQueue& Current();
  static std::shared_ptr<CThreadQueue> CurrentShared();
  // The queue of a live thread, or NULL when the thread has none.
  static std::shared_ptr<CThreadQueue> Find(DWORD threadId);

  // ---- any thread ----
  // false when the thread has ended or the window (when one is named) is gone.
  bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool EnqueueSent(std::shared_ptr<SentMessage> sent);
  // Called on the sender's queue by the receiver: hands the result over and wakes the sender.
  void Complete(SentMessage& sent, LRESULT result);

  // ---- owner thread only ----
  void PostQuit(int exitCode);
  bool Peek(MSG* msg, HWND filter, UINT first, UINT last, UINT flags);
  BOOL Get(MSG* msg, HWND filter, UINT first, UINT last);
  // Waits until `sent` is done, handling messages sent to this thread meanwhile unless
  // handleSent is false. false on time-out.
  bool WaitForReply(SentMessage& sent, DWORD milliseconds, bool handleSent);
  DWORD MsgWait(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                DWORD flags);
  DWORD Status(UINT flags);

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Whether (hwnd, id) is a live timer of this queue with this procedure.
  bool HasTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
  // A window went away: its timers and posted messages go with it, and senders still waiting
  // for it get 0.
  void ForgetWindow(HWND hwnd);

  void SetWakeProc(QUEUEWAKEPROC proc, void* context);
  void SetWaitProc(QUEUEWAITPROC proc, void* context);
  BOOL Drain(const std::function<bool(MSG&)>& filter, int* exitCode, DWORD* nextTimerMs);

  // The owning thread ends: later posts fail, and waiting senders get 0.
  void Shutdown();

 private:
  struct Posted {
    MSG msg;
    UINT qs;
  };
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    QueueClock::time_point due;
    bool announced;  // its falling due has been counted as new input
  };
  // What to do once the mutex is released after something arrived.
  struct Wake {
    bool notify = false;
    HANDLE event = nullptr;
    QUEUEWAKEPROC proc = nullptr;
    void* context = nullptr;
  };

  void ArrivedLocked(UINT qs, Wake* wake);
  void Fire(const Wake& wake);
  bool WaitForReplyOutside(SentMessage& sent, QueueClock::time_point deadline, bool handleSent);
  // Delivers every sent message; returns with the lock held again.
  // Delivers the sent messages; with pendingOnly, only those already waiting on entry, so
  // senders that send again at once cannot keep the posted messages from their turn.
  void DeliverSentLocked(std::unique_lock<std::mutex>& lock, bool pendingOnly = false);
  bool TakeLocked(std::unique_lock<std::mutex>& lock, MSG* msg, HWND filter, UINT first,
                  UINT last, UINT flags);
  bool TakeTimerLocked(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
  // Marks due timers as announced; true when one fell due since it was last announced.
  bool AnnounceDueTimersLocked();
  UINT WakeBitsLocked();
  // The earliest timer due time, or max() when none.
  QueueClock::time_point NextDueLocked() const;
  bool HasInputLocked();
  // Whether hwnd (NULL: no window) is still a live window.
  bool WindowAliveLocked(HWND hwnd) const;

  const DWORD m_threadId;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<std::shared_ptr<SentMessage>> m_sent;
  std::deque<Posted> m_posted;
  std::vector<Timer> m_timers;
  bool m_quit = false;
  int m_quitCode = 0;
  UINT m_changeBits = 0;  // kinds of input that arrived since the owner last looked
  bool m_waiting = false;  // the owner sleeps on m_cv
  bool m_msgWaiting = false;  // the owner sleeps in MsgWait on m_inputEvent
  HANDLE m_inputEvent = nullptr;
  QUEUEWAKEPROC m_wakeProc = nullptr;
  void* m_wakeContext = nullptr;
  bool m_wakePending = false;
  // Owner thread only (set and used there).
  QUEUEWAITPROC m_waitProc = nullptr;
  void* m_waitContext = nullptr;
  bool m_dead = false;
};

// Runs a message that another thread sent to a window of the calling thread and answers the
// sender (with 0, running nothing, when the window is gone).
void DeliverSentMessage(SentMessage& sent);

// Milliseconds of the message clock (time stamps of MSG and timer procedures).
DWORD MessageTickCount();

// Whether a message for msgHwnd passes the window filter of PeekMessage / GetMessage.
bool WindowFilterMatches(HWND filter, HWND msgHwnd);
