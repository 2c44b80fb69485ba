// The queue of one thread: PeekMessage/GetMessage filters, WM_QUIT, timers,
// MsgWaitForMultipleObjects and the outside-loop hook.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/SystemTime.h"
#include "platform/user/MessageQueueHook.h"
#include "platform/user/tests/UserTestSupport.h"

namespace message_queue_test {

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

void EmptyQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(MessageQueue, PeekFiltersByWindowAndRangeAndKeepsPostingOrder) {
  Watchdog dog;
  Handler handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND parent = MakeWindow(&handler);
  HWND child = MakeWindow(&handler, parent, WS_CHILD, 7);
  HWND other = MakeWindow(&handler);
  PostMessageA(other, WM_USER + 1, 1, 0);
  PostMessageA(child, WM_USER + 2, 2, 0);
  PostMessageA(nullptr, WM_USER + 3, 3, 0);  // a thread message
  PostMessageA(parent, WM_USER + 4, 4, 0);

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, parent, 0, 0, PM_NOREMOVE));  // the window and its children
  EXPECT_EQ(msg.hwnd, child);
  ASSERT_TRUE(PeekMessageA(&msg, parent, WM_USER + 4, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  ASSERT_TRUE(PeekMessageA(&msg, kThreadMessagesOnly, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 3u);
  std::vector<WPARAM> rest;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.wParam);
  EXPECT_EQ(rest, (std::vector<WPARAM>{1, 2}));
  for (HWND h : {other, parent}) DestroyWindow(h);
}

TEST(MessageQueue, QuitComesAfterPostedMessagesAndPassesEveryFilter) {
  Watchdog dog;
  EmptyQueue();
  PostMessageA(nullptr, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // filter skips WM_USER
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER), 0);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, PostThreadMessageNeedsAThreadWithAQueue) {
  Watchdog dog;
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0u, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));

  EmptyQueue();
  std::thread([me = GetCurrentThreadId()] { PostThreadMessageA(me, WM_USER + 5, 1, 2); }).join();
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 5));
  EXPECT_EQ(msg.lParam, 2);
}

TEST(MessageQueue, GetMessageWithInvalidWindowFails) {
  Watchdog dog;
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x4444), 0, 0), -1);
}

TEST(Timers, FireOnlyOnTheOwningThread) {
  Watchdog dog;
  std::atomic<int> ticks{0};
  std::atomic<DWORD> tickThread{0};
  WindowThread owner([&](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg == WM_USER) return static_cast<LRESULT>(SetTimer(hwnd, 1, 10, nullptr));
    if (msg == WM_USER + 1) return KillTimer(hwnd, 1);
    if (msg != WM_TIMER || wp != 1) return -2;
    tickThread = GetCurrentThreadId();
    ++ticks;
    return 0;
  });
  // Only the owner sets and kills the timers of its windows.
  EXPECT_EQ(SetTimer(owner.hwnd(), 2, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_NE(SendMessageA(owner.hwnd(), WM_USER, 0, 0), 0);
  EXPECT_FALSE(KillTimer(owner.hwnd(), 1));

  MSG msg;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  while (ticks < 3 && std::chrono::steady_clock::now() < deadline) {
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));  // never here
    SleepMs(5);
  }
  EXPECT_GE(ticks.load(), 3);
  EXPECT_EQ(tickThread.load(), owner.threadId());
  EXPECT_TRUE(SendMessageA(owner.hwnd(), WM_USER + 1, 0, 0));
}

TEST(Timers, ManyElapsedPeriodsYieldOneTimerMessage) {
  Watchdog dog;
  EmptyQueue();
  Handler handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND hwnd = MakeWindow(&handler);
  constexpr auto kPeriod = std::chrono::milliseconds(50);
  ASSERT_NE(SetTimer(hwnd, 5, kPeriod.count(), nullptr), 0u);
  SleepMs(6 * kPeriod.count());
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  auto beforeTaking = std::chrono::steady_clock::now();
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 5u);
  // The timer starts a new period when its message is taken: a second WM_TIMER may only come
  // once that period is over (a descheduled test thread can get there), never from the
  // periods that went by before.
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    EXPECT_GE(std::chrono::steady_clock::now() - beforeTaking, kPeriod);
  }
  // A destroyed window takes its timers with it.
  DestroyWindow(hwnd);
  SleepMs(QuietMs(30));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A period of a week falls due a week ahead, and one beyond the timer maximum at the maximum:
