/*
 * Builds critical sections on a recursive pthread mutex and keeps the owner and depth beside it.
 * After initialization both fields change only while the mutex is held: entering sets them after
 * the lock is taken, leaving updates them before it is released.
 */
#include "platform/kernel/CriticalSection.h"

#include "platform/kernel/ThreadState.h"

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  InitializeCriticalSectionAndSpinCount(cs, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD dwSpinCount) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
  cs->SpinCount = dwSpinCount;
  return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(&cs->mutex); }

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_lock(&cs->mutex);
  cs->OwningThread = CurrentKernelThreadId();
  ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (pthread_mutex_trylock(&cs->mutex) != 0) return FALSE;
  cs->OwningThread = CurrentKernelThreadId();
  ++cs->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // Must precede the unlock, after which another thread may be writing its own id here. After two
  // enters the depth goes 2, 1, 0 over two leaves, and the owner is cleared only at 0.
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  pthread_mutex_unlock(&cs->mutex);
}
