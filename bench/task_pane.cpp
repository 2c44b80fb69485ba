// A job with thousands of items reports each one to its task row with a blocking send. This
// measures 10,000 such reports from a worker thread to a running row of a shown task pane
// of 50 rows against 10,000 SendMessage round trips from the same kind of worker to a window
// that does nothing, in one run, and prints the ratio of the two rates. Rounds alternate, so
// a busy machine disturbs both alike; the best round of each counts.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/BenchQuick.h"
#include "foundation/NotifyContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "service/ServiceMessages.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kTrips = BenchSize(10000, 200);
const int kRounds = BenchSize(3, 1);
const UINT kNothing = WM_APP + 0x77;

// Runs the sends on a worker while this (GUI) thread keeps handling messages.
double Rate(HWND target, UINT message, WPARAM wParam) {
  std::atomic<bool> done{false};
  Clock::duration elapsed{};
  std::thread worker([&] {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kTrips; ++i) SendMessageA(target, message, wParam, 0);
    elapsed = Clock::now() - start;
    done = true;
  });
  UiPumpUntil([&] { return done.load(); }, 600000);
  worker.join();
  return kTrips / std::chrono::duration<double>(elapsed).count();
}

}  // namespace

int main() {
  UiTestInitialize();
  auto* pane = new CDownloadTaskFrame;
  pane->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 600));
  pane->ShowWindow(SW_SHOW);
  auto* idle = new CFrameWnd;
  idle->Create(nullptr, "idle", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100));

  CNotifyContext* running = nullptr;
  for (int i = 0; i < 50; ++i) {
    CNotifyContext* c = pane->AddTask("下载出售中的宝贝", 0);
    AddRefContext(c);
    if (i == 25) {
      running = c;
      CNotifyContext::SendNotify(c, WM_TASK_TOTAL, kRounds * kTrips);
    } else {
      NotifyAndReleaseContext(c, WM_TASK_FINISHED);
    }
  }

  double bestPane = 0, bestPlain = 0;
  for (int round = 0; round < kRounds; ++round) {
    double plain = Rate(idle->m_hWnd, kNothing, 0);
    double rows = Rate(pane->m_hWnd, WM_TASK_ITEM_DONE, running->m_wParam);
    if (plain > bestPlain) bestPlain = plain;
    if (rows > bestPane) bestPane = rows;
  }
  CTaskReportRecord* row = pane->GetReport()->FindTask(int(running->m_wParam));
  bool counted = row && row->GetDoneCount() == kRounds * kTrips && row->IsRunning();
  NotifyAndReleaseContext(running, WM_TASK_FINISHED);

  std::printf("item reports to a running row of a shown task pane of 50 rows (%d rounds of %d)\n",
              kRounds, kTrips);
  std::printf("  SendMessage to an idle window: %10.0f round trips/s\n", bestPlain);
  std::printf("  12932 to the task row:         %10.0f reports/s\n", bestPane);
  std::printf("  ratio %.2f (task row / idle window, target >= 0.25)\n", bestPane / bestPlain);
  if (!counted) {
    std::fprintf(stderr, "the row did not count every report\n");
    return 1;
  }
  pane->DestroyWindow();
  idle->DestroyWindow();
  return 0;
}
