// Windows, faces and threads: face records outlive no window they stand for and no thread
// reaches a freed one; no thread waits for the GUI thread to create, change or destroy a
// window; message boxes and dialogs of workers run their own modal loops; faces are freed.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace face_threads_test {

namespace {

const char* kPlain = "FaceThreadsPlain";

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 1) return 42;
  return UiDefWindowProc(h, m, w, l);
}

HWND MakePlain(HWND parent = nullptr, DWORD style = WS_POPUP | WS_VISIBLE) {
  return CreateWindowEx(0, kPlain, "x", style, 10, 10, 120, 80, parent, nullptr, nullptr, nullptr);
}

class FaceThreadsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    UiRegisterFaceClass(kPlain, FaceKind::Painted, PlainProc, 0, GetSysColorBrush(COLOR_WINDOW));
  }
};

// --- the order of face calls ------------------------------------------------------------

// The GUI thread's own call runs at once, yet never before the calls other threads queued
// before it, and a call it makes from inside a face call runs after that one.
TEST_F(FaceThreadsTest, TheGuiThreadsOwnCallsKeepTheQueuesOrder) {
  Watchdog dog;
  HWND window = MakePlain();
  UiRef w = UiFind(window);
  ASSERT_TRUE(w);
  UiPumpFor(20);
  std::vector<std::string> order;
  UiPostFace(w, [&](QWidget*) { order.push_back("now"); });
  EXPECT_EQ(order, std::vector<std::string>{"now"});

  order.clear();
  std::thread worker([&] { UiPostFace(w, [&](QWidget*) { order.push_back("worker"); }); });
  worker.join();
  UiPostFace(w, [&](QWidget*) {
    order.push_back("gui");
    UiPostFace(w, [&](QWidget*) { order.push_back("inner"); });
    order.push_back("gui done");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"worker", "gui", "gui done", "inner"}));
  DestroyWindow(window);
}

// --- lifetime (run under AddressSanitizer: a freed record read is a failure) -------------

