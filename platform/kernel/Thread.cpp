/*
 * Creates, resumes and identifies threads, each represented by a shared thread object. A thread
 * starts in LaunchThread, either from CreateThread or from the ResumeThread call that brings its
 * suspend count to zero, and runs ThreadTrampoline, which binds the object to the per-thread
 * state. The exit code is parked in that state and reaches the object when the state is destroyed
 * at thread end. Suspend count and exit status change under the kernel lock.
 */
#include "platform/kernel/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <thread>

#include "platform/base/LastError.h"
#include "platform/kernel/SignalStack.h"
#include "platform/kernel/ThreadState.h"

namespace {

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

void* ThreadTrampoline(void* arg) {
  // Takes over the heap-allocated reference made by LaunchThread, so the object lives while the
  // thread runs even if its handles are closed.
  std::shared_ptr<CThreadObject> thread(
      std::move(*static_cast<std::shared_ptr<CThreadObject>*>(arg)));
  delete static_cast<std::shared_ptr<CThreadObject>*>(arg);
  EnsureSignalStack();
  KernelThreadState& state = CurrentKernelThread();
  state.id = thread->Id();
  // The state's destructor signals the object through this pointer, so it must be set before the
  // thread function runs.
  state.self = thread;
  state.exitCode = thread->Run();
  return nullptr;
}

bool LaunchThread(const std::shared_ptr<CThreadObject>& thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Owned by the new thread once pthread_create succeeds; on failure no trampoline runs and it is
  // deleted here.
  auto* arg = new std::shared_ptr<CThreadObject>(thread);
  pthread_t id;
  int rc = pthread_create(&id, &attr, ThreadTrampoline, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

}  // namespace

// Caller holds the kernel lock, so a woken waiter sees the exit code and the flag together.
void CThreadObject::ExitedLocked(DWORD exitCode) {
  m_exitCode = exitCode;
  m_exited = true;
  WakeWaiters();
}

// With a count of 1, previous becomes 1 and the result is true; with a count of 0 the result is
// false, so a running thread is never launched twice.
bool CThreadObject::ResumeLocked(DWORD* previous) {
  *previous = m_suspendCount;
  if (m_suspendCount == 0) return false;
  return --m_suspendCount == 0;
}

std::shared_ptr<CThreadObject> CurrentThreadObject() {
  KernelThreadState& state = CurrentKernelThread();
  if (!state.self) {
    // No start routine and no suspension: this thread is already running, and the object only
    // gives it an identity and an exit status.
    state.self = std::make_shared<CThreadObject>(CurrentKernelThreadId(), nullptr, nullptr, 0);
  }
  return state.self;
}

std::shared_ptr<KernelObjectBase> LookupKernelHandle(HANDLE handle) {
  if (handle == kCurrentThreadPseudoHandle) return CurrentThreadObject();
  return HandleTable::Instance().Lookup(handle);
}

HANDLE GetCurrentThread() { return kCurrentThreadPseudoHandle; }

DWORD GetCurrentThreadId() { return CurrentKernelThreadId(); }

DWORD GetThreadId(HANDLE hThread) {
  auto thread = std::dynamic_pointer_cast<CThreadObject>(LookupKernelHandle(hThread));
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return thread->Id();
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool suspended = (dwCreationFlags & CREATE_SUSPENDED) != 0;
  auto thread = std::make_shared<CThreadObject>(NewKernelThreadId(), lpStartAddress, lpParameter,
                                                suspended ? 1 : 0);
  // A suspended thread is started by the ResumeThread that ends its suspension, so a thread
  // that is never resumed costs no system thread.
  if (!suspended && !LaunchThread(thread)) return nullptr;
  if (lpThreadId) *lpThreadId = thread->Id();
  // The thread may already have ended by now; the object remembers that, so a wait on the new
  // handle still succeeds.
  return HandleTable::Instance().Insert(thread);
}

DWORD ResumeThread(HANDLE hThread) {
  auto thread = std::dynamic_pointer_cast<CThreadObject>(LookupKernelHandle(hThread));
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous = 0;
  bool start;
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    start = thread->ResumeLocked(&previous);
  }
  if (start && !LaunchThread(thread)) {
    // The thread could not be started: it ends at once, so nobody waits for it forever.
    std::lock_guard<std::mutex> lock(KernelLock());
    thread->ExitedLocked(static_cast<DWORD>(-1));
    return static_cast<DWORD>(-1);
  }
  return previous;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = std::dynamic_pointer_cast<CThreadObject>(LookupKernelHandle(hThread));
  if (!thread || lpExitCode == nullptr) {
    // A non-null thread means the output pointer was the bad argument.
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  *lpExitCode = thread->ExitCodeLocked();
  return TRUE;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
