// A duplicated handle names the same object and outlives the closing of the original: a
// waiter on the duplicate still sees the original's signal, and after the original is closed
// the duplicate keeps working until it is closed itself.
#include <gtest/gtest.h>

#include "platform/kernel/HandleDuplicate.h"
#include "platform/kernel/Kernel.h"

namespace handle_duplicate_test {

namespace {

const HANDLE kSelf = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

TEST(HandleDuplicate, DuplicateNamesTheSameEventAndOutlivesTheOriginal) {
  HANDLE original = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(kSelf, original, kSelf, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  SetEvent(original);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy, 0));
  ResetEvent(copy);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(original, 0));

  size_t before = HandleTable::Instance().Count();
  EXPECT_TRUE(CloseHandle(original));
  EXPECT_EQ(HandleTable::Instance().Count(), before - 1);
  EXPECT_TRUE(SetEvent(copy));  // the object lives on behind the duplicate
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy, 0));
  EXPECT_TRUE(CloseHandle(copy));
  EXPECT_FALSE(SetEvent(copy));
}

TEST(HandleDuplicate, RefusalsLeaveEverythingAsItWas) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  struct Case {
    HANDLE sourceProcess, source, targetProcess;
    LPHANDLE target;
    DWORD error;
  } cases[] = {
      {kSelf, reinterpret_cast<HANDLE>(0x7ffff0), kSelf, &copy, ERROR_INVALID_HANDLE},  // never handed out
      {reinterpret_cast<HANDLE>(0x40), event, kSelf, &copy, ERROR_INVALID_PARAMETER},   // another process
      {kSelf, event, kSelf, nullptr, ERROR_INVALID_PARAMETER},
  };
  size_t before = HandleTable::Instance().Count();
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(DuplicateHandle(c.sourceProcess, c.source, c.targetProcess, c.target, 0, FALSE, DUPLICATE_CLOSE_SOURCE));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(HandleTable::Instance().Count(), before);

  // Closing the source: the duplicate takes its place.
  ASSERT_TRUE(DuplicateHandle(kSelf, event, kSelf, &copy, 0, FALSE, DUPLICATE_CLOSE_SOURCE));
  EXPECT_FALSE(SetEvent(event));
  EXPECT_TRUE(SetEvent(copy));
  CloseHandle(copy);
}

}  // namespace

}  // namespace handle_duplicate_test
