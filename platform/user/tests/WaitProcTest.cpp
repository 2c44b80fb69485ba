// MsgWaitForMultipleObjects on a thread with an outside loop: the wait procedure runs in its
// place, the outside loop's work goes on meanwhile, and the wait still ends for the right
// reason (an object, queue input, a timer, the time-out).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/SystemTime.h"
#include "platform/kernel/Thread.h"
#include "platform/user/MessageQueueHook.h"
#include "platform/user/tests/UserTestSupport.h"

namespace wait_proc_test {

namespace {

// An outside loop that does one piece of its own work per slice and looks at the objects
// between slices; it gives up after a few slices (or, when told, at once) so the wait has to
// call it again.
struct SlicedLoop {
  std::atomic<int> slices{0};
  std::atomic<int> calls{0};
  bool giveUpAtOnce = false;  // the first call returns before waiting at all
  static DWORD Wait(void* context, DWORD count, const HANDLE* handles, DWORD milliseconds) {
    auto* loop = static_cast<SlicedLoop*>(context);
    if (++loop->calls == 1 && loop->giveUpAtOnce) return WAIT_TIMEOUT;
    for (int i = 0; i < 3; ++i) {
      ++loop->slices;
      DWORD slice = milliseconds < 5 ? milliseconds : 5;
      DWORD r = WaitForMultipleObjects(count, handles, FALSE, slice);
      if (r != WAIT_TIMEOUT || slice == milliseconds) return r;
      milliseconds -= slice;
    }
    return WAIT_TIMEOUT;  // early: the wait calls again for the rest
  }
};

// Runs body on a thread of its own, so the procedure stays with that thread's queue.
template <typename Body>
void OnOwnThread(Body body) {
  std::thread t([&] {
    SlicedLoop loop;
    SetMessageQueueWaitProc(&SlicedLoop::Wait, &loop);
    body(loop);
    SetMessageQueueWaitProc(nullptr, nullptr);
  });
  t.join();
}

TEST(WaitProc, TheWaitEndsForAnObjectWhileTheOutsideLoopRuns) {
  Watchdog dog;
  OnOwnThread([](SlicedLoop& loop) {
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Signalled only once the outside loop has run a good number of slices.
    std::thread setter([&] {
      while (loop.slices < 10) Sleep(1);
      SetEvent(event);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, kEventWaitMs, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();
    EXPECT_GE(loop.slices.load(), 10);
    CloseHandle(event);
  });
}

TEST(WaitProc, QueueInputAndTimersEndTheWait) {
  Watchdog dog;
  OnOwnThread([](SlicedLoop& loop) {
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD me = GetCurrentThreadId();
    std::thread poster([&] {
      while (loop.slices < 4) Sleep(1);
      PostThreadMessageA(me, WM_USER, 0, 0);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, kEventWaitMs, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));

    UINT_PTR timer = SetTimer(nullptr, 0, 30, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, kEventWaitMs, QS_TIMER), WAIT_OBJECT_0 + 1);
    KillTimer(nullptr, timer);
    CloseHandle(event);
  });
}

TEST(WaitProc, TheTimeOutHoldsThoughTheProcedureReturnsEarly) {
  Watchdog dog;
  OnOwnThread([](SlicedLoop& loop) {
    loop.giveUpAtOnce = true;
    DWORD start = GetTickCount();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount() - start, 59u);
    EXPECT_GE(loop.calls.load(), 2);  // called again for the rest of the time

    // Without the procedure the wait blocks by itself again.
    SetMessageQueueWaitProc(nullptr, nullptr);
    int before = loop.calls;
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, QuietMs(20), QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(loop.calls.load(), before);
  });
}

}  // namespace

}  // namespace wait_proc_test
