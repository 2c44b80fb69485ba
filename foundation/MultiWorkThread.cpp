/*
 * Starts the pool's threads, passes jobs to them through a gate and one shared port, and joins
 * them on stop; each thread runs RunWorkLoop on the pool object.
 */
#include "foundation/MultiWorkThread.h"

#include "foundation/WorkLoop.h"

CMultiWorkThread::CMultiWorkThread()
    : m_nThreadCount(0),
      m_hCompletionPort(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0)),
      m_phThreads(nullptr),
      m_pdwThreadIds(nullptr),
      m_bRunning(0) {}

CMultiWorkThread::~CMultiWorkThread() {
  // By now the derived part is destroyed and OnWork is pure again, so a derived class should call
  // StopAll in its own destructor.
  StopAll();
  if (m_hCompletionPort) CloseHandle(m_hCompletionPort);
  delete[] m_phThreads;
  delete[] m_pdwThreadIds;
}

BOOL CMultiWorkThread::PostWork(ULONG_PTR code, DWORD number, LPVOID pointer) {
  return m_gate.Post(m_hCompletionPort, code, number, pointer);
}

int CMultiWorkThread::Start(int nThreads) {
  if (m_phThreads || nThreads < 0) return 0;  // a pool is started once
  m_nThreadCount = nThreads;
  // Zeroed, so StopAll can skip entries whose thread was not created.
  m_phThreads = new HANDLE[nThreads]();
  m_pdwThreadIds = new DWORD[nThreads]();
  for (int i = 0; i < nThreads; ++i) {
    m_phThreads[i] =
        CreateThread(nullptr, 0, &CMultiWorkThread::ThreadProc, this, 0, &m_pdwThreadIds[i]);
  }
  return 0;
}

void CMultiWorkThread::StopAll() {
  m_bRunning = 0;
  m_gate.Close();
  for (int i = 0; i < m_nThreadCount; ++i) PostWork(0, 0, nullptr);
  for (int i = 0; i < m_nThreadCount; ++i) {
    // Entries already joined are null, which lets the destructor repeat an earlier StopAll.
    if (m_phThreads[i] && WaitForSingleObject(m_phThreads[i], INFINITE) == WAIT_OBJECT_0) {
      CloseHandle(m_phThreads[i]);
      m_phThreads[i] = nullptr;
    }
  }
}

DWORD WINAPI CMultiWorkThread::ThreadProc(LPVOID param) {
  return RunWorkLoop(static_cast<CMultiWorkThread*>(param));
}
