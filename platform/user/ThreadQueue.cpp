#include "platform/user/ThreadQueue.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/kernel/Kernel.h"
#include "platform/user/WindowTable.h"

namespace {

struct QueueRegistry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<CThreadQueue>> queues;
};

// Never destroyed: threads may end (and unregister) while the process exits.
QueueRegistry& Registry() {
  static QueueRegistry* registry = new QueueRegistry;
  return *registry;
}

// Tears the queue down when its thread ends, as Windows does with a thread's windows.
struct QueueHolder {
  std::shared_ptr<CThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    ForgetThreadWindows(queue->ThreadId());
    queue->Shutdown();
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().queues.erase(queue->ThreadId());
  }
};

thread_local QueueHolder t_holder;

UINT QueueBitsFor(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((message > WM_MOUSEMOVE && message <= WM_MOUSELAST) ||
      (message > WM_NCMOUSEMOVE && message <= 0x00AD))
    return QS_MOUSEBUTTON;
  if (message == WM_HOTKEY) return QS_HOTKEY;
  return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

bool RangeMatches(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

UINT ClampElapse(UINT elapse) {
  if (elapse < USER_TIMER_MINIMUM) return USER_TIMER_MINIMUM;
  if (elapse > USER_TIMER_MAXIMUM) return USER_TIMER_MAXIMUM;
  return elapse;
}

// Milliseconds from now until `when`, rounded up so a wait never wakes before it is due.
DWORD MillisecondsUntil(QueueClock::time_point when) {
  if (when == QueueClock::time_point::max()) return INFINITE;
  auto left = when - QueueClock::now();
  if (left <= QueueClock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
}

}  // namespace

DWORD MessageTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      QueueClock::now().time_since_epoch());
  return static_cast<DWORD>(ms.count());
}

CThreadQueue::~CThreadQueue() {
  if (m_inputEvent) CloseHandle(m_inputEvent);
}

CThreadQueue& CThreadQueue::Current() {
  QueueHolder& holder = t_holder;
  if (!holder.queue) {
    holder.queue = std::make_shared<CThreadQueue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().queues[holder.queue->ThreadId()] = holder.queue;
  }
  return *holder.queue;
}

std::shared_ptr<CThreadQueue> CThreadQueue::CurrentShared() {
  Current();
  return t_holder.queue;
}

std::shared_ptr<CThreadQueue> CThreadQueue::Find(DWORD threadId) {
  std::lock_guard<std::mutex> lock(Registry().mutex);
  auto it = Registry().queues.find(threadId);
  return it == Registry().queues.end() ? nullptr : it->second;
}

void CThreadQueue::ArrivedLocked(UINT qs, Wake* wake) {
  m_changeBits |= qs;
  wake->notify = m_waiting;
  if (m_msgWaiting) wake->event = m_inputEvent;
  if (m_wakeProc && !m_wakePending) {
    m_wakePending = true;
    wake->proc = m_wakeProc;
    wake->context = m_wakeContext;
  }
}

// Outside the lock, so the woken owner does not run straight into a held mutex.
void CThreadQueue::Fire(const Wake& wake) {
  if (wake.notify) m_cv.notify_one();
  if (wake.event) SetEvent(wake.event);
  if (wake.proc) wake.proc(wake.context);
}

// Checked under the queue's mutex: a window retires from the table before its messages are
// purged from this queue (ForgetWindow, which takes this mutex), so a message let in here is
// either purged with the window or finds it alive. Checked only by the caller's earlier
// lookup, a message could slip in after the purge and keep its sender waiting until the
// owner happens to look at its queue again.
bool CThreadQueue::WindowAliveLocked(HWND hwnd) const {
  return !hwnd || CWindowTable::Instance().Lookup(hwnd) != nullptr;
}

bool CThreadQueue::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dead || !WindowAliveLocked(hwnd)) return false;
    UINT qs = QueueBitsFor(message);
    m_posted.push_back({MSG{hwnd, message, wParam, lParam, MessageTickCount(), POINT{0, 0}}, qs});
    ArrivedLocked(qs, &wake);
  }
  Fire(wake);
  return true;
}