// the due time does not wrap, and nothing is due now.
TEST(Timers, LongPeriodsFallDueThatFarAhead) {
  Watchdog dog;
  EmptyQueue();
  Handler handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND hwnd = MakeWindow(&handler);
  const struct {
    UINT asked;
    DWORD due;
  } cases[] = {{7u * 24 * 3600 * 1000, 7u * 24 * 3600 * 1000}, {0xFFFFFFF0u, USER_TIMER_MAXIMUM}};
  for (const auto& c : cases) {
    DWORD before = GetTickCount();
    ASSERT_NE(SetTimer(hwnd, 9, c.asked, nullptr), 0u);
    DWORD next = 0;
    ASSERT_TRUE(DrainMessageQueue([](MSG&) { return false; }, nullptr, &next));
    // What a slow machine spent between the two calls is not the timer's error.
    DWORD spent = GetTickCount() - before;
    EXPECT_LE(next, c.due);
    EXPECT_GT(next + spent, c.due - 1000);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  }
  DestroyWindow(hwnd);
}

namespace {
std::vector<UINT_PTR> g_timerProcCalls;
void RecordTimer(HWND, UINT, UINT_PTR id, DWORD) { g_timerProcCalls.push_back(id); }
}  // namespace

TEST(Timers, ThreadTimerCallsItsProcedureOnlyForALiveTimer) {
  Watchdog dog;
  EmptyQueue();
  g_timerProcCalls.clear();
  UINT_PTR id = SetTimer(nullptr, 0, 10, RecordTimer);
  ASSERT_NE(id, 0u);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);  // waits for the timer
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, nullptr);
  DispatchMessageA(&msg);
  EXPECT_EQ(g_timerProcCalls, std::vector<UINT_PTR>{id});

  // A WM_TIMER naming a procedure that is not a live timer's calls nothing.
  MSG forged{nullptr, WM_TIMER, id + 1, reinterpret_cast<LPARAM>(&RecordTimer), 0, {0, 0}};
  DispatchMessageA(&forged);
  EXPECT_TRUE(KillTimer(nullptr, id));
  DispatchMessageA(&msg);
  EXPECT_EQ(g_timerProcCalls.size(), 1u);
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST(MsgWait, ObjectsComeBeforeInputAndTimeOutsAreReported) {
  Watchdog dog;
  EmptyQueue();
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, QuietMs(20), QS_ALLINPUT), WAIT_TIMEOUT);
  SetEvent(event);
  PostMessageA(nullptr, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  ResetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
  CloseHandle(event);
  EmptyQueue();
}

TEST(MsgWait, WakesOnlyForInputThatArrivedSinceTheQueueWasLastLookedAt) {
  Watchdog dog;
  EmptyQueue();
  PostMessageA(nullptr, WM_USER, 0, 0);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
  // The message is there, but it is old news.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, QuietMs(30), QS_ALLINPUT), WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, kEventWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
            WAIT_OBJECT_0);

  // New input from another thread ends the wait.
  std::thread poster([me = GetCurrentThreadId()] {
    SleepMs(20);
    PostThreadMessageA(me, WM_USER + 1, 0, 0);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kEventWaitMs, QS_ALLINPUT), WAIT_OBJECT_0);
  poster.join();
  EmptyQueue();
}

TEST(MessageQueue, QueueStatusGivesPresentKindsHighAndNewKindsLow) {
  Watchdog dog;
  EmptyQueue();
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  PostMessageA(nullptr, WM_USER, 0, 0);
  DWORD status = GetQueueStatus(QS_POSTMESSAGE | QS_TIMER);
  EXPECT_EQ(HIWORD(status), QS_POSTMESSAGE);
  EXPECT_EQ(LOWORD(status), QS_POSTMESSAGE);
  status = GetQueueStatus(QS_POSTMESSAGE);  // still there, no longer new
  EXPECT_EQ(HIWORD(status), QS_POSTMESSAGE);
  EXPECT_EQ(LOWORD(status), 0u);
  EmptyQueue();
}

