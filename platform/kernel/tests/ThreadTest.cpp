/*
 * Tests the kernel layer's threads, critical sections and interlocked calls. A test starts small
 * thread functions with CreateThread, gives each its data through the one pointer parameter and
 * waits on the thread handles before it reads the results. Those come back as exit codes, through
 * that pointer or in the atomics g_ran and g_cleanedUp. Data passed by address lives on the test's
 * stack, so it must outlast the threads that use it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

namespace thread_test {

namespace {

std::atomic<int> g_ran{0};

// The pointer's value itself becomes the exit code and is never dereferenced, so a plain number
// can be passed: 42 in gives exit code 42.
DWORD WINAPI ReturnParameter(LPVOID parameter) {
  ++g_ran;
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
}

DWORD WINAPI WaitForEvent(LPVOID event) {
  WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  return 7;
}

DWORD WINAPI ReportOwnId(LPVOID out) {
  *static_cast<DWORD*>(out) = GetCurrentThreadId();
  DWORD code = 0;
  // Through the pseudo handle the thread sees itself as still running.
  GetExitCodeThread(GetCurrentThread(), &code);
  return code;
}

TEST(Thread, ExitCodeIsStillActiveUntilTheThreadEndsThenItsResult) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // The thread cannot pass its wait before SetEvent, so the checks up to there hold however fast
  // it starts.
  HANDLE thread = CreateThread(nullptr, 0, WaitForEvent, event, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(STILL_ACTIVE, code);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, QuietMs(20)));
  SetEvent(event);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kEventWaitMs));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(7u, code);
  // A thread handle stays signalled: it is not consumed by a wait.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0));
  CloseHandle(thread);
  CloseHandle(event);
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
  g_ran = 0;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(42),
                               CREATE_SUSPENDED, &id);
  ASSERT_NE(nullptr, thread);
  EXPECT_NE(0u, id);
  EXPECT_EQ(id, GetThreadId(thread));
  // The time-out shows only that the thread has not ended; g_ran still at 0 shows that its
  // function has not begun either.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread, QuietMs(30)));
  EXPECT_EQ(0, g_ran.load());
  // ResumeThread returns the suspend count from before the call: 1 from CREATE_SUSPENDED, which
  // now drops to 0 and lets the thread run.
  EXPECT_EQ(1u, ResumeThread(thread));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kEventWaitMs));
  EXPECT_EQ(1, g_ran.load());
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(42u, code);
  EXPECT_EQ(0u, ResumeThread(thread));  // nothing left to resume
  CloseHandle(thread);
  EXPECT_EQ(static_cast<DWORD>(-1), ResumeThread(thread));
}

TEST(Thread, IdsAreDistinctAndMatchTheCreatorsView) {
  DWORD reported = 0, created = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReportOwnId, &reported, 0, &created);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kEventWaitMs));
  EXPECT_EQ(created, reported);
  EXPECT_NE(GetCurrentThreadId(), created);
  EXPECT_EQ(GetCurrentThreadId(), GetThreadId(GetCurrentThread()));
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  // ReportOwnId returned the code it read while running, so an ended thread can report
  // STILL_ACTIVE too. Only a wait on the handle tells whether a thread has ended.
  EXPECT_EQ(STILL_ACTIVE, code);
  CloseHandle(thread);
}

std::atomic<bool> g_cleanedUp{false};

// The 50 ms sleep widens the gap between the thread function's return and the end of its clean-up.
// A handle signalled at the return would let the test read g_cleanedUp while it is still false.
struct SlowCleanup {
  ~SlowCleanup() {
    Sleep(50);
    // Kernel calls still work from a thread-local destructor.
    HANDLE e = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    if (WaitForSingleObject(e, 0) == WAIT_OBJECT_0) g_cleanedUp = true;
    CloseHandle(e);
  }
};

DWORD WINAPI UseThreadLocal(LPVOID) {
  // Constructed when the thread first passes this line; without that its destructor would not run
  // at the thread's end.
  thread_local SlowCleanup cleanup;
  (void)&cleanup;
  return 0;
}

TEST(Thread, HandleIsSignalledOnlyAfterTheThreadsOwnCleanup) {
  HANDLE thread = CreateThread(nullptr, 0, UseThreadLocal, nullptr, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kEventWaitMs));
  EXPECT_TRUE(g_cleanedUp.load());
  CloseHandle(thread);
}

struct CountJob {
  CRITICAL_SECTION* cs;
  long long* counter;
};

DWORD WINAPI CountUnderLock(LPVOID arg) {
  auto* job = static_cast<CountJob*>(arg);
  for (int i = 0; i < 2000; ++i) {
    EnterCriticalSection(job->cs);
    EnterCriticalSection(job->cs);  // recursive entry by the owner
    // Read and write are separate steps, so two threads inside at once could both read 5 and both
    // write 6, losing a count. The total of 4 * 2000 = 8000 would then fall short.
    long long v = *job->counter;
    *job->counter = v + 1;
    // This leave only takes the depth from 2 to 1; other threads get in after the second.
    LeaveCriticalSection(job->cs);
    LeaveCriticalSection(job->cs);
  }
  return 0;
}

TEST(CriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 5000));
  long long counter = 0;
  CountJob job{&cs, &counter};
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, CountUnderLock, &job, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, kEventWaitMs));
  EXPECT_EQ(8000, counter);
  for (HANDLE t : threads) CloseHandle(t);

  EnterCriticalSection(&cs);
  EXPECT_EQ(GetCurrentThreadId(), cs.OwningThread);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(2, cs.RecursionCount);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(0u, cs.OwningThread);
  DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValuesAsWindowsGivesThem) {
  LONG v = 5;
  EXPECT_EQ(6, InterlockedIncrement(&v));
  EXPECT_EQ(5, InterlockedDecrement(&v));
  EXPECT_EQ(5, InterlockedExchange(&v, 9));
  EXPECT_EQ(9, InterlockedExchangeAdd(&v, 3));
  // The new value comes before the comparand: 1 would be stored only if v were 11.
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 11));  // no match: unchanged
  EXPECT_EQ(12, v);
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 12));
  EXPECT_EQ(1, v);

  LONG top = 0x7fffffff;
  EXPECT_EQ(static_cast<LONG>(0x80000000u), InterlockedIncrement(&top));  // wraps, no trap

  // Starts above 32 bits, so an operation that cut the value to 32 bits would fail. w runs
  // 0x100000000, 0x100000001, 0x200000001, 3, 4, 3.
  LONGLONG w = 0x100000000LL;
  EXPECT_EQ(0x100000001LL, InterlockedIncrement64(&w));
  EXPECT_EQ(0x100000001LL, InterlockedExchangeAdd64(&w, 0x100000000LL));
  EXPECT_EQ(0x200000001LL, InterlockedCompareExchange64(&w, 3, 0x200000001LL));
  EXPECT_EQ(3, InterlockedExchange64(&w, 4));
  EXPECT_EQ(3, InterlockedDecrement64(&w));

  int a = 0, b = 0;
  PVOID p = &a;
  EXPECT_EQ(&a, InterlockedExchangePointer(&p, &b));
  // p already holds &b, so the comparand &a does not match and p stays.
  EXPECT_EQ(&b, InterlockedCompareExchangePointer(&p, &a, &a));
  EXPECT_EQ(&b, p);
}

DWORD WINAPI IncrementMany(LPVOID counter) {
  for (int i = 0; i < 10000; ++i) InterlockedIncrement(static_cast<LONG*>(counter));
  return 0;
}

TEST(Interlocked, NoIncrementIsLostAcrossThreads) {
  LONG counter = 0;
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, IncrementMany, &counter, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, kEventWaitMs));
  EXPECT_EQ(40000, counter);
  for (HANDLE t : threads) CloseHandle(t);
}

}  // namespace

}  // namespace thread_test
