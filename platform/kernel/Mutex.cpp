/*
 * Keeps a mutex's owner, depth and abandoned flag, which the API calls here change under the
 * kernel lock. Ownership is mirrored in the calling thread's ownedMutexes list: the first
 * acquisition adds the mutex and the last release removes it. Becoming free, by release or by
 * abandonment, wakes the waiters.
 */
#include "platform/kernel/Mutex.h"

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObjectCreate.h"
#include "platform/kernel/ThreadState.h"

bool CMutexObject::IsSignalled(DWORD threadId) const {
  // True for the owner as well, so that it can re-enter without blocking on itself.
  return m_owner == 0 || m_owner == threadId;
}

bool CMutexObject::Acquire(DWORD threadId) {
  // Re-entry only deepens the count: three acquisitions give a depth of 3 but one list entry, and
  // need three releases.
  if (m_owner == threadId) {
    ++m_recursion;
    return false;
  }
  m_owner = threadId;
  m_recursion = 1;
  // The list belongs to the calling thread, so threadId must be the caller's own id. Its shared
  // pointer keeps a held mutex alive.
  CurrentKernelThread().ownedMutexes.push_back(shared_from_this());
  // Abandonment is reported once, to the next new owner, and then forgotten.
  bool abandoned = m_abandoned;
  m_abandoned = false;
  return abandoned;
}

bool CMutexObject::ReleaseLocked(DWORD threadId) {
  // The depth test also covers id 0, which would match the owner field of a free mutex and wrap
  // the unsigned depth below zero.
  if (m_owner != threadId || m_recursion == 0) return false;
  if (--m_recursion == 0) {
    m_owner = 0;
    auto& owned = CurrentKernelThread().ownedMutexes;
    auto it = std::find(owned.begin(), owned.end(), shared_from_this());
    if (it != owned.end()) owned.erase(it);
    WakeWaiters();
  }
  return true;
}

void CMutexObject::AbandonLocked() {
  m_owner = 0;
  m_recursion = 0;
  m_abandoned = true;
  WakeWaiters();
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  bool existed = false;
  auto object = CreateKernelObject(lpName, KernelObjectKind::Mutex,
                                   [] { return std::make_shared<CMutexObject>(); }, &existed);
  if (!object) return nullptr;
  // The initial ownership is granted only to the creator of the mutex, not to a second
  // create of the same name.
  if (bInitialOwner && !existed) {
    DWORD self = CurrentKernelThreadId();
    std::lock_guard<std::mutex> lock(KernelLock());
    object->Acquire(self);
  }
  return InsertCreatedObject(object, existed);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto mutex = HandleTable::Instance().LookupAs<CMutexObject>(hMutex);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD self = CurrentKernelThreadId();
  std::lock_guard<std::mutex> lock(KernelLock());
  if (!mutex->ReleaseLocked(self)) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
