// Critical sections: recursive locks owned by a thread. The lock lives inside the structure
// itself, so a critical section that is never deleted leaks nothing.
#pragma once

#include <pthread.h>

#include "platform/kernel/KernelTypes.h"

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
  LONG RecursionCount;  // levels held by the owner; 0 when free
  DWORD OwningThread;   // thread id of the owner, 0 when free
  DWORD SpinCount;      // kept for the caller; waiting does not spin here
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
