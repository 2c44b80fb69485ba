// A pool of N worker threads sharing one I/O completion port: jobs are taken in posting order
// by whichever thread is free, so OnWork runs on up to N threads at once and must be safe for
// concurrent calls. Jobs are (code, number, pointer) as for CWorkThread; code 0 ends one
// thread.
//
// StopAll waits for the threads without handling window messages: a pool job must never wait
// for the message loop of the thread that stops the pool (no SendMessage to its windows), or
// the stop never returns.
#pragma once

#include <atomic>

#include "foundation/WorkLoop.h"
#include "platform/kernel/Kernel.h"

class CMultiWorkThread {
 public:
  CMultiWorkThread();
  // StopAll, then closes the port and frees the arrays.
  virtual ~CMultiWorkThread();
  CMultiWorkThread(const CMultiWorkThread&) = delete;
  CMultiWorkThread& operator=(const CMultiWorkThread&) = delete;

  // Queues a job; nonzero when queued, 0 when the port refused it or StopAll has begun (the
  // poster keeps the block then).
  BOOL PostWork(ULONG_PTR code, DWORD number, LPVOID pointer);
  // Starts nThreads threads (once per object); always 0. A thread that cannot be created
  // leaves its entry NULL.
  int Start(int nThreads);
  // Clears the running flag, queues one quit code per thread behind the jobs already queued,
  // then waits for each thread in turn and closes its handle (the entry becomes NULL).
  void StopAll();
  BOOL IsRunning() const { return m_bRunning != 0; }

  static DWORD WINAPI ThreadProc(LPVOID param);

  virtual void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) = 0;

  int m_nThreadCount;
  HANDLE m_hCompletionPort;
  HANDLE* m_phThreads;
  DWORD* m_pdwThreadIds;
  // Shared by all threads: set when a loop begins, cleared when one ends.
  std::atomic<LONG> m_bRunning;

 private:
  CJobGate m_gate;
};
