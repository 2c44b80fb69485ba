#include "platform/kernel/ThreadState.h"

#include <atomic>

#include "platform/kernel/Mutex.h"
#include "platform/kernel/Thread.h"

KernelThreadState::~KernelThreadState() {
  std::lock_guard<std::mutex> lock(KernelLock());
  // A mutex still owned by an ending thread is abandoned: the next waiter gets it with
  // WAIT_ABANDONED, as it would on Windows, instead of waiting forever.
  for (auto& mutex : ownedMutexes) mutex->AbandonLocked();
  ownedMutexes.clear();
  if (self) self->ExitedLocked(exitCode);
}

KernelThreadState& CurrentKernelThread() {
  thread_local KernelThreadState state;
  return state;
}

DWORD NewKernelThreadId() {
  static std::atomic<DWORD> next{1};
  return next.fetch_add(1);
}

DWORD CurrentKernelThreadId() {
  KernelThreadState& state = CurrentKernelThread();
  if (state.id == 0) state.id = NewKernelThreadId();
  return state.id;
}
