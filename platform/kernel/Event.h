// Event objects, manual-reset or auto-reset.
#pragma once

#include "platform/kernel/WaitableObject.h"

class CEventObject : public CWaitableObject {
 public:
  CEventObject(bool manualReset, bool signalled)
      : m_manualReset(manualReset), m_signalled(signalled) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::Event; }
  bool IsSignalled(DWORD) const override { return m_signalled; }
  // An auto-reset event lets exactly one waiter through per SetEvent.
  bool Acquire(DWORD) override {
    if (!m_manualReset) m_signalled = false;
    return false;
  }
  // Kernel lock held.
  void SetLocked(bool signalled);

 private:
  bool m_manualReset;
  bool m_signalled;
};

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
#define CreateEvent CreateEventA
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
