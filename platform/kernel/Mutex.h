// Mutex objects: owned by one thread at a time, recursively; a mutex whose owner ends without
// releasing it is abandoned, and the next thread to get it is told so (WAIT_ABANDONED).
#pragma once

#include <memory>

#include "platform/kernel/WaitableObject.h"

class CMutexObject : public CWaitableObject, public std::enable_shared_from_this<CMutexObject> {
 public:
  KernelObjectKind Kind() const override { return KernelObjectKind::Mutex; }
  bool IsSignalled(DWORD threadId) const override;
  bool Acquire(DWORD threadId) override;

  // Releases one level of ownership of the calling thread. Kernel lock held.
  bool ReleaseLocked(DWORD threadId);
  // The owner ended: the mutex becomes free and abandoned. Kernel lock held.
  void AbandonLocked();

 private:
  DWORD m_owner = 0;  // thread id, 0 when free
  DWORD m_recursion = 0;
  bool m_abandoned = false;
};

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
#define CreateMutex CreateMutexA
BOOL ReleaseMutex(HANDLE hMutex);
