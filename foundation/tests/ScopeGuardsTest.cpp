#include <gtest/gtest.h>

#include "foundation/ScopeGuards.h"
#include "platform/base/Com.h"
#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

namespace scope_guards_test {

namespace {

// Each case runs on a thread of its own: COM's initialisation is per thread.
template <class F>
void OnFreshThread(F body) {
  static F* job;
  job = &body;
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { (*job)(); return 0; }, nullptr, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kEventWaitMs));
  CloseHandle(thread);
}

TEST(ComInitGuard, OnAFreshThreadItUninitialisesAtTheEnd) {
  OnFreshThread([] {
    { CComInitGuard guard; }
    // Nothing left initialised: the next initialisation is again the first.
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();
  });
}

TEST(ComInitGuard, NestedGuardDoesNotUninitialise) {
  OnFreshThread([] {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));  // the thread's own initialisation
    {
      CComInitGuard outer;  // S_FALSE: COM was already initialised
      { CComInitGuard inner; }
    }
    // Had a guard uninitialised, this would end the thread's own initialisation.
    CoUninitialize();
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
  });
}

TEST(CritSecGuard, HoldsTheSectionForTheBlock) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  {
    CCritSecGuard guard(&cs);
    EXPECT_EQ(GetCurrentThreadId(), cs.OwningThread);
    CCritSecGuard nested(&cs);  // recursive, as the database code takes it
    EXPECT_EQ(2, cs.RecursionCount);
  }
  EXPECT_EQ(0, cs.RecursionCount);
  EXPECT_EQ(0u, cs.OwningThread);
  DeleteCriticalSection(&cs);
}

}  // namespace

}  // namespace scope_guards_test
