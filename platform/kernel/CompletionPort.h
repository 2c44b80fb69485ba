// I/O completion ports as job queues: packets (byte count, completion key, overlapped pointer)
// are posted by any thread and taken in posting order by whichever waiting thread gets them.
// Ports are not associated with files here; only CreateIoCompletionPort(INVALID_HANDLE_VALUE,
// NULL, ...) makes one. Closing the port's handle makes every waiting and later
// GetQueuedCompletionStatus fail with ERROR_ABANDONED_WAIT_0 and discards the queued packets.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/base/HandleTable.h"
#include "platform/kernel/KernelTypes.h"

class CCompletionPortObject : public KernelObjectBase {
 public:
  struct Packet {
    DWORD bytes;
    ULONG_PTR key;
    LPOVERLAPPED overlapped;
  };

  KernelObjectKind Kind() const override { return KernelObjectKind::CompletionPort; }
  void OnHandleClosed() override;

  bool Post(const Packet& packet);
  // false with the last error set: WAIT_TIMEOUT, or ERROR_ABANDONED_WAIT_0 once closed.
  bool Take(Packet* packet, DWORD milliseconds);
  // Threads blocked in Take right now (for tests that must close the port under them).
  int WaitingThreads() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Packet> m_packets;
  bool m_closed = false;
  int m_waiting = 0;
};

HANDLE CreateIoCompletionPort(HANDLE FileHandle, HANDLE ExistingCompletionPort,
                              ULONG_PTR CompletionKey, DWORD NumberOfConcurrentThreads);
BOOL PostQueuedCompletionStatus(HANDLE CompletionPort, DWORD dwNumberOfBytesTransferred,
                                ULONG_PTR dwCompletionKey, LPOVERLAPPED lpOverlapped);
// On a time-out: FALSE, last error WAIT_TIMEOUT, *lpOverlapped NULL.
BOOL GetQueuedCompletionStatus(HANDLE CompletionPort, LPDWORD lpNumberOfBytesTransferred,
                               PULONG_PTR lpCompletionKey, LPOVERLAPPED* lpOverlapped,
                               DWORD dwMilliseconds);
