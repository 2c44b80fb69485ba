/*
 * Checks the handle table and the last-error value through their public calls. Objects go into the
 * one table returned by Instance(), come back through Lookup or LookupAs, and lose their handle
 * through CloseHandle. All the table tests share that instance, so each closes what it inserts and
 * the concurrent test compares Count() with a starting value, not with zero.
 */
#include "platform/base/HandleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/base/LastError.h"

namespace handle_table_test {

namespace {

// The counters are plain pointers to ints in the test body, so they can still be read after the
// object itself is gone.
struct CountingObject : KernelObjectBase {
  explicit CountingObject(int* closes, int* destroyed) : closes(closes), destroyed(destroyed) {}
  ~CountingObject() override { ++*destroyed; }
  KernelObjectKind Kind() const override { return KernelObjectKind::Other; }
  void OnHandleClosed() override { ++*closes; }
  int* closes;
  int* destroyed;
};

struct EventLike : KernelObjectBase {
  KernelObjectKind Kind() const override { return KernelObjectKind::Event; }
};

}  // namespace

TEST(HandleTable, ClosedHandleFailsAndObjectOutlivesItsLastUser) {
  int closes = 0, destroyed = 0;
  auto& table = HandleTable::Instance();
  HANDLE h = table.Insert(std::make_shared<CountingObject>(&closes, &destroyed));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);

  auto held = table.Lookup(h);  // a waiter keeps the object alive
  ASSERT_TRUE(held);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(table.Lookup(h), nullptr);

  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(closes, 1);

  // The table dropped its reference at CloseHandle, so this is the last one and the destructor
  // runs here.
  held.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(HandleTable, LookupAsChecksTheTypeAndUnknownHandlesFail) {
  auto& table = HandleTable::Instance();
  int closes = 0, destroyed = 0;
  HANDLE ev = table.Insert(std::make_shared<EventLike>());
  HANDLE other = table.Insert(std::make_shared<CountingObject>(&closes, &destroyed));
  EXPECT_TRUE(table.LookupAs<EventLike>(ev));
  EXPECT_EQ(table.LookupAs<EventLike>(other), nullptr);
  EXPECT_EQ(table.Lookup(ev)->Kind(), KernelObjectKind::Event);
  EXPECT_EQ(table.Lookup(nullptr), nullptr);
  EXPECT_EQ(table.Lookup(INVALID_HANDLE_VALUE), nullptr);
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(CloseHandle(ev));
  EXPECT_TRUE(CloseHandle(other));
  EXPECT_EQ(destroyed, 1);
}

TEST(HandleTable, ValuesAreNeverReusedEvenUnderConcurrentUse) {
  auto& table = HandleTable::Instance();
  size_t before = table.Count();
  std::vector<std::thread> threads;
  // Each thread appends to its own inner vector, so no lock is needed; the outer vector keeps its
  // size while they run.
  std::vector<std::vector<HANDLE>> seen(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        HANDLE h = table.Insert(std::make_shared<EventLike>());
        seen[t].push_back(h);
        EXPECT_TRUE(CloseHandle(h));
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<HANDLE> all;
  for (auto& v : seen) all.insert(v.begin(), v.end());
  // 4 threads times 500 handles: one value given out twice would shrink the set below 2000.
  EXPECT_EQ(all.size(), 2000u);
  EXPECT_EQ(table.Count(), before);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  // Starts at 1 so that the 0 expected below must have come from the new thread.
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); SetLastError(ERROR_ACCESS_DENIED); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace handle_table_test
