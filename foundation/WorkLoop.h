// The loop that CWorkThread and CMultiWorkThread run on each of their threads.
#pragma once

#include <atomic>

#include "platform/kernel/Kernel.h"

// Takes the jobs of the worker's completion port in posting order and hands each to
// worker->OnWork until the quit code 0 arrives or the port fails (closed). A job that throws
// is swallowed: cleaning up after a failed job is its handler's duty, and one bad job must
// not end the worker.
template <class Worker>
DWORD RunWorkLoop(Worker* worker) {
  if (!worker) return 0;
  worker->m_bRunning = 1;
  for (;;) {
    DWORD number = 0;
    ULONG_PTR code = 0;
    LPOVERLAPPED pointer = nullptr;
    if (!GetQueuedCompletionStatus(worker->m_hCompletionPort, &number, &code, &pointer,
                                   INFINITE) ||
        code == 0)
      break;
    try {
      worker->OnWork(code, number, pointer);
    } catch (...) {
    }
  }
  worker->m_bRunning = 0;
  return 0;
}
