#include <gtest/gtest.h>

#include <atomic>
#include <thread>  // std::chrono (<chrono> holds a literal GBK cannot encode)
#include <vector>

#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

namespace completion_port_test {

namespace {

std::atomic<size_t> g_taken{0};

struct Worker {
  explicit Worker(HANDLE p) : port(p) {}
  HANDLE port;
  std::vector<ULONG_PTR> keys;  // jobs in the order this worker took them
  DWORD endError = 0;
};

// A worker loop as the program's job threads run it: take packets until the wait fails.
DWORD WINAPI WorkerLoop(LPVOID arg) {
  auto* worker = static_cast<Worker*>(arg);
  for (;;) {
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED overlapped = nullptr;
    if (!GetQueuedCompletionStatus(worker->port, &bytes, &key, &overlapped, INFINITE)) {
      worker->endError = GetLastError();
      return 0;
    }
    worker->keys.push_back(key);
    ++g_taken;
    // The three parts of a packet travel together.
    if (bytes != key % 1000 || overlapped != reinterpret_cast<LPOVERLAPPED>(key * 8)) return 1;
  }
}

TEST(CompletionPort, PacketsComeOutInPostingOrderWithAllThreeParts) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
  ASSERT_NE(nullptr, port);
  // A key wider than 32 bits must survive: the program posts object addresses as keys.
  const ULONG_PTR big = static_cast<ULONG_PTR>(0x123456789abcdef0ull);
  int area = 0;
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 1, 257, nullptr));
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 2, big, reinterpret_cast<LPOVERLAPPED>(&area)));
  DWORD bytes;
  ULONG_PTR key;
  LPOVERLAPPED overlapped;
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, 0));
  EXPECT_EQ(1u, bytes);
  EXPECT_EQ(257u, key);
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, 0));
  EXPECT_EQ(big, key);
  EXPECT_EQ(reinterpret_cast<LPOVERLAPPED>(&area), overlapped);

  overlapped = reinterpret_cast<LPOVERLAPPED>(&area);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, QuietMs(20)));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), GetLastError());
  EXPECT_EQ(nullptr, overlapped);
  CloseHandle(port);
  EXPECT_FALSE(PostQueuedCompletionStatus(port, 0, 1, nullptr));
  EXPECT_EQ(nullptr, CreateIoCompletionPort(port, nullptr, 0, 0));  // no files here
}

TEST(CompletionPort, ThreeWaitersShareTheJobsInPostingOrderAndCloseEndsThem) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
  Worker workers[3] = {Worker(port), Worker(port), Worker(port)};
  HANDLE threads[3];
  for (int i = 0; i < 3; ++i)
    threads[i] = CreateThread(nullptr, 0, WorkerLoop, &workers[i], 0, nullptr);

  const ULONG_PTR kJobs = 3000;
  for (ULONG_PTR k = 1; k <= kJobs; ++k)
    ASSERT_TRUE(PostQueuedCompletionStatus(port, static_cast<DWORD>(k % 1000), k,
                                           reinterpret_cast<LPOVERLAPPED>(k * 8)));
  // Wait until every job was taken and all three workers block in the port again, then
  // close the port under them.
  auto object = HandleTable::Instance().LookupAs<CCompletionPortObject>(port);
  ASSERT_TRUE(object);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  while (!(g_taken == kJobs && object->WaitingThreads() == 3) && std::chrono::steady_clock::now() < deadline)
    Sleep(1);
  ASSERT_EQ(kJobs, g_taken.load());
  ASSERT_EQ(3, object->WaitingThreads());
  ASSERT_TRUE(CloseHandle(port));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(3, threads, TRUE, kEventWaitMs))
      << "closing the port must end every waiter";

  std::vector<bool> seen(kJobs + 1, false);
  for (int i = 0; i < 3; ++i) {
    DWORD code = 99;
    GetExitCodeThread(threads[i], &code);
    EXPECT_EQ(0u, code) << "worker " << i << " got a packet whose parts did not match";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ABANDONED_WAIT_0), workers[i].endError);
    // Taken in posting order: each worker's own sequence only rises.
    for (size_t j = 1; j < workers[i].keys.size(); ++j)
      EXPECT_LT(workers[i].keys[j - 1], workers[i].keys[j]) << "worker " << i << " at " << j;
    for (ULONG_PTR k : workers[i].keys) {
      EXPECT_FALSE(seen[k]) << "job " << k << " handed out twice";
      seen[k] = true;
    }
    CloseHandle(threads[i]);
  }
  for (ULONG_PTR k = 1; k <= kJobs; ++k) EXPECT_TRUE(seen[k]) << "job " << k << " lost";
}

}  // namespace

}  // namespace completion_port_test
