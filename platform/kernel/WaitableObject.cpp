#include "platform/kernel/WaitableObject.h"

#include <algorithm>

std::mutex& KernelLock() {
  // Never destroyed: threads that end while the process exits still take it to signal their
  // handles and abandon their mutexes.
  static std::mutex* lock = new std::mutex();
  return *lock;
}

void CWaitableObject::AddWaiter(KernelWaiter* waiter) { m_waiters.push_back(waiter); }

void CWaitableObject::RemoveWaiter(KernelWaiter* waiter) {
  auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
  if (it != m_waiters.end()) m_waiters.erase(it);
}

void CWaitableObject::WakeWaiters() {
  for (KernelWaiter* waiter : m_waiters) waiter->wake.notify_one();
}
