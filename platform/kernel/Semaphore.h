// Counting semaphores.
#pragma once

#include "platform/kernel/WaitableObject.h"

// A waitable object that counts how many more waits it can satisfy; the wait code tests the count
// and takes one from it under a single hold of the kernel lock.
class CSemaphoreObject : public CWaitableObject {
 public:
  CSemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::Semaphore; }
  bool IsSignalled(DWORD) const override { return m_count > 0; }
  bool Acquire(DWORD) override {
    // Unguarded: IsSignalled must have returned true under the same lock hold, or the count drops
    // below zero.
    --m_count;
    return false;
  }
  // Adds `release` to the count unless that passes the maximum. Kernel lock held.
  bool ReleaseLocked(LONG release, LONG* previous);

 private:
  LONG m_count;
  LONG m_maximum;
};

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCSTR lpName);
#define CreateSemaphore CreateSemaphoreA
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);
