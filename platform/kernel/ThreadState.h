// What the kernel layer keeps about each thread of the process, whether our CreateThread made
// it or not: its thread id, its thread object (the target of its handles), the mutexes it owns
// and the condition variable its waits sleep on. When the thread ends, its owned mutexes are
// abandoned and its thread object becomes signalled.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/WaitableObject.h"

class CMutexObject;
class CThreadObject;

struct KernelThreadState {
  DWORD id = 0;
  DWORD exitCode = 0;
  std::shared_ptr<CThreadObject> self;
  std::vector<std::shared_ptr<CMutexObject>> ownedMutexes;  // kernel lock held to change
  KernelWaiter waiter;

  KernelThreadState() = default;
  KernelThreadState(const KernelThreadState&) = delete;
  KernelThreadState& operator=(const KernelThreadState&) = delete;
  ~KernelThreadState();
};

// The calling thread's state, created on first use.
KernelThreadState& CurrentKernelThread();

// A new thread id: ids count up from 1 and are never reused, so a message queue or a mutex
// owner keyed by id can never be confused with a later thread's.
DWORD NewKernelThreadId();

// GetCurrentThreadId without the function-call surface (the id is assigned on first use).
DWORD CurrentKernelThreadId();

// The calling thread's id when it has one already, else 0. Creates nothing, allocates nothing
// and takes no lock, so a crash handler may call it on any thread (a thread that has no state
// yet would otherwise get one from the heap, which a crash inside malloc has left locked).
DWORD KnownKernelThreadId();
