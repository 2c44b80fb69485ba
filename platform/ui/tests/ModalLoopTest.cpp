// A window run modally on its own thread: the owner is disabled meanwhile, timers and
// messages sent from other threads keep being handled, a handler ends the loop with its code
// and the owner is enabled again.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace modal_loop_test {

namespace {

constexpr UINT kDoneCmd = 7401;
constexpr UINT kAsk = WM_USER + 5;

class ModalFrame : public CFrameWnd {
 public:
  HWND owner = nullptr;
  int ticks = 0;
  bool ownerDisabledMeanwhile = true;
  bool donePosted = false;
  std::atomic<LRESULT> answerSeenByWorker{0};
  std::thread worker;

  void OnTimer(UINT_PTR) {
    ++ticks;
    ownerDisabledMeanwhile = ownerDisabledMeanwhile && !::IsWindowEnabled(owner);
    if (ticks == 1) {
      // Another thread sends to the window while it runs modally.
      HWND self = m_hWnd;
      worker = std::thread([this, self] { answerSeenByWorker = ::SendMessage(self, kAsk, 0, 0); });
    }
    // The loop ends only once the worker's send was answered: joining a thread whose send
    // still waits for this thread would lock both (on a loaded machine the worker may not
    // have sent by the third tick).
    if (ticks >= 3 && answerSeenByWorker.load() != 0 && !donePosted) {
      donePosted = true;
      PostMessage(WM_COMMAND, kDoneCmd);
    }
  }
  LRESULT OnAsk(WPARAM, LPARAM) { return 99; }
  void OnDone() {
    KillTimer(1);
    if (worker.joinable()) worker.join();
    EndModalLoop(7);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ModalFrame, CFrameWnd)
  ON_WM_TIMER()
  ON_MESSAGE(kAsk, OnAsk)
  ON_COMMAND(kDoneCmd, OnDone)
END_MESSAGE_MAP()

class ModalLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(ModalLoopTest, FrameRunModallyDisablesItsOwnerUntilAHandlerEndsIt) {
  Watchdog dog;
  auto* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  owner->ShowWindow(SW_SHOW);
  auto* modal = new ModalFrame;
  modal->owner = owner->m_hWnd;
  ASSERT_TRUE(modal->Create(nullptr, "图片空间", WS_OVERLAPPEDWINDOW, CRect(50, 50, 350, 250), owner));
  modal->ShowWindow(SW_SHOW);
  modal->SetTimer(1, 10);
  EXPECT_EQ(modal->RunModalLoop(), 7);
  EXPECT_GE(modal->ticks, 3);
  EXPECT_TRUE(modal->ownerDisabledMeanwhile);
  EXPECT_EQ(modal->answerSeenByWorker.load(), 99);
  EXPECT_TRUE(owner->IsWindowEnabled());
  modal->DestroyWindow();
  owner->DestroyWindow();
}

TEST_F(ModalLoopTest, OnlyTheWindowsOwnThreadRunsItsLoop) {
  Watchdog dog;
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "框架", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  int fromOtherThread = 0;
  std::thread([&] { fromOtherThread = frame->RunModalLoop(); }).join();
  EXPECT_EQ(fromOtherThread, -1);
  EXPECT_TRUE(frame->IsWindowEnabled());
  frame->DestroyWindow();
}

}  // namespace

}  // namespace modal_loop_test
