/*
 * Tests the waits of the kernel layer on events, semaphores, mutexes and threads: which object a
 * wait picks, what it takes and how it fails. A wait with time-out 0 serves as a probe that does
 * not block, but it still takes an auto-reset event, a semaphore slot or a mutex when it succeeds,
 * so the order of the probes matters. Helper threads get a handle or the address of a struct on
 * the test's stack and report through exit codes, that struct or shared atomics. The tests wait
 * for such threads before they read the final results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>  // std::chrono (<chrono> holds a literal GBK cannot encode)

#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

namespace wait_test {

namespace {

// Closes its handles when the test ends, also when it fails early.
struct Handles {
  std::vector<HANDLE> list;
  // Returns the handle unchanged, so creating and registering fit in one expression. From here the
  // list closes it; a test that closed it as well would have the same value closed twice.
  HANDLE Add(HANDLE h) {
    list.push_back(h);
    return h;
  }
  ~Handles() {
    for (HANDLE h : list) CloseHandle(h);
  }
};

// The delay gives the creator time to be inside its wait when the event is set. An earlier set
// would do no harm: the event stays signalled until a wait takes it.
DWORD WINAPI SetEventLater(LPVOID event) {
  Sleep(30);
  SetEvent(static_cast<HANDLE>(event));
  return 0;
}

TEST(Wait, AnyWithSeveralSignalledTakesTheLowestIndex) {
  Handles h;
  HANDLE events[4];
  for (HANDLE& e : events) e = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  // Set in the order 3, 1, so a wait that went by the order of signalling would return 3 first and
  // fail.
  SetEvent(events[3]);
  SetEvent(events[1]);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(4, events, FALSE, 0));
  // The auto-reset event at 1 was taken; 3 is still signalled.
  EXPECT_EQ(WAIT_OBJECT_0 + 3, WaitForMultipleObjects(4, events, FALSE, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(4, events, FALSE, 0));
}

TEST(Wait, ManualResetStaysSignalledAutoResetLetsOneThrough) {
  Handles h;
  HANDLE manual = h.Add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  HANDLE automatic = h.Add(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(automatic, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(automatic, 0));
  SetEvent(automatic);
  SetEvent(automatic);  // an event does not count its sets
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(automatic, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(automatic, 0));
  ASSERT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(manual, 0));
}

TEST(Wait, ClosedOrUnknownHandleFails) {
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  // Clears the error left by earlier calls, so the code checked below must come from the failed
  // wait.
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(event, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

  Handles h;
  HANDLE good = h.Add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  // The signalled event comes first: a wait that stopped at the first signalled handle would
  // succeed and never notice the closed one behind it.
  HANDLE mixed[2] = {good, event};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, mixed, FALSE, 0));
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  // A completion port is a handle but nothing to wait for.
  HANDLE port = h.Add(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(port, 0));
}

TEST(Wait, BadCountsAndDuplicatesInWaitAllFail) {
  Handles h;
  HANDLE e = h.Add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, e);
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(0, many.data(), FALSE, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many.data(), FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // The same handle many times over is accepted when waiting for any object; only the wait for all
  // below refuses duplicates, even though the event is signalled.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many.data(), FALSE, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, many.data(), TRUE, 0));
}

TEST(Wait, WaitAllTakesNothingUntilEverythingIsSignalled) {
  Handles h;
  HANDLE sem = h.Add(CreateSemaphore(nullptr, 1, 5, nullptr));
  HANDLE event = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[2] = {sem, event};
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, TRUE, QuietMs(20)));
  // The failed wait for all must not have consumed the semaphore's slot.
  LONG previous = -1;
  ASSERT_TRUE(ReleaseSemaphore(sem, 1, &previous));
  // The previous count is the one before the release: 1 means the slot was still there, and the
  // count is now 2.
  EXPECT_EQ(1, previous);

  HANDLE helper = h.Add(CreateThread(nullptr, 0, SetEventLater, event, 0, nullptr));
  ASSERT_NE(nullptr, helper);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, TRUE, kEventWaitMs));
  ASSERT_TRUE(ReleaseSemaphore(sem, 1, &previous));
  EXPECT_EQ(1, previous);  // 2 - 1 taken by the wait
  // The wait for all took the auto-reset event together with the slot, so nothing is left to take.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
}

TEST(Wait, TimeoutWaitsAboutAsLongAsAsked) {
  Handles h;
  HANDLE event = h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 50));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // Only the lower limit is checked, since a busy machine may wake the thread late. The cast to
  // milliseconds cuts off fractions, so 49.9 ms would count as 49 and fail.
  EXPECT_GE(ms.count(), 50);
}

TEST(Wait, WaiterWakesWhenAnotherThreadSignals) {
  Handles h;
  HANDLE events[2] = {h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
                      h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr))};
  HANDLE helper = h.Add(CreateThread(nullptr, 0, SetEventLater, events[1], 0, nullptr));
  ASSERT_NE(nullptr, helper);
  // Without a time-out only the helper's signal can end this wait; a lost wake-up would hang the
  // test here instead of failing it.
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, events, FALSE, INFINITE));
}

struct AutoResetWaiters {
  HANDLE event;
  std::atomic<int> woken{0};
};

DWORD WINAPI WaitOnceForAutoEvent(LPVOID arg) {
  auto* shared = static_cast<AutoResetWaiters*>(arg);
  // A waiter that times out is not counted but still ends, so the final wait for the threads is
  // not held up for good by a missing wake-up.
  if (WaitForSingleObject(shared->event, kEventWaitMs) == WAIT_OBJECT_0) ++shared->woken;
  return 0;
}

TEST(Wait, OneSetOfAnAutoResetEventReleasesExactlyOneWaiter) {
  Handles h;
  AutoResetWaiters shared;
  shared.event = h.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE threads[3];
  for (HANDLE& t : threads) t = h.Add(CreateThread(nullptr, 0, WaitOnceForAutoEvent, &shared, 0, nullptr));
  // Waits until the expected number has woken or the deadline passes, then pauses and returns the
  // actual count. If one set released two waiters, settle(1) would return 2 and the comparison
  // would fail.
  auto settle = [&](int expected) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
    while (shared.woken < expected && std::chrono::steady_clock::now() < deadline) Sleep(1);
    Sleep(QuietMs(100));  // time for a wrongly released second waiter to show up
    return shared.woken.load();
  };
  Sleep(30);
  SetEvent(shared.event);
  EXPECT_EQ(1, settle(1));
  // The set before must have been taken by now: two sets with no wait between them leave the event
  // signalled just once and would release a single waiter.
  SetEvent(shared.event);
  EXPECT_EQ(2, settle(2));
  SetEvent(shared.event);
  // All three threads have ended after this wait, so the count is final and needs no settling.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(3, threads, TRUE, kEventWaitMs));
  EXPECT_EQ(3, shared.woken.load());
}

// What one thread of the atomicity test works on. The two threads get the same mutexes in swapped
// order and share one round counter.
struct Pair {
  HANDLE first, second;
  std::atomic<int>* rounds;
};

// Takes both mutexes at once, in the order given; two threads with opposite orders would
// deadlock if the wait for all took its objects one after another.
DWORD WINAPI TakeBothRepeatedly(LPVOID arg) {
  auto* pair = static_cast<Pair*>(arg);
  HANDLE both[2] = {pair->first, pair->second};
  for (int i = 0; i < 300; ++i) {
    // A deadlock shows as a time-out here and ends the thread with exit code 1, so the test fails
    // instead of hanging.
    if (WaitForMultipleObjects(2, both, TRUE, kEventWaitMs) != WAIT_OBJECT_0) return 1;
    ++*pair->rounds;
    ReleaseMutex(pair->second);
    ReleaseMutex(pair->first);
  }
  return 0;
}

TEST(Wait, WaitAllTakesItsObjectsAtomically) {
  Handles h;
  HANDLE a = h.Add(CreateMutex(nullptr, FALSE, nullptr));
  HANDLE b = h.Add(CreateMutex(nullptr, FALSE, nullptr));
  std::atomic<int> rounds{0};
  Pair ab{a, b, &rounds}, ba{b, a, &rounds};
  HANDLE threads[2] = {h.Add(CreateThread(nullptr, 0, TakeBothRepeatedly, &ab, 0, nullptr)),
                       h.Add(CreateThread(nullptr, 0, TakeBothRepeatedly, &ba, 0, nullptr))};
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, threads, TRUE, kEventWaitMs));
  for (HANDLE t : threads) {
    // 99 is neither of the codes the thread function returns, so a call that leaves it untouched
    // fails the check.
    DWORD code = 99;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(0u, code);
  }
  // 2 threads * 300 rounds, each counted while both mutexes were held.
  EXPECT_EQ(600, rounds.load());
}

TEST(Semaphore, CountsAndRefusesPassingItsMaximum) {
  Handles h;
  EXPECT_EQ(nullptr, CreateSemaphore(nullptr, 0, 0, nullptr));  // a maximum below 1
  // The initial count 3 lies above the maximum 2.
  EXPECT_EQ(nullptr, CreateSemaphore(nullptr, 3, 2, nullptr));
  HANDLE sem = h.Add(CreateSemaphore(nullptr, 2, 2, nullptr));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(sem, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(sem, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(sem, 0));
  // The count is 0 and 0 + 3 passes the maximum 2, so the whole release is refused and nothing is
  // added. A partial one would make the release of 2 below fail.
  EXPECT_FALSE(ReleaseSemaphore(sem, 3, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_TOO_MANY_POSTS), GetLastError());
  EXPECT_TRUE(ReleaseSemaphore(sem, 2, nullptr));
  EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));
}

// Carries the mutex to the other thread and its findings back. The starting values are the
// opposite of what the test expects (0 is WAIT_OBJECT_0), so a field the thread never wrote fails
// the test.
struct MutexProbe {
  HANDLE mutex;
  DWORD result = 0;
  BOOL released = TRUE;
};

DWORD WINAPI TryMutexFromOtherThread(LPVOID arg) {
  auto* probe = static_cast<MutexProbe*>(arg);
  probe->released = ReleaseMutex(probe->mutex);  // not the owner
  probe->result = WaitForSingleObject(probe->mutex, 0);
  return 0;
}

// Ends while still owning the mutex, which is what abandons it. The result of the wait becomes the
// exit code.
DWORD WINAPI TakeMutexAndEnd(LPVOID mutex) {
  return WaitForSingleObject(static_cast<HANDLE>(mutex), 0);
}

TEST(Mutex, RecursiveOwnershipAndOnlyTheOwnerReleases) {
  Handles h;
  // Created already owned by this thread, which is the first level.
  HANDLE mutex = h.Add(CreateMutex(nullptr, TRUE, nullptr));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));  // second level

  MutexProbe probe{mutex};
  HANDLE other = h.Add(CreateThread(nullptr, 0, TryMutexFromOtherThread, &probe, 0, nullptr));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other, kEventWaitMs));
  EXPECT_FALSE(probe.released);
  EXPECT_EQ(WAIT_TIMEOUT, probe.result);

  // Two levels were taken, so two releases are needed; the third finds the mutex without an owner
  // and fails.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
}

TEST(Mutex, OwnerEndingAbandonsItOnce) {
  Handles h;
  HANDLE mutex = h.Add(CreateMutex(nullptr, FALSE, nullptr));
  HANDLE other = h.Add(CreateThread(nullptr, 0, TakeMutexAndEnd, mutex, 0, nullptr));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other, kEventWaitMs));
  // The unsignalled event at index 0 puts the mutex at 1, so the result must add the index to
  // WAIT_ABANDONED_0.
  HANDLE both[2] = {h.Add(CreateEvent(nullptr, TRUE, FALSE, nullptr)), mutex};
  EXPECT_EQ(WAIT_ABANDONED_0 + 1, WaitForMultipleObjects(2, both, FALSE, kEventWaitMs));
  // A wait that reports abandonment still grants ownership, hence the release succeeds. The next
  // wait returns the plain WAIT_OBJECT_0.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST(Mutex, ExcludesOtherThreads) {
  Handles h;
  // Static because the thread function is a lambda without captures, as its conversion to a
  // function pointer requires. Statics keep their values when the test is repeated in one process,
  // so they are set anew below.
  static HANDLE mutex;
  static int inside;
  static std::atomic<int> overlaps;
  mutex = h.Add(CreateMutex(nullptr, FALSE, nullptr));
  inside = 0;
  overlaps = 0;
  auto body = [](LPVOID) -> DWORD {
    for (int i = 0; i < 200; ++i) {
      if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return 1;
      // inside is a plain int guarded by the mutex alone. A value other than 1 means another
      // thread is in the section too, and the Sleep(0) offers the others a chance to run at just
      // that point.
      if (++inside != 1) ++overlaps;
      Sleep(0);
      --inside;
      ReleaseMutex(mutex);
    }
    return 0;
  };
  HANDLE threads[4];
  for (HANDLE& t : threads) t = h.Add(CreateThread(nullptr, 0, body, nullptr, 0, nullptr));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, kEventWaitMs));
  EXPECT_EQ(0, overlaps.load());
  for (HANDLE t : threads) {
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(0u, code);
  }
}

}  // namespace

}  // namespace wait_test
