// The named task pool of the download client.
#include "transport/XnetThreadPool.h"

#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <stdexcept>

namespace transport_xnet_thread_pool_test {

namespace {

TEST(XnetThreadPoolTest, UnstartedPoolRunsTasksOnTheCaller) {
  xnet::ThreadPool pool("p");
  std::thread::id ran;
  pool.Run([&] { ran = std::this_thread::get_id(); });
  EXPECT_EQ(std::this_thread::get_id(), ran);
}

TEST(XnetThreadPoolTest, WorkersAreNumberedAcrossTheProcess) {
  xnet::Thread a([] {}), b([] {});
  int32_t before = xnet::Thread::CreatedCount();
  EXPECT_EQ("Thread" + std::to_string(before), b.Name());
  xnet::Thread named([] {}, "mine");
  EXPECT_EQ("mine", named.Name());
  xnet::ThreadPool pool("HttpThreadPool");
  pool.Start(3);
  int32_t n = before + 1;
  EXPECT_EQ((std::vector<std::string>{"Thread" + std::to_string(n + 1), "Thread" + std::to_string(n + 2),
                                      "Thread" + std::to_string(n + 3)}),
            pool.WorkerNames());
  pool.Stop();
}

TEST(XnetThreadPoolTest, StopWaitsForRunningTasksAndDropsQueuedOnes) {
  xnet::ThreadPool pool("p");
  pool.Start(1);
  std::mutex m;
  std::condition_variable cv;
  bool started = false, release = false;
  std::atomic<int> ran{0};
  pool.Run([&] {
    {
      std::unique_lock<std::mutex> lock(m);
      started = true;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    }
    ran++;
  });
  for (int i = 0; i < 5; ++i) pool.Run([&] { ran += 100; });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return started; });
  }
  std::thread stopper([&] { pool.Stop(); });
  // The running task is let go only once Stop has cleared the running flag, so the queued
  // tasks must be dropped rather than taken.
  while (pool.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
    cv.notify_all();
  }
  stopper.join();
  EXPECT_EQ(1, ran.load());
}

TEST(XnetThreadPoolTest, ATaskThatThrowsIsReportedAndThePoolGoesOn) {
  std::mutex m;
  std::vector<std::string> reports;
  xnet::SetThreadPoolErrorReporter([&](const std::string& text) {
    std::lock_guard<std::mutex> lock(m);
    reports.push_back(text);
  });
  xnet::ThreadPool pool("HttpThreadPool");
  pool.Start(1);
  std::atomic<bool> after{false};
  pool.Run([] { throw std::runtime_error("boom"); });
  pool.Run([] { throw 42; });
  pool.Run([&] { after = true; });
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
       !after && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pool.Stop();
  xnet::SetThreadPoolErrorReporter(nullptr);
  EXPECT_TRUE(after);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ("exception caught in ThreadPool HttpThreadPool\nreason: boom", reports[0]);
  EXPECT_EQ("Unknown exception caught in ThreadPool HttpThreadPool", reports[1]);
}

}  // namespace

}  // namespace transport_xnet_thread_pool_test