bool CThreadQueue::EnqueueSent(std::shared_ptr<SentMessage> sent) {
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dead || !WindowAliveLocked(sent->hwnd)) return false;
    m_sent.push_back(std::move(sent));
    ArrivedLocked(QS_SENDMESSAGE, &wake);
  }
  Fire(wake);
  return true;
}

void CThreadQueue::Complete(SentMessage& sent, LRESULT result) {
  bool notify;
  HANDLE event = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sent.result = result;
    sent.done = true;
    notify = m_waiting;
    if (m_msgWaiting) event = m_inputEvent;
  }
  if (notify) m_cv.notify_one();
  if (event) SetEvent(event);
}

void CThreadQueue::PostQuit(int exitCode) {
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    m_quitCode = exitCode;
    ArrivedLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE, &wake);
  }
  Fire(wake);
}

void CThreadQueue::DeliverSentLocked(std::unique_lock<std::mutex>& lock, bool pendingOnly) {
  size_t left = pendingOnly ? m_sent.size() : SIZE_MAX;
  while (left-- > 0 && !m_sent.empty()) {
    std::shared_ptr<SentMessage> sent = std::move(m_sent.front());
    m_sent.pop_front();
    lock.unlock();
    DeliverSentMessage(*sent);
    lock.lock();
  }
}

// Sent messages first, then posted ones in order, then WM_QUIT, then due timers: the order in
// which Windows hands out its queue.
bool CThreadQueue::TakeLocked(std::unique_lock<std::mutex>& lock, MSG* msg, HWND filter,
                              UINT first, UINT last, UINT flags) {
  DeliverSentLocked(lock, true);
  if ((flags >> 16) == QS_SENDMESSAGE) return false;
  bool remove = (flags & PM_REMOVE) != 0;
  for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
    if (!RangeMatches(it->msg.message, first, last) || !WindowFilterMatches(filter, it->msg.hwnd))
      continue;
    *msg = it->msg;
    if (remove) m_posted.erase(it);
    return true;
  }
  if (m_quit) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, MessageTickCount(),
               POINT{0, 0}};
    if (remove) m_quit = false;
    return true;
  }
  return TakeTimerLocked(msg, filter, first, last, remove);
}

bool CThreadQueue::TakeTimerLocked(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  if (m_timers.empty() || !RangeMatches(WM_TIMER, first, last)) return false;
  auto now = QueueClock::now();
  Timer* pick = nullptr;
  for (Timer& t : m_timers) {
    if (t.due <= now && WindowFilterMatches(filter, t.hwnd) && (!pick || t.due < pick->due))
      pick = &t;
  }
  if (!pick) return false;
  *msg = MSG{pick->hwnd, WM_TIMER, pick->id, reinterpret_cast<LPARAM>(pick->proc),
             MessageTickCount(), POINT{0, 0}};
  if (remove) {
    // However many periods went by, the timer yields this one message and starts again.
    pick->due = now + std::chrono::milliseconds(pick->elapse);
    pick->announced = false;
  }
  return true;
}

bool CThreadQueue::AnnounceDueTimersLocked() {
  bool any = false;
  auto now = QueueClock::now();
  for (Timer& t : m_timers) {
    if (t.due <= now && !t.announced) {
      t.announced = true;
      any = true;
    }
  }
  if (any) m_changeBits |= QS_TIMER;
  return any;
}

UINT CThreadQueue::WakeBitsLocked() {
  UINT bits = m_sent.empty() ? 0 : QS_SENDMESSAGE;
  for (const Posted& p : m_posted) bits |= p.qs;
  if (m_quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  auto now = QueueClock::now();
  for (const Timer& t : m_timers) {
    if (t.due <= now) bits |= QS_TIMER;
  }
  return bits;
}

QueueClock::time_point CThreadQueue::NextDueLocked() const {
  auto next = QueueClock::time_point::max();
  for (const Timer& t : m_timers) next = std::min(next, t.due);
  return next;
}

bool CThreadQueue::HasInputLocked() {
  return !m_sent.empty() || !m_posted.empty() || m_quit || (WakeBitsLocked() & QS_TIMER);
}

bool CThreadQueue::Peek(MSG* msg, HWND filter, UINT first, UINT last, UINT flags) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changeBits = 0;
  return TakeLocked(lock, msg, filter, first, last, flags);
}