TEST_F(FaceThreadsTest, LifetimeCases) {
  Watchdog dog;
  struct Case {
    const char* name;
    std::function<void(HWND)> ask;  // what a worker keeps doing to a window the GUI destroys
  };
  const std::vector<Case> cases = {
      {"GetClientRect", [](HWND h) { RECT r; GetClientRect(h, &r); }},
      {"GetWindowRect", [](HWND h) { RECT r; GetWindowRect(h, &r); }},
      {"WindowFromPoint", [](HWND) { WindowFromPoint(POINT{20, 20}); }},
      {"MoveWindow", [](HWND h) { MoveWindow(h, 5, 5, 90, 60, TRUE); }},
      {"ShowWindow", [](HWND h) { ShowWindow(h, SW_HIDE); ShowWindow(h, SW_SHOW); }},
      {"SetWindowText", [](HWND h) { SetWindowText(h, "标题"); }},
      {"InvalidateRect", [](HWND h) { InvalidateRect(h, nullptr, TRUE); }},
      {"FromHandle", [](HWND h) { if (CWnd* w = CWnd::FromHandle(h)) w->PostMessage(WM_NULL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<HWND> current{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<long> asked{0};
    std::thread worker([&] {
      while (!stop) {
        c.ask(current.load());
        ++asked;
      }
    });
    for (int i = 0; i < 100; ++i) {
      HWND h = MakePlain();
      current = h;
      long before = asked;
      // Pumping: the worker's sent messages (WM_SETTEXT, WM_SIZE) are answered meanwhile.
      UiPumpUntil([&] { return asked >= before + 2; }, kEventWaitMs);
      DestroyWindow(h);
    }
    stop = true;
    worker.join();
    UiPumpFor(0);
  }
}

TEST_F(FaceThreadsTest, WorkersChildGoesWithItsGuiThreadParent) {
  Watchdog dog;
  HWND frame = MakePlain(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::atomic<HWND> child{nullptr};
  UiTestThread worker([&] { child = MakePlain(frame, WS_CHILD | WS_VISIBLE); });
  ASSERT_TRUE(UiPumpUntil([&] { return child.load() != nullptr; }, kEventWaitMs));
  DestroyWindow(frame);
  // The child goes on its own thread; meanwhile the GUI thread does not wait for it.
  EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(child.load()); }, kEventWaitMs));
  worker.Stop();
}

// Temporary CWnd objects belong to the thread that made them: another thread's window going
// does not free them under that thread.
TEST_F(FaceThreadsTest, TemporaryCWndStaysWithItsThread) {
  Watchdog dog;
  HWND gui = MakePlain();
  HANDLE made = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE destroyed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND seen = nullptr;
  std::thread worker([&] {
    CWnd* temp = CWnd::FromHandle(gui);
    SetEvent(made);
    WaitForSingleObject(destroyed, kEventWaitMs);
    seen = temp->m_hWnd;  // still this thread's object
    EXPECT_FALSE(temp->PostMessage(WM_NULL));
  });
  WaitForSingleObject(made, kEventWaitMs);
  DestroyWindow(gui);
  SetEvent(destroyed);
  worker.join();
  EXPECT_EQ(seen, gui);
  CloseHandle(made);
  CloseHandle(destroyed);
}

// --- nobody waits for the GUI thread -----------------------------------------------------

TEST_F(FaceThreadsTest, WorkerCreatesWindowWhileGuiThreadWaitsWithoutPumping) {
  Watchdog dog;
  HANDLE created = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> made{nullptr};
  std::thread worker([&] {
    made = MakePlain();
    SendMessage(made.load(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("上传"));
    MoveWindow(made.load(), 0, 0, 200, 100, TRUE);
    SetEvent(created);
    DestroyWindow(made.load());
  });
  EXPECT_EQ(WaitForSingleObject(created, kEventWaitMs), WAIT_OBJECT_0);
  worker.join();
  UiPumpFor(0);
  CloseHandle(created);
}

TEST_F(FaceThreadsTest, GuiWaitsForUiThreadThatDestroysItsReport) {
  Watchdog dog;
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    {
      CXTPReportControl report;
      report.CreateEx(0, XTPREPORTCTRL_CLASSNAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
      report.AddColumn(new CXTPReportColumn(0, "标题", 100));
      report.Populate();
      SetEvent(ready);
      WaitForSingleObject(stop, INFINITE);
    }  // the report's window goes with the object
  });
  ASSERT_EQ(WaitForSingleObject(ready, kEventWaitMs), WAIT_OBJECT_0);
  SetEvent(stop);
  worker.join();  // the GUI thread blocks, not pumping, until the worker has ended
  UiPumpFor(0);
  CloseHandle(ready);
  CloseHandle(stop);
}

const DialogItemTemplate kAskItems[] = {
    {"Static", "继续上传吗？", 1001, 7, 9, 100, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 66, 30, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kAsk = {9301, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                             0, 0, 130, 50, "询问", "MS Shell Dlg", 9, kAskItems, 2};
REGISTER_DIALOG_TEMPLATE(kAsk);

std::atomic<HWND> g_askDialog{nullptr};

class AskDialog : public CDialog {
 public:
  AskDialog() : CDialog(9301) {}
  BOOL OnInitDialog() override {
    g_askDialog = m_hWnd;
    return TRUE;
  }
};

LRESULT AskProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 2) {
    AskDialog dlg;
    return dlg.DoModal();
  }
  return UiDefWindowProc(h, m, w, l);
}

// The person answers a worker's dialog that the worker shows inside a message the GUI thread
// sent it: the GUI thread's wait keeps the faces alive and their input flowing.
TEST_F(FaceThreadsTest, WorkerModalDialogInsideMessageTheGuiThreadSent) {
  Watchdog dog;
  UiRegisterFaceClass("FaceThreadsAsk", FaceKind::Painted, AskProc, 0, nullptr);
  std::atomic<HWND> target{nullptr};
  UiTestThread worker([&] {
    target = CreateWindowEx(0, "FaceThreadsAsk", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  ASSERT_TRUE(UiPumpUntil([&] { return target.load() != nullptr; }, kEventWaitMs));
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    HWND dlg = g_askDialog.load();
    UiRef ok = dlg ? UiFind(GetDlgItem(dlg, IDOK)) : nullptr;
    if (auto* b = ok ? qobject_cast<QAbstractButton*>(ok->face.data()) : nullptr) {
      g_askDialog = nullptr;
      b->click();
    }
  });
  person.start(10);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeout(target, WM_APP + 2, 0, 0, SMTO_NORMAL, kEventWaitMs, &result));
  EXPECT_EQ(result, static_cast<DWORD_PTR>(IDOK));
  person.stop();
  PostMessage(target, WM_CLOSE, 0, 0);
  worker.Stop();
}

// --- message boxes of workers --------------------------------------------------------------

QMessageBox* BoxTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->isVisible() && box->windowTitle() == title) return box;
  }
  return nullptr;
}