TEST(MsgWait, WakeMaskSelectsTheKindsOfInput) {
  Watchdog dog;
  EmptyQueue();
  Handler handler = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_USER ? 4 : -2; };
  HWND hwnd = MakeWindow(&handler);
  std::atomic<LRESULT> answer{0};
  std::thread other([&, me = GetCurrentThreadId()] {
    PostThreadMessageA(me, WM_USER + 1, 0, 0);  // not of the asked kind
    SleepMs(30);
    answer = SendMessageA(hwnd, WM_USER, 0, 0);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kEventWaitMs, QS_SENDMESSAGE), WAIT_OBJECT_0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // delivers the sent one first
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  other.join();
  EXPECT_EQ(answer.load(), 4);

  ASSERT_NE(SetTimer(hwnd, 1, 20, nullptr), 0u);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, kEventWaitMs, QS_TIMER), WAIT_OBJECT_0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  DestroyWindow(hwnd);
}

namespace {

struct WakeCounter {
  std::atomic<int> calls{0};
  static void Wake(void* self) { ++static_cast<WakeCounter*>(self)->calls; }
};

}  // namespace

TEST(OutsideLoop, WakesOnceAndDrainsWhatIsDue) {
  Watchdog dog;
  std::vector<WPARAM> seen;
  Handler handler = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != WM_USER) return -2;
    seen.push_back(wp);
    if (wp == 99) PostMessageA(hwnd, WM_USER, 99, 0);  // keeps posting to itself
    return 0;
  };
  std::thread loop([&] {
    WakeCounter wake;
    SetMessageQueueWakeProc(&WakeCounter::Wake, &wake);
    HWND hwnd = MakeWindow(&handler);
    std::thread([hwnd] {
      for (WPARAM i = 1; i <= 3; ++i) PostMessageA(hwnd, WM_USER, i, 0);
    }).join();
    EXPECT_EQ(wake.calls.load(), 1);  // three arrivals, one wake-up until the next drain

    int filtered = 0;
    auto filter = [&](MSG& msg) { return msg.wParam == 2 && ++filtered; };
    EXPECT_TRUE(DrainMessageQueue(filter, nullptr, nullptr));
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 3}));
    EXPECT_EQ(filtered, 1);

    // A window that keeps posting to itself does not hold the drain; the rest is announced.
    PostMessageA(hwnd, WM_USER, 99, 0);
    EXPECT_EQ(wake.calls.load(), 2);
    EXPECT_TRUE(DrainMessageQueue(nullptr, nullptr, nullptr));
    EXPECT_EQ(wake.calls.load(), 3);

    SetTimer(hwnd, 1, 500, nullptr);
    DWORD next = 0;
    KillTimer(hwnd, 1);
    DestroyWindow(hwnd);
    SetTimer(nullptr, 0, 500, nullptr);
    EXPECT_TRUE(DrainMessageQueue(nullptr, nullptr, &next));
    EXPECT_GT(next, 0u);
    EXPECT_LE(next, 500u);

    PostQuitMessage(6);
    int exitCode = 0;
    EXPECT_FALSE(DrainMessageQueue(nullptr, &exitCode, nullptr));
    EXPECT_EQ(exitCode, 6);
    SetMessageQueueWakeProc(nullptr, nullptr);
  });
  loop.join();
}

namespace {

// A stand-in for the outside loop: sleeps until the wake-up procedure rings.
struct LoopBell {
  std::mutex mutex;
  std::condition_variable cv;
  bool rung = false;
  static void Ring(void* self) {
    auto* bell = static_cast<LoopBell*>(self);
    // Notified under the lock: the loop may end and destroy the bell as soon as it sees
    // the ring, so nothing may touch the bell after the lock is released.
    std::lock_guard<std::mutex> lock(bell->mutex);
    bell->rung = true;
    bell->cv.notify_one();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return rung; });
    rung = false;
  }
};

}  // namespace

TEST(OutsideLoop, MessageSentFromAnotherThreadIsAnsweredByTheDrain) {
  Watchdog dog;
  Handler handler = [](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    return msg == WM_USER ? static_cast<LRESULT>(wp * 3) : -2;
  };
  std::promise<HWND> created;
  std::atomic<bool> done{false};
  std::thread loop([&] {
    LoopBell bell;
    SetMessageQueueWakeProc(&LoopBell::Ring, &bell);
    created.set_value(MakeWindow(&handler));
    while (!done) {
      bell.Wait();
      DrainMessageQueue(nullptr, nullptr, nullptr);
    }
    SetMessageQueueWakeProc(nullptr, nullptr);
  });
  HWND hwnd = created.get_future().get();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 0), 15);
  done = true;
  PostMessageA(hwnd, WM_NULL, 0, 0);  // one more ring so the loop sees it is done
  loop.join();
}

}  // namespace message_queue_test