BOOL CThreadQueue::Get(MSG* msg, HWND filter, UINT first, UINT last) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changeBits = 0;
    if (TakeLocked(lock, msg, filter, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
    // Messages sent while the earlier ones were delivered are handled before any sleep.
    if (!m_sent.empty()) continue;
    // Timers that the filter passes are not due yet (TakeLocked would have taken one), so
    // the earliest of them bounds the sleep; others cannot end it.
    auto due = QueueClock::time_point::max();
    if (RangeMatches(WM_TIMER, first, last)) {
      for (const Timer& t : m_timers) {
        if (WindowFilterMatches(filter, t.hwnd)) due = std::min(due, t.due);
      }
    }
    m_waiting = true;
    if (due == QueueClock::time_point::max())
      m_cv.wait(lock);
    else
      m_cv.wait_until(lock, due);
    m_waiting = false;
  }
}

bool CThreadQueue::WaitForReply(SentMessage& sent, DWORD milliseconds, bool handleSent) {
  auto deadline = milliseconds == INFINITE
                      ? QueueClock::time_point::max()
                      : QueueClock::now() + std::chrono::milliseconds(milliseconds);
  if (m_waitProc) return WaitForReplyOutside(sent, deadline, handleSent);
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!sent.done) {
    if (handleSent && !m_sent.empty()) {
      DeliverSentLocked(lock);
      continue;
    }
    m_waiting = true;
    if (deadline == QueueClock::time_point::max()) {
      m_cv.wait(lock);
    } else if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && !sent.done) {
      m_waiting = false;
      return false;
    }
    m_waiting = false;
  }
  return true;
}

// The wait for a reply of a thread whose outside loop keeps running meanwhile (the GUI thread:
// the person can still use a dialog that the receiver shows before it answers). The wait
// procedure runs the outside loop's events, never this queue's posted messages.
bool CThreadQueue::WaitForReplyOutside(SentMessage& sent, QueueClock::time_point deadline,
                                       bool handleSent) {
  for (;;) {
    HANDLE event;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (sent.done) return true;
      if (handleSent && !m_sent.empty()) {
        DeliverSentLocked(lock);
        continue;
      }
      if (QueueClock::now() >= deadline) return false;
      if (!m_inputEvent) {
        m_inputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        if (!m_inputEvent) return false;
      }
      m_msgWaiting = true;
      event = m_inputEvent;
    }
    m_waitProc(m_waitContext, 1, &event, MillisecondsUntil(deadline));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_msgWaiting = false;
  }
}

DWORD CThreadQueue::MsgWait(DWORD count, const HANDLE* handles, DWORD milliseconds,
                            DWORD wakeMask, DWORD flags) {
  if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  if (flags & MWMO_WAITALL) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  HANDLE all[MAXIMUM_WAIT_OBJECTS];
  std::copy(handles, handles + count, all);
  auto deadline = milliseconds == INFINITE
                      ? QueueClock::time_point::max()
                      : QueueClock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto wakeAt = deadline;
    bool inputReady;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      AnnounceDueTimersLocked();
      UINT bits = (flags & MWMO_INPUTAVAILABLE) ? WakeBitsLocked() : m_changeBits;
      inputReady = (bits & wakeMask) != 0;
      if (!inputReady) {
        if (!m_inputEvent) {
          m_inputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
          if (!m_inputEvent) return WAIT_FAILED;
        }
        m_msgWaiting = true;
        if (wakeMask & QS_TIMER) {
          for (const Timer& t : m_timers) {
            if (!t.announced) wakeAt = std::min(wakeAt, t.due);
          }
        }
      }
    }
    if (inputReady) {
      // As on Windows the objects come first: a signalled one wins over waiting input.
      DWORD polled = count ? WaitForMultipleObjects(count, all, FALSE, 0) : WAIT_TIMEOUT;
      return polled == WAIT_TIMEOUT ? WAIT_OBJECT_0 + count : polled;
    }
    all[count] = m_inputEvent;
    DWORD result = m_waitProc
                       ? m_waitProc(m_waitContext, count + 1, all, MillisecondsUntil(wakeAt))
                       : WaitForMultipleObjects(count + 1, all, FALSE, MillisecondsUntil(wakeAt));
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_msgWaiting = false;
    }
    if (result == WAIT_OBJECT_0 + count) continue;  // input arrived: is it of the asked kinds?
    if (result == WAIT_TIMEOUT) {
      if (QueueClock::now() >= deadline) return WAIT_TIMEOUT;
      continue;  // a timer fell due
    }
    return result;
  }
}

