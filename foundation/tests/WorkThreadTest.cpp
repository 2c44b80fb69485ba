// The single worker thread, the pool, and the wait that keeps handling window messages.
#include "foundation/WorkThread.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/MultiWorkThread.h"
#include "platform/user/tests/UserTestSupport.h"

namespace work_thread_test {

namespace {

constexpr UINT kReport = WM_USER + 10;
constexpr UINT kStray = WM_USER + 11;

// A worker whose jobs run a function chosen by the test; code 7 throws.
class Worker : public CWorkThread {
 public:
  ~Worker() override { Stop(); }
  void OnWork(ULONG_PTR code, DWORD number, LPVOID) override {
    if (code == 7) throw std::runtime_error("job failed");
    {
      std::lock_guard<std::mutex> lock(mutex);
      codes.push_back(code);
    }
    if (job) job(number);
  }
  std::vector<ULONG_PTR> Codes() {
    std::lock_guard<std::mutex> lock(mutex);
    return codes;
  }
  std::function<void(DWORD)> job;

 private:
  std::mutex mutex;
  std::vector<ULONG_PTR> codes;
};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A window of the calling (test) thread that answers kReport with wParam + 1.
struct ReportWindow {
  std::atomic<int> reports{0};
  std::atomic<DWORD> ranOn{0};
  Handler handler = [this](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != kReport) return -2;
    ++reports;
    ranOn = GetCurrentThreadId();
    return static_cast<LRESULT>(wp + 1);
  };
  HWND hwnd = MakeWindow(&handler);
  ~ReportWindow() { DestroyWindow(hwnd); }
};

void EmptyQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

TEST(WorkThread, JobsPostedBeforeStartRunInOrderAndAThrowingJobDoesNotEndTheWorker) {
  Watchdog dog;
  Worker worker;
  EXPECT_FALSE(worker.IsRunning());
  for (ULONG_PTR code : {1, 7, 2, 3}) EXPECT_TRUE(worker.PostWork(code, 0, nullptr));
  EXPECT_EQ(worker.Start(), 0);
  worker.Stop();
  EXPECT_EQ(worker.Codes(), (std::vector<ULONG_PTR>{1, 2, 3}));
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.m_hThread, nullptr);
}

TEST(WorkThread, QuitCodeNeverReachesTheHandlerAndJobsBehindItStayUnrun) {
  Watchdog dog;
  Worker worker;
  worker.PostWork(4, 0, nullptr);
  worker.PostWork(0, 0, nullptr);
  worker.PostWork(5, 0, nullptr);
  worker.Start();
  DWORD waited = WaitForSingleObject(worker.m_hThread, kEventWaitMs);
  EXPECT_EQ(waited, WAIT_OBJECT_0);  // ended at the quit code by itself
  worker.Stop();
  EXPECT_EQ(worker.Codes(), std::vector<ULONG_PTR>{4});
}

TEST(WorkThread, StopBeforeStartLeavesAQuitCodeForALaterThread) {
  Watchdog dog;
  Worker worker;
  worker.Stop();  // returns at once: no thread
  worker.Stop();
  worker.PostWork(9, 0, nullptr);
  worker.Start();
  EXPECT_EQ(WaitForSingleObject(worker.m_hThread, kEventWaitMs), WAIT_OBJECT_0);
  worker.Stop();
  EXPECT_TRUE(worker.Codes().empty());
}

// A job posted once the worker was stopped (a timer of a window that is going, at the
// program's exit) would wait behind the quit code for ever, its block never freed: it is
// refused, and the poster keeps the block.
TEST(WorkThread, AJobPostedAfterStopIsRefused) {
  Watchdog dog;
  Worker worker;
  worker.Start();
  EXPECT_TRUE(worker.PostWork(1, 0, nullptr));
  worker.Stop();
  EXPECT_FALSE(worker.PostWork(2, 0, nullptr));
  EXPECT_EQ(worker.Codes(), std::vector<ULONG_PTR>{1});
}

TEST(WorkThread, StopAnswersAWorkerThatSendsToTheStoppingThreadsWindow) {
  Watchdog dog;
  ReportWindow window;
  Worker worker;
  std::atomic<LRESULT> answer{0};
  worker.job = [&](DWORD number) {
    SleepMs(20);  // the stopping thread is inside its wait by now
    answer = SendMessageA(window.hwnd, kReport, number, 0);
  };
  worker.Start();
  worker.PostWork(1, 41, nullptr);
  worker.Stop();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(window.ranOn.load(), GetCurrentThreadId());
}

