// Threads: CreateThread (optionally suspended until ResumeThread), exit codes, ids, Sleep.
//
// Each thread has a thread object; its handles become signalled when the thread has ended
// (after the thread's other thread-local objects were destroyed). Threads that the platform
// did not create (the main thread, threads of libraries) get a thread object on first use.
// Thread ids count up from 1 and are never reused.
#pragma once

#include "platform/kernel/WaitableObject.h"

class CThreadObject : public CWaitableObject {
 public:
  CThreadObject(DWORD id, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD suspendCount)
      : m_id(id), m_start(start), m_parameter(parameter), m_suspendCount(suspendCount) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::Thread; }
  bool IsSignalled(DWORD) const override { return m_exited; }
  bool Acquire(DWORD) override { return false; }

  DWORD Id() const { return m_id; }
  // Kernel lock held for the ones below.
  DWORD ExitCodeLocked() const { return m_exited ? m_exitCode : STILL_ACTIVE; }
  void ExitedLocked(DWORD exitCode);
  // Counts the suspension down; true when this resume lets the thread start.
  bool ResumeLocked(DWORD* previous);

  // Runs the thread function on the calling (new) thread.
  DWORD Run() { return m_start ? m_start(m_parameter) : 0; }

 private:
  DWORD m_id;
  LPTHREAD_START_ROUTINE m_start;
  LPVOID m_parameter;
  DWORD m_suspendCount;
  DWORD m_exitCode = STILL_ACTIVE;
  bool m_exited = false;
};

// The pseudo handle that stands for the calling thread in every call that takes a thread
// handle; it is never in the handle table and closing it does nothing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE hThread);

// dwStackSize is accepted and ignored: the system's default stack is larger than any size the
// program asks for.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
DWORD ResumeThread(HANDLE hThread);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
void Sleep(DWORD dwMilliseconds);

// The calling thread's object (made on first use for threads the platform did not create).
std::shared_ptr<CThreadObject> CurrentThreadObject();

// Looks a handle up, with the calling thread's pseudo handle resolved to its thread object.
std::shared_ptr<KernelObjectBase> LookupKernelHandle(HANDLE handle);
