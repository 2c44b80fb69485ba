// Background work on one worker thread fed through an I/O completion port, and the wait for a
// thread that keeps handling the waiting thread's window messages.
//
// A job is (code, number, pointer): the packet's completion key, byte count and overlapped
// pointer. Code 0 is reserved: it ends the worker. A heap block passed as the pointer belongs
// to the handler once PostWork has succeeded (OnWork frees it, also when the job fails); if
// PostWork fails the poster still owns it. Blocks begin with an OVERLAPPED header that the
// port carries and nobody reads.
//
// Typical use: a window or service class derives from CWorkThread, calls Start when it is
// created, PostWork from its user-interface thread, and Stop in its own destructor (before its
// members go), on the thread that owns the windows the worker reports to. The worker calls the
// object's virtual members (OnWork and whatever it calls), so a class that others derive from
// cannot stop it late enough in its own destructor: by then the derived part has gone. Such a
// window stops its worker when the window is destroyed (WM_DESTROY), and a derived class whose
// object may go with its window still alive stops it in its own destructor.
#pragma once

#include <atomic>

#include "foundation/WorkLoop.h"
#include "platform/kernel/Kernel.h"

// Waits until the thread has ended while handling the calling thread's window messages, so
// that a thread which meanwhile SendMessages to a window of the caller gets its answer.
// Each pass waits (MsgWaitForMultipleObjects, up to dwMilliseconds) for the thread or for new
// input, then removes one message: messages sent from other threads are delivered inside
// that PeekMessage, a posted window message is translated and dispatched, and a thread
// message (no window) is dropped. The wait ends when the thread has ended, on a time-out, or
// on a failed wait.
// WM_CLOSE and WM_QUIT are not dispatched during the wait and do not end it: the wait goes on
// until the thread has ended (CWorkThread::Stop must not return while its worker runs,
// because its caller goes on to destroy the worker's object), and they are posted again once
// the wait is over, so a window that posted WM_QUIT to its own thread before waiting still
// sees its message loop end afterwards, and a window asked to close still closes.
void WaitThreadWithMessagePump(HANDLE hThread, DWORD dwMilliseconds);

class CWorkThread {
 public:
  CWorkThread();
  // Stops the worker and closes the port; jobs still queued are discarded without running.
  virtual ~CWorkThread();
  CWorkThread(const CWorkThread&) = delete;
  CWorkThread& operator=(const CWorkThread&) = delete;

  // Queues a job; nonzero when queued, 0 when the port refused it or the worker was stopped
  // (a job behind the quit code would never run, and its block never be freed). Any thread,
  // any time.
  BOOL PostWork(ULONG_PTR code, DWORD number, LPVOID pointer);
  // Creates the worker thread; jobs posted before it wait in the port and run in order.
  // Always 0; a failed creation leaves m_hThread NULL.
  int Start();
  // Clears the running flag, queues the quit code behind every job posted before it and, when
  // a thread was started, waits for it with WaitThreadWithMessagePump and closes its handle.
  // Jobs are refused from then on, until the next Start.
  void Stop();
  BOOL IsRunning() const { return m_bRunning != 0; }

  static DWORD WINAPI ThreadProc(LPVOID param);

  // Runs one job on the worker thread, one after the other, never for code 0.
  virtual void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) = 0;

  HANDLE m_hCompletionPort;
  HANDLE m_hThread;
  DWORD m_dwThreadId;
  // 1 while the worker's loop runs; informational only.
  std::atomic<LONG> m_bRunning;

 private:
  CJobGate m_gate;
};
