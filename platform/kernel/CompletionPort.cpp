/*
 * Passes packets from posting threads to waiting ones through a deque guarded by the port's own
 * mutex, with a condition variable to wake the waiters. The posting and dequeuing calls resolve
 * the handle to the port object and then work through Post and Take; any blocking happens inside
 * Take. Closing is final: nothing here clears m_closed again, and Post and Take both test it under
 * the mutex.
 */
#include "platform/kernel/CompletionPort.h"

#include "platform/base/LastError.h"

void CCompletionPortObject::OnHandleClosed() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  m_packets.clear();
  // Wakes every waiter, not just one, because each has to see m_closed and return; Post no longer
  // signals once the port is closed.
  m_posted.notify_all();
}

bool CCompletionPortObject::Post(const Packet& packet) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_closed) return false;
  m_packets.push_back(packet);
  m_posted.notify_one();
  return true;
}

bool CCompletionPortObject::Take(Packet* packet, DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Checked before sleeping and after each wake-up, so a packet already queued is taken at once
  // and a spurious wake-up goes back to waiting.
  auto ready = [this] { return m_closed || !m_packets.empty(); };
  ++m_waiting;
  bool got = true;
  // INFINITE needs its own branch: passed on as a number it would be a finite wait of about 49.7
  // days.
  if (milliseconds == INFINITE) {
    m_posted.wait(lock, ready);
  } else {
    // With 0 milliseconds this is a poll that fails at once when the port is open and empty.
    got = m_posted.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  }
  --m_waiting;
  if (!got) {
    SetLastError(WAIT_TIMEOUT);
    return false;
  }
  // Must come before the queue is read: closing empties the deque, and front() on an empty deque
  // is undefined.
  if (m_closed) {
    SetLastError(ERROR_ABANDONED_WAIT_0);
    return false;
  }
  *packet = m_packets.front();
  m_packets.pop_front();
  return true;
}

int CCompletionPortObject::WaitingThreads() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_waiting;
}

HANDLE CreateIoCompletionPort(HANDLE FileHandle, HANDLE ExistingCompletionPort, ULONG_PTR,
                              DWORD) {
  // Only the job-queue use exists here: a new port with no file.
  if (FileHandle != INVALID_HANDLE_VALUE || ExistingCompletionPort != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return HandleTable::Instance().Insert(std::make_shared<CCompletionPortObject>());
}

BOOL PostQueuedCompletionStatus(HANDLE CompletionPort, DWORD dwNumberOfBytesTransferred,
                                ULONG_PTR dwCompletionKey, LPOVERLAPPED lpOverlapped) {
  auto port = HandleTable::Instance().LookupAs<CCompletionPortObject>(CompletionPort);
  // A port that closes between the lookup and Post refuses the packet, which the caller sees as an
  // invalid handle.
  if (!port || !port->Post({dwNumberOfBytesTransferred, dwCompletionKey, lpOverlapped})) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetQueuedCompletionStatus(HANDLE CompletionPort, LPDWORD lpNumberOfBytesTransferred,
                               PULONG_PTR lpCompletionKey, LPOVERLAPPED* lpOverlapped,
                               DWORD dwMilliseconds) {
  if (lpOverlapped) *lpOverlapped = nullptr;
  auto port = HandleTable::Instance().LookupAs<CCompletionPortObject>(CompletionPort);
  if (!port) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  CCompletionPortObject::Packet packet;
  if (!port->Take(&packet, dwMilliseconds)) return FALSE;
  if (lpNumberOfBytesTransferred) *lpNumberOfBytesTransferred = packet.bytes;
  if (lpCompletionKey) *lpCompletionKey = packet.key;
  if (lpOverlapped) *lpOverlapped = packet.overlapped;
  return TRUE;
}
