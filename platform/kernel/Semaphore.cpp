/*
 * Creates semaphores and raises their count under the kernel lock, never above the maximum; a
 * release that would pass it is refused whole.
 */
#include "platform/kernel/Semaphore.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObjectCreate.h"

bool CSemaphoreObject::ReleaseLocked(LONG release, LONG* previous) {
  // Compares with the room left, because m_count + release could overflow. With a maximum of 10
  // and a count of 8, releasing 2 passes and releasing 3 fails, leaving the count and *previous
  // untouched.
  if (release <= 0 || release > m_maximum - m_count) return false;
  if (previous) *previous = m_count;
  m_count += release;
  WakeWaiters();
  return true;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount,
                        LPCSTR lpName) {
  // A maximum below 1 or a count outside 0..maximum makes no semaphore.
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  // The counts were checked above even if the name already exists, but they are used only when the
  // lambda runs.
  auto object = CreateKernelObject(
      lpName, KernelObjectKind::Semaphore,
      [&] { return std::make_shared<CSemaphoreObject>(lInitialCount, lMaximumCount); }, &existed);
  if (!object) return nullptr;
  return InsertCreatedObject(object, existed);
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto semaphore = HandleTable::Instance().LookupAs<CSemaphoreObject>(hSemaphore);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  // ReleaseLocked would refuse this too, but the caller would then get ERROR_TOO_MANY_POSTS.
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!semaphore->ReleaseLocked(lReleaseCount, lpPreviousCount)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  return TRUE;
}