TEST(WorkThread, ThreadMessagePostedToTheStoppingThreadIsDropped) {
  Watchdog dog;
  EmptyQueue();
  ReportWindow window;
  Worker worker;
  DWORD me = GetCurrentThreadId();
  worker.job = [&](DWORD) {
    SleepMs(20);
    PostThreadMessageA(me, kStray, 0, 0);
    // Returns only after a pass of the wait that also took the thread message.
    SendMessageA(window.hwnd, kReport, 0, 0);
  };
  worker.Start();
  worker.PostWork(1, 0, nullptr);
  worker.Stop();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, kStray, kStray, PM_REMOVE));
  EXPECT_EQ(window.reports.load(), 1);
}

TEST(WorkThread, QuitTakenDuringTheWaitEndsTheLoopAfterTheWorkerHasEnded) {
  Watchdog dog;
  EmptyQueue();
  ReportWindow window;
  Worker worker;
  std::atomic<bool> workerDone{false};
  worker.job = [&](DWORD) {
    SleepMs(30);
    SendMessageA(window.hwnd, kReport, 0, 0);  // still answered after WM_QUIT was taken
    SleepMs(30);
    workerDone = true;
  };
  worker.Start();
  worker.PostWork(1, 0, nullptr);
  PostQuitMessage(4);
  worker.Stop();
  EXPECT_TRUE(workerDone.load());
  EXPECT_EQ(window.reports.load(), 1);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);  // the quit is back for the thread's loop
  EXPECT_EQ(msg.wParam, 4u);
}

TEST(WorkThread, CloseTakenDuringTheWaitIsPostedAgainNotDispatched) {
  Watchdog dog;
  EmptyQueue();
  ReportWindow window;
  Worker worker;
  worker.job = [&](DWORD) { SleepMs(40); };
  worker.Start();
  worker.PostWork(1, 0, nullptr);
  PostMessageA(window.hwnd, WM_CLOSE, 0, 0);
  worker.Stop();
  EXPECT_TRUE(IsWindow(window.hwnd));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(msg.hwnd, window.hwnd);
}

TEST(WaitThreadWithMessagePump, GivesUpAfterTheTimeOutWithoutInput) {
  Watchdog dog;
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID event) -> DWORD { return WaitForSingleObject(event, INFINITE); },
      release, 0, nullptr);
  WaitThreadWithMessagePump(thread, 30);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(exitCode, STILL_ACTIVE);
  SetEvent(release);
  WaitThreadWithMessagePump(thread, INFINITE);
  EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(exitCode, WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(release);
}

namespace {

class Pool : public CMultiWorkThread {
 public:
  explicit Pool(std::latch* together) : together(together) {}
  ~Pool() override { StopAll(); }
  void OnWork(ULONG_PTR code, DWORD, LPVOID) override {
    if (code == 7) throw std::runtime_error("job failed");
    if (code == 2) together->arrive_and_wait();  // only passes when two jobs run at once
    ++done;
  }
  std::latch* together;
  std::atomic<int> done{0};
};

}  // namespace

TEST(MultiWorkThread, RunsJobsConcurrentlyAndStopAllRunsWhatIsQueuedFirst) {
  Watchdog dog;
  std::latch together(2);
  Pool pool(&together);
  pool.PostWork(2, 0, nullptr);
  pool.PostWork(2, 0, nullptr);
  pool.PostWork(7, 0, nullptr);
  for (int i = 0; i < 20; ++i) pool.PostWork(1, 0, nullptr);
  pool.Start(2);
  pool.StopAll();
  EXPECT_FALSE(pool.PostWork(1, 0, nullptr));  // it would wait behind the quit codes for ever
  EXPECT_EQ(pool.done.load(), 22);
  EXPECT_FALSE(pool.IsRunning());
  for (int i = 0; i < pool.m_nThreadCount; ++i) EXPECT_EQ(pool.m_phThreads[i], nullptr);
  EXPECT_NE(pool.m_pdwThreadIds[0], pool.m_pdwThreadIds[1]);
}

}  // namespace work_thread_test
