// The loop that CWorkThread and CMultiWorkThread run on each of their threads.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/kernel/Kernel.h"

// The door of a worker's completion port: a job goes in before the quit codes or not at all.
// A job queued behind them would never run and its block never be freed, so once the worker
// stops the poster is refused and keeps the block. The quit code 0 always goes in.
class CJobGate {
 public:
  BOOL Post(HANDLE port, ULONG_PTR code, DWORD number, LPVOID pointer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed && code != 0) return FALSE;
    return PostQueuedCompletionStatus(port, number, code, static_cast<LPOVERLAPPED>(pointer));
  }
  // Before the quit codes are posted: every job let in comes before them.
  void Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = false;
  }

 private:
  std::mutex m_mutex;
  bool m_closed = false;
};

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
