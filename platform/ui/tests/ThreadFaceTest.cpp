// Windows of a second user-interface thread: their faces live on the GUI thread, their
// messages (painting and Qt's input) are handled on their own thread, and the GUI thread
// keeps painting its own windows meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QtWidgets/QApplication>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace thread_face_test {

namespace {

// A window that paints a line of text and counts its paints.
class Painter : public CWnd {
 public:
  std::atomic<int> paints{0};
  std::atomic<DWORD> paintThread{0};
  std::atomic<DWORD> clickThread{0};
  bool destroyOnClick = false;

  BOOL CreatePopup(const RECT& r, LPCSTR text) {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_WINDOW)), text,
                    WS_POPUP | WS_BORDER | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                    nullptr);
  }
  void OnPaint() {
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    CRect rc;
    GetClientRect(&rc);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    paintThread = GetCurrentThreadId();
    ++paints;
  }
  void OnLButtonDown(UINT, CPoint) {
    clickThread = GetCurrentThreadId();
    if (destroyOnClick) DestroyWindow();
  }
  void OnTimer(UINT_PTR) { Invalidate(); }
  void OnDestroy() {
    if (destroyOnClick) PostQuitMessage(0);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Painter, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class ThreadFaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(ThreadFaceTest, SecondUiThreadWindowIsShownClickedAndDestroyedThere) {
  Watchdog dog;
  // The GUI thread's own window repaints every 10 ms throughout.
  Painter ticker;
  ASSERT_TRUE(ticker.CreatePopup(CRect(10, 10, 210, 60), "GUI 线程"));
  ticker.SetTimer(1, 10);

  std::atomic<HWND> remote{nullptr};
  std::atomic<DWORD> remoteThread{0};
  std::atomic<DWORD> clickThread{0};
  std::atomic<DWORD> paintThread{0};
  std::atomic<bool> loopEnded{false};
  HANDLE pictureTaken = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread ui([&] {
    remoteThread = GetCurrentThreadId();
    Painter window;
    window.destroyOnClick = true;
    window.CreatePopup(CRect(300, 300, 560, 380), "上传任务线程的窗口");
    remote = window.m_hWnd;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    clickThread = window.clickThread.load();
    paintThread = window.paintThread.load();
    loopEnded = true;
  });

  ASSERT_TRUE(UiPumpUntil([&] { return remote.load() && IsWindowVisible(remote); }, kEventWaitMs));
  HWND hwnd = remote;
  // Its face is a widget of the GUI thread, made by a call the window's thread posted.
  UiFlushFaceCalls();
  UiRef record = UiFind(hwnd);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->face, nullptr);
  EXPECT_TRUE(UiIsGuiThread());
  UiTestSavePng(hwnd, "second_ui_thread_window");
  UiTestSavePng(ticker.m_hWnd, "gui_thread_window");

  int ticksBefore = ticker.paints;
  UiTestClick(hwnd, POINT{20, 20});
  ASSERT_TRUE(UiPumpUntil([&] { return loopEnded.load(); }, kEventWaitMs));
  ui.join();
  // The GUI thread's own window went on painting throughout (ticks coalesce under load, so
  // count them rather than the time).
  EXPECT_TRUE(UiPumpUntil([&] { return ticker.paints > ticksBefore + 2; }, kEventWaitMs));
  EXPECT_EQ(clickThread.load(), remoteThread.load());
  EXPECT_EQ(paintThread.load(), remoteThread.load());
  EXPECT_NE(remoteThread.load(), GetCurrentThreadId());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_GT(ticker.paints, ticksBefore + 2);
  EXPECT_EQ(ticker.paintThread.load(), GetCurrentThreadId());
  CloseHandle(pictureTaken);
  ticker.DestroyWindow();
}

TEST_F(ThreadFaceTest, FaceCallsAreServedWhileTheGuiThreadWaitsInSendMessage) {
  Watchdog dog;
  // The GUI thread sends to a window of another thread whose handler changes its own face:
  // the face calls reach the GUI thread while it waits for the answer.
  std::atomic<HWND> remote{nullptr};
  std::atomic<bool> quit{false};
  std::atomic<bool> ended{false};
  std::thread ui([&] {
    Painter window;
    window.CreatePopup(CRect(0, 0, 100, 40), "a");
    remote = window.m_hWnd;
    MSG msg;
    while (!quit) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    window.DestroyWindow();
    ended = true;
  });
  ASSERT_TRUE(UiPumpUntil([&] { return remote.load() != nullptr; }, kEventWaitMs));
  // WM_SETTEXT runs on the window's thread and sets the caption of its face on this thread.
  EXPECT_TRUE(SendMessage(remote, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("已改名")));
  char text[32] = {0};
  GetWindowText(remote, text, sizeof(text));
  EXPECT_STREQ(text, "已改名");
  RECT r;
  EXPECT_TRUE(GetWindowRect(remote, &r));
  EXPECT_EQ(r.right - r.left, 100);
  quit = true;
  // Taking the window's face down needs the GUI thread, so it keeps serving until then.
  EXPECT_TRUE(UiPumpUntil([&] { return ended.load(); }, kEventWaitMs));
  ui.join();
}

}  // namespace

namespace {

TEST_F(ThreadFaceTest, WindowsLeftByAnEndingThreadLoseTheirFaces) {
  Watchdog dog;
  HWND left = nullptr;
  std::atomic<bool> ended{false};
  std::thread ui([&] {
    Painter window;
    window.CreatePopup(CRect(0, 0, 100, 40), "left behind");
    left = window.Detach();  // the object goes, the window stays with the thread
    ended = true;
  });
  ASSERT_TRUE(UiPumpUntil([&] { return ended.load(); }, kEventWaitMs));
  ui.join();  // the window goes with its thread, without the GUI thread's help
  UiPumpFor(50);
  EXPECT_FALSE(IsWindow(left));
  for (QWidget* top : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(top->isVisible() && top->windowTitle() == QStringLiteral("left behind"));
  }
}

// A worker's modal face (a message box, a dialog of a task) is answered through the worker's
// own message queue, which a thread makes on its first look at it. The queue is there before
// the GUI side opens the face: an answer given at once, before the worker first waits, is
// never posted to a thread without one and lost. Fresh threads, sixteen at a time, each
// asking once, as the task slots of a large job do.
TEST_F(ThreadFaceTest, AModalFaceAnsweredAtOnceReachesItsFreshWorker) {
  Watchdog dog;
  constexpr int kRounds = 40, kWorkers = 16;
  std::atomic<int> unreachable{0};
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> returned{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
      workers.emplace_back([&, w] {
        const DWORD self = GetCurrentThreadId();
        int result = UiRunModalFace([&unreachable, self, w](std::function<void(int)> answer) {
          if (!PostThreadMessage(self, WM_NULL, 0, 0)) ++unreachable;
          answer(w + 1);
        }, -1);
        if (result == w + 1) ++returned;
      });
    EXPECT_TRUE(UiPumpUntil([&] { return returned.load() == kWorkers; }, kEventWaitMs)) << "round " << round;
    for (std::thread& t : workers) t.join();
  }
  EXPECT_EQ(0, unreachable.load());
}

}  // namespace

}  // namespace thread_face_test
