// The cost of a window with controls (a frame, an edit, a list box with entries and a
// button), created, used and destroyed, on a worker thread against the same on the GUI
// thread. A worker never waits for the GUI thread, so its windows cost about what the GUI
// thread's do. Rounds alternate between the two so that a busy machine disturbs both alike;
// the best round of each counts. Prints the ratio GUI-thread cost / worker cost.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/BenchQuick.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kWindows = BenchSize(300, 20);
const int kRounds = BenchSize(5, 1);

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return UiDefWindowProc(h, m, w, l); }

void MakeWindows() {
  for (int i = 0; i < kWindows; ++i) {
    HWND frame = CreateWindowEx(0, "BenchFrame", "上传任务", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND edit = CreateWindowEx(0, "Edit", "宝贝标题", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, frame, nullptr, nullptr, nullptr);
    HWND list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 10, 40, 200, 100, frame, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Button", "确定", WS_CHILD | WS_VISIBLE, 10, 150, 80, 24, frame, nullptr, nullptr, nullptr);
    for (int k = 0; k < 5; ++k) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("一条"));
    char text[64];
    GetWindowText(edit, text, sizeof text);
    SendMessage(list, LB_GETCOUNT, 0, 0);
    MoveWindow(frame, 20, 20, 320, 220, TRUE);
    DestroyWindow(frame);
  }
}

}  // namespace

int main() {
  UiTestInitialize();
  UiRegisterFaceClass("BenchFrame", FaceKind::Painted, FrameProc, 0, GetSysColorBrush(COLOR_WINDOW));
  Clock::duration bestGui = Clock::duration::max(), bestWorker = Clock::duration::max();
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    MakeWindows();
    UiPumpFor(0);  // the GUI thread's share of the work: the faces it made and freed
    bestGui = std::min(bestGui, Clock::now() - start);

    start = Clock::now();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      MakeWindows();
      done = true;
    });
    // The GUI thread runs its loop meanwhile, as it does in the program.
    UiPumpUntil([&] { return done.load(); }, 600000);
    worker.join();
    UiPumpFor(0);
    bestWorker = std::min(bestWorker, Clock::now() - start);
  }
  double gui = std::chrono::duration<double, std::milli>(bestGui).count();
  double work = std::chrono::duration<double, std::milli>(bestWorker).count();
  std::printf("%d windows with three controls each, created, used and destroyed (best of %d rounds)\n", kWindows, kRounds);
  std::printf("  on the GUI thread: %8.1f ms\n", gui);
  std::printf("  on a worker:       %8.1f ms\n", work);
  std::printf("  ratio %.2f (GUI thread / worker, target >= 0.70)\n", gui / work);
  return 0;
}