DWORD CThreadQueue::Status(UINT flags) {
  std::lock_guard<std::mutex> lock(m_mutex);
  AnnounceDueTimersLocked();
  UINT present = WakeBitsLocked() & flags;
  DWORD result = MAKELONG(m_changeBits & present, present);
  m_changeBits &= ~flags;
  return result;
}

UINT_PTR CThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  static std::atomic<UINT_PTR> nextThreadTimerId{0x7F00};
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (!hwnd && (id == 0 || it == m_timers.end())) {
      id = ++nextThreadTimerId;
      it = m_timers.end();
    }
    auto due = QueueClock::now() + std::chrono::milliseconds(ClampElapse(elapse));
    if (it == m_timers.end())
      m_timers.push_back({hwnd, id, ClampElapse(elapse), proc, due, false});
    else
      *it = Timer{hwnd, id, ClampElapse(elapse), proc, due, false};
    ArrivedLocked(0, &wake);  // an outside loop re-reads when the next timer is due
  }
  Fire(wake);
  return id;
}

bool CThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_timers.begin(), m_timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

bool CThreadQueue::HasTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && t.proc == proc;
  });
}

void CThreadQueue::ForgetWindow(HWND hwnd) {
  std::vector<std::shared_ptr<SentMessage>> orphans;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(m_posted, [&](const Posted& p) { return p.msg.hwnd == hwnd; });
    std::erase_if(m_sent, [&](std::shared_ptr<SentMessage>& s) {
      if (s->hwnd != hwnd) return false;
      orphans.push_back(std::move(s));
      return true;
    });
  }
  // Their senders get 0 now rather than when this thread next looks at its queue, so a
  // thread that destroys a window and then waits without pumping holds nobody up.
  for (auto& s : orphans) {
    s->replied = true;
    if (s->sender) s->sender->Complete(*s, 0);
  }
}

void CThreadQueue::SetWakeProc(QUEUEWAKEPROC proc, void* context) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_wakeProc = proc;
  m_wakeContext = context;
  m_wakePending = false;
}

void CThreadQueue::SetWaitProc(QUEUEWAITPROC proc, void* context) {
  m_waitProc = proc;
  m_waitContext = context;
}

BOOL CThreadQueue::Drain(const std::function<bool(MSG&)>& filter, int* exitCode,
                         DWORD* nextTimerMs) {
  size_t budget;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakePending = false;
    budget = m_posted.size() + m_timers.size() + 1;
  }
  BOOL result = TRUE;
  MSG msg;
  while (budget-- > 0 && Peek(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      result = FALSE;
      break;
    }
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (result && HasInputLocked()) ArrivedLocked(0, &wake);  // the rest comes next round
    if (nextTimerMs) *nextTimerMs = MillisecondsUntil(NextDueLocked());
  }
  Fire(wake);
  return result;
}

void CThreadQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> sent;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dead = true;
    sent.swap(m_sent);
    m_posted.clear();
    m_timers.clear();
    m_wakeProc = nullptr;
  }
  for (auto& s : sent) {
    if (s->sender) s->sender->Complete(*s, 0);
  }
}
