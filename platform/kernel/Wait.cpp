/*
 * Implements both wait calls on one loop: handles are resolved to objects, then the loop tries to
 * take them, registers the thread with each and sleeps until a wake-up or the deadline. Checking,
 * taking and registering happen under the kernel lock, which is released only while the thread
 * sleeps.
 */
#include "platform/kernel/Wait.h"

#include <algorithm>
#include <condition_variable>  // std::chrono too: <chrono> holds a literal GBK cannot encode
#include <memory>

#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/ThreadState.h"

namespace {

using Clock = std::chrono::steady_clock;
using Objects = std::vector<std::shared_ptr<CWaitableObject>>;

// Keeps the waiting thread registered with each object for the length of one wait.
class WaitRegistration {
 public:
  WaitRegistration(const Objects& objects, KernelWaiter* waiter)
      : m_objects(objects), m_waiter(waiter) {}
  ~WaitRegistration() {
    if (m_registered)
      for (auto& object : m_objects) object->RemoveWaiter(m_waiter);
  }
  // Runs on each pass of the wait loop but adds the waiter only once; a wait satisfied at the
  // first attempt never registers.
  void Register() {
    if (m_registered) return;
    for (auto& object : m_objects) object->AddWaiter(m_waiter);
    m_registered = true;
  }

 private:
  const Objects& m_objects;
  KernelWaiter* m_waiter;
  bool m_registered = false;
};

// One attempt to satisfy the wait; the result code, or WAIT_TIMEOUT when not satisfied yet.
// Kernel lock held.
DWORD TryWait(const Objects& objects, bool waitAll, DWORD self) {
  if (!waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignalled(self)) {
        bool abandoned = objects[i]->Acquire(self);
        return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
      }
    }
    return WAIT_TIMEOUT;
  }
  // Everything is checked before anything is taken, so a failed attempt leaves no object half
  // acquired.
  for (auto& object : objects)
    if (!object->IsSignalled(self)) return WAIT_TIMEOUT;
  DWORD result = WAIT_OBJECT_0;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Acquire comes first in the condition so that it runs for every object; if objects 1 and 2
    // are both abandoned, the result stays WAIT_ABANDONED_0 + 1.
    if (objects[i]->Acquire(self) && result == WAIT_OBJECT_0)
      result = static_cast<DWORD>(WAIT_ABANDONED_0 + i);
  }
  return result;
}

DWORD WaitFailed(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

DWORD WaitForObjects(const Objects& objects, bool waitAll, DWORD milliseconds) {
  KernelThreadState& state = CurrentKernelThread();
  DWORD self = CurrentKernelThreadId();
  bool infinite = milliseconds == INFINITE;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);

  std::unique_lock<std::mutex> lock(KernelLock());
  // Declared after the lock, so it is destroyed first and unregisters while the lock is still
  // held.
  WaitRegistration registration(objects, &state.waiter);
  for (;;) {
    // Tried before the deadline is tested, so a timeout of 0 still polls once and a signal seen at
    // the deadline counts.
    DWORD result = TryWait(objects, waitAll, self);
    if (result != WAIT_TIMEOUT) return result;
    if (!infinite && Clock::now() >= deadline) return WAIT_TIMEOUT;
    // The lock is held from the failed attempt until the sleep begins, so a signal cannot slip in
    // unnoticed between them.
    registration.Register();
    if (infinite)
      state.waiter.wake.wait(lock);
    else
      state.waiter.wake.wait_until(lock, deadline);
  }
}

}  // namespace

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr)
    return WaitFailed(ERROR_INVALID_PARAMETER);
  Objects objects;
  objects.reserve(nCount);
  for (DWORD i = 0; i < nCount; ++i) {
    // The shared pointer keeps the object alive through the wait even if its handle is closed
    // meanwhile.
    auto object = std::dynamic_pointer_cast<CWaitableObject>(LookupKernelHandle(lpHandles[i]));
    if (!object) return WaitFailed(ERROR_INVALID_HANDLE);
    objects.push_back(std::move(object));
  }
  if (bWaitAll) {
    // Windows refuses one object twice in a wait for all (it could not take it twice).
    std::vector<CWaitableObject*> seen;
    // Sorts a separate list, because the order of objects determines the returned index.
    for (auto& object : objects) seen.push_back(object.get());
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
      return WaitFailed(ERROR_INVALID_PARAMETER);
  }
  return WaitForObjects(objects, bWaitAll != FALSE, dwMilliseconds);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
