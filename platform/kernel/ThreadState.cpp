#include "platform/kernel/ThreadState.h"

#include <pthread.h>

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

namespace {

// The state lives on the heap and is reached through a plain thread-local pointer, and its
// end is run by a thread-specific-data destructor. Those run after every C++ thread_local
// destructor of the thread, so the thread's handles are signalled only once everything else
// of the thread is gone, and code in those destructors may still wait and take mutexes. The
// main thread's state is never destroyed: static destructors at exit may still use it.
thread_local KernelThreadState* t_state = nullptr;

void EndThreadState(void* state) {
  t_state = nullptr;  // a call from a later destructor makes a fresh state
  delete static_cast<KernelThreadState*>(state);
}

pthread_key_t ThreadStateKey() {
  static pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, EndThreadState);
    return k;
  }();
  return key;
}

}  // namespace

KernelThreadState& CurrentKernelThread() {
  if (!t_state) {
    t_state = new KernelThreadState();
    pthread_setspecific(ThreadStateKey(), t_state);
  }
  return *t_state;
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

DWORD KnownKernelThreadId() { return t_state ? t_state->id : 0; }
