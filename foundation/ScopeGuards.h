// Scope guards: COM initialisation for the length of a job on a worker thread, and a
// critical section held for the length of a block.
#pragma once

#include "platform/kernel/CriticalSection.h"

// Initialises COM on the calling thread and, only if it was this guard that did so (S_OK),
// uninitialises it again at the end. On a thread where COM was already initialised the guard
// leaves it as it found it in force.
class CComInitGuard {
 public:
  CComInitGuard();
  ~CComInitGuard();
  CComInitGuard(const CComInitGuard&) = delete;
  CComInitGuard& operator=(const CComInitGuard&) = delete;

 private:
  int32_t m_initialised;
};

class CCritSecGuard {
 public:
  explicit CCritSecGuard(CRITICAL_SECTION* section) : m_section(section) {
    EnterCriticalSection(m_section);
  }
  ~CCritSecGuard() { LeaveCriticalSection(m_section); }
  CCritSecGuard(const CCritSecGuard&) = delete;
  CCritSecGuard& operator=(const CCritSecGuard&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};
