// A pumping wait of the GUI thread (MsgWaitForMultipleObjects, as the program's waits for a
// worker use it): Qt keeps painting and running its timers while the thread waits, and what
// arrives in the queue is left for the wait's caller.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "platform/base/SystemTime.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace gui_wait_test {

namespace {

class PaintCounter : public QObject {
 public:
  std::atomic<int> paints{0};
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(GuiWait, QtPaintsAndRunsTimersWhileTheGuiThreadWaitsForAWorker) {
  Watchdog dog;
  UiTestInitialize();
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_WINDOW)),
                              "等待中", WS_POPUP | WS_VISIBLE, 10, 10, 200, 60, nullptr, nullptr));
  UiPumpFor(30);
  UiRef record = UiFind(window.m_hWnd);
  ASSERT_TRUE(record && record->face);
  PaintCounter counter;
  record->face->installEventFilter(&counter);

  // The worker ends only once Qt, on the waiting GUI thread, has repainted the face and run
  // a timer: without Qt's events during the wait it would never end.
  std::atomic<bool> timerRan{false};
  record->face->update();
  QTimer::singleShot(20, [&] {
    timerRan = true;
    PostQuitMessage(7);  // input for the wait's caller, not for the outside loop
  });
  struct State {
    std::atomic<bool>* timerRan;
    PaintCounter* counter;
    std::atomic<bool> giveUp{false};
  } state{&timerRan, &counter};
  HANDLE worker = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* state = static_cast<State*>(p);
        while (!state->giveUp && (!*state->timerRan || state->counter->paints == 0)) Sleep(1);
        return 0;
      },
      &state, 0, nullptr);
  ASSERT_NE(worker, nullptr);

  bool quitSeen = false;
  DWORD start = GetTickCount();
  while (MsgWaitForMultipleObjects(1, &worker, FALSE, 500, QS_ALLINPUT) != WAIT_OBJECT_0) {
    if (GetTickCount() - start > kEventWaitMs) {
      ADD_FAILURE() << "the worker never saw Qt's events";
      state.giveUp = true;
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        EXPECT_EQ(msg.wParam, 7u);
        quitSeen = true;
        continue;
      }
      DispatchMessage(&msg);
    }
  }
  EXPECT_TRUE(timerRan);
  EXPECT_GT(counter.paints.load(), 0);
  // The quit posted meanwhile reached the wait's caller, not the outside loop's drain.
  MSG msg;
  if (!quitSeen && PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitSeen = msg.wParam == 7;
  EXPECT_TRUE(quitSeen);
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  record->face->removeEventFilter(&counter);
  window.DestroyWindow();
}

// Qt code that runs during the wait may call into the program, which may run a loop of its
// own (a modal dialog): that loop takes the queue's messages as always.
TEST(GuiWait, ALoopStartedByQtCodeDuringTheWaitStillTakesMessages) {
  Watchdog dog;
  UiTestInitialize();
  static std::atomic<int> handled{0};
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 5) ++handled;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "GuiWaitTarget";
  RegisterClass(&wc);
  HWND target = CreateWindowEx(0, "GuiWaitTarget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  bool innerLoopDone = false;
  bool timerRan = false;
  QTimer::singleShot(10, [&] {
    timerRan = true;
    PostMessage(target, WM_USER + 5, 0, 0);
    innerLoopDone = UiPumpUntil([&] { return handled.load() == 1; }, kEventWaitMs);
  });
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD start = GetTickCount();
  while (!timerRan && GetTickCount() - start < kEventWaitMs) MsgWaitForMultipleObjects(1, &never, FALSE, 100, 0);
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(innerLoopDone);
  CloseHandle(never);
  DestroyWindow(target);
}

// A call into the GUI side (a page's script) waits as for a sent message's reply, on the GUI
// thread and on a thread of its own: a message another thread sends to the caller's window is
// handled during the call, while the caller's posted message and due timer wait for its loop
// (no window procedure of the caller runs a second call from inside the first).
void CallFaceWhileOthersSendAndPost(HWND target, std::atomic<int>& sent, std::atomic<int>& posted,
                                    std::atomic<int>& timers) {
  PostMessage(target, WM_USER + 7, 0, 0);
  SetTimer(target, 1, 1, nullptr);
  Sleep(5);  // the timer is due before the call starts
  int answer = UiCallFace([target](std::function<void(int)> done) {
    // Another thread sends to the caller's window; the answer comes once it was handled.
    std::thread([target, done] {
      LRESULT handled = SendMessage(target, WM_USER + 6, 0, 0);
      UiPostGui([done, handled] { QTimer::singleShot(QuietMs(30), qApp, [done, handled] { done(handled == 66 ? 1 : 2); }); });
    }).detach();
  }, -1);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(sent.load(), 1);
  EXPECT_EQ(posted.load(), 0);
  EXPECT_EQ(timers.load(), 0);
  KillTimer(target, 1);
}

std::atomic<int> g_sent{0}, g_posted{0}, g_timers{0};

LRESULT CallTargetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 6) return ++g_sent, 66;
  if (m == WM_USER + 7) ++g_posted;
  if (m == WM_TIMER) ++g_timers;
  return DefWindowProc(h, m, w, l);
}

HWND MakeCallTarget() {
  WNDCLASS wc{};
  wc.lpfnWndProc = CallTargetProc;
  wc.lpszClassName = "GuiWaitCallTarget";
  RegisterClass(&wc);
  return CreateWindowEx(0, "GuiWaitCallTarget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST(GuiWait, AFaceCallHandlesSentMessagesButLeavesPostedOnesAndTimers) {
  Watchdog dog;
  UiTestInitialize();
  for (bool onGuiThread : {true, false}) {
    SCOPED_TRACE(onGuiThread ? "GUI thread" : "a thread of its own");
    g_sent = g_posted = g_timers = 0;
    auto run = [] {
      HWND target = MakeCallTarget();
      ASSERT_NE(target, nullptr);
      CallFaceWhileOthersSendAndPost(target, g_sent, g_posted, g_timers);
      // The caller's own loop takes what waited.
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      EXPECT_EQ(g_posted.load(), 1);
      DestroyWindow(target);
    };
    if (onGuiThread) {
      run();
    } else {
      std::atomic<bool> finished{false};
      std::thread other([&] {
        run();
        finished = true;
      });
      EXPECT_TRUE(UiPumpUntil([&] { return finished.load(); }, kEventWaitMs));
      other.join();
    }
  }
}

// A thread that posts face calls without pause, always a few ahead of the GUI thread (each
// call takes longer to run than to post, as a face's layout does): the GUI thread's loop
// still comes round between them, so its pumping wait ends, and the calls run in the order
// they were posted.
TEST(GuiWait, FaceCallsPostedWithoutPauseLeaveTheGuiThreadItsLoop) {
  UiTestInitialize();
  Watchdog dog;
  constexpr int kAhead = 50;
  std::atomic<int> posted{0}, ran{0};
  std::atomic<bool> stop{false}, inOrder{true};
  std::thread poster([&] {
    while (!stop) {
      if (posted.load() - ran.load() >= kAhead) {
        std::this_thread::yield();
        continue;
      }
      int n = posted++;
      UiPostGui([&, n] {
        if (ran.load() != n) inOrder = false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ++ran;
      });
    }
  });
  EXPECT_TRUE(UiPumpUntil([&] { return ran.load() >= 1000; }, kEventWaitMs));
  stop = true;
  poster.join();
  UiFlushFaceCalls();
  EXPECT_EQ(posted.load(), ran.load());
  EXPECT_TRUE(inOrder.load());
}

}  // namespace

}  // namespace gui_wait_test
