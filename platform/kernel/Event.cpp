/*
 * Creates events and switches their state; SetEvent and ResetEvent share one path that resolves
 * the handle, then stores the new state under the kernel lock.
 */
#include "platform/kernel/Event.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObjectCreate.h"

void CEventObject::SetLocked(bool signalled) {
  m_signalled = signalled;
  // The state is stored first, so that woken waiters find it set. A reset wakes nobody, since it
  // cannot satisfy a wait.
  if (signalled) WakeWaiters();
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
  bool existed = false;
  auto object = CreateKernelObject(
      lpName, KernelObjectKind::Event,
      [&] { return std::make_shared<CEventObject>(bManualReset != FALSE, bInitialState != FALSE); },
      &existed);
  if (!object) return nullptr;
  return InsertCreatedObject(object, existed);
}

namespace {
BOOL SetEventState(HANDLE hEvent, bool signalled) {
  auto event = HandleTable::Instance().LookupAs<CEventObject>(hEvent);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  event->SetLocked(signalled);
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE hEvent) { return SetEventState(hEvent, true); }

BOOL ResetEvent(HANDLE hEvent) { return SetEventState(hEvent, false); }
