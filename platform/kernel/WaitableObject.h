// The common ground of every object a thread can wait for (events, semaphores, mutexes,
// threads).
//
// Wait design: one process-wide kernel lock guards the state of every waitable object, and
// each waiting thread sleeps on a condition variable of its own. A wait registers the thread
// with each object it waits for; an object that becomes signalled wakes exactly the threads
// registered with it, and each woken thread re-checks its own handles under the kernel lock.
// So a wait on many handles costs one registration per handle and no polling, a wait for all
// handles can take them atomically (the lock is held while all of them are checked and
// acquired), and a signal never wakes a thread that does not wait for that object. The lock is
// held only for these short checks, never while user code runs.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/kernel/KernelTypes.h"

// The process-wide lock under which the state of every waitable object changes.
std::mutex& KernelLock();

// One waiting thread: the condition variable its wait sleeps on.
struct KernelWaiter {
  std::condition_variable wake;
};

class CNameLease;

class CWaitableObject : public KernelObjectBase {
 public:
  // Whether a wait by the thread with the given id would be satisfied now. Kernel lock held.
  virtual bool IsSignalled(DWORD threadId) const = 0;
  // Takes the object for a satisfied wait (an auto-reset event resets, a semaphore counts
  // down, a mutex becomes owned). Returns true when the object was an abandoned mutex.
  // Kernel lock held.
  virtual bool Acquire(DWORD threadId) = 0;

  // Kernel lock held for the three below.
  void AddWaiter(KernelWaiter* waiter);
  void RemoveWaiter(KernelWaiter* waiter);
  // Wakes every thread that waits for this object; each re-checks its own wait.
  void WakeWaiters();

  // A named object keeps its name (and the cross-process lock of it) while it lives.
  void HoldName(std::shared_ptr<CNameLease> lease) { m_nameLease = std::move(lease); }

 private:
  std::vector<KernelWaiter*> m_waiters;
  std::shared_ptr<CNameLease> m_nameLease;
};