std::atomic<int> g_ticks[2];

// Two workers' boxes are up at once; the person answers them in the given order. Each answer
// releases its own worker, and both workers' timers tick while their boxes are up.
void AnswerTwoBoxes(bool firstFirst) {
  std::atomic<int> done[2] = {0, 0};
  std::atomic<int> ticksDuring[2] = {-1, -1};
  std::vector<std::thread> workers;
  const char* titles[2] = {"任务一", "任务二"};
  g_ticks[0] = g_ticks[1] = 0;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&, i] {
      HWND h = MakePlain();
      SetTimer(h, 1, 10, i == 0 ? static_cast<TIMERPROC>([](HWND, UINT, UINT_PTR, DWORD) { ++g_ticks[0]; })
                                : static_cast<TIMERPROC>([](HWND, UINT, UINT_PTR, DWORD) { ++g_ticks[1]; }));
      int before = g_ticks[i];
      EXPECT_EQ(MessageBox(h, "上传失败", titles[i], MB_OKCANCEL), IDOK);
      ticksDuring[i] = g_ticks[i] - before;
      KillTimer(h, 1);
      DestroyWindow(h);
      done[i] = 1;
    });
  }
  QString first = QString::fromUtf8(firstFirst ? "\xE4\xBB\xBB\xE5\x8A\xA1\xE4\xB8\x80" : "\xE4\xBB\xBB\xE5\x8A\xA1\xE4\xBA\x8C");
  QString second = QString::fromUtf8(firstFirst ? "\xE4\xBB\xBB\xE5\x8A\xA1\xE4\xBA\x8C" : "\xE4\xBB\xBB\xE5\x8A\xA1\xE4\xB8\x80");
  int firstIndex = firstFirst ? 0 : 1;
  // Both boxes up, and both workers' timers seen ticking meanwhile.
  ASSERT_TRUE(UiPumpUntil([&] { return BoxTitled(first) && BoxTitled(second) && g_ticks[0] > 10 && g_ticks[1] > 10; }, kEventWaitMs));
  BoxTitled(first)->buttons().front()->click();
  EXPECT_TRUE(UiPumpUntil([&] { return done[firstIndex].load() == 1; }, kEventWaitMs));
  EXPECT_EQ(done[1 - firstIndex].load(), 0);
  BoxTitled(second)->buttons().front()->click();
  EXPECT_TRUE(UiPumpUntil([&] { return done[0] && done[1]; }, kEventWaitMs));
  for (auto& t : workers) t.join();
  EXPECT_GT(ticksDuring[0].load(), 5);
  EXPECT_GT(ticksDuring[1].load(), 5);
}

TEST_F(FaceThreadsTest, TwoWorkersBoxesAnsweredInEitherOrder) {
  Watchdog dog;
  AnswerTwoBoxes(true);
  AnswerTwoBoxes(false);
}

// --- faces are freed -----------------------------------------------------------------------

TEST_F(FaceThreadsTest, WidgetsBackToBaselineAfterThousandsOfWindows) {
  Watchdog dog;
  UiPumpFor(0);
  int baseline = static_cast<int>(QApplication::allWidgets().size());
  auto makeSome = [] {
    for (int i = 0; i < 1500; ++i) {
      HWND h = MakePlain();
      CreateWindowEx(0, "Button", "确定", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, h, nullptr, nullptr, nullptr);
      DestroyWindow(h);
    }
  };
  makeSome();
  std::thread worker(makeSome);
  worker.join();
  UiPumpFor(0);
  EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), baseline);
}

}  // namespace

}  // namespace face_threads_test
