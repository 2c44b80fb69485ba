#include "foundation/WorkThread.h"

#include <vector>

#include "foundation/WorkLoop.h"
#include "platform/user/WinUser.h"

namespace {

// QS_ALLINPUT with touch and pointer input.
constexpr DWORD kAllInput = 0x1CFF;

bool ThreadStillRuns(HANDLE thread) {
  DWORD exitCode = 0;
  return GetExitCodeThread(thread, &exitCode) && exitCode == STILL_ACTIVE;
}

// Puts back what the wait took but must not act on, in the order it was taken.
void PostAgain(const std::vector<MSG>& held) {
  for (const MSG& msg : held) {
    if (msg.message == WM_QUIT && !msg.hwnd)
      PostQuitMessage(static_cast<int>(msg.wParam));
    else
      PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
}

}  // namespace

void WaitThreadWithMessagePump(HANDLE hThread, DWORD dwMilliseconds) {
  std::vector<MSG> held;
  while (ThreadStillRuns(hThread)) {
    if (MsgWaitForMultipleObjects(1, &hThread, FALSE, dwMilliseconds, kAllInput) !=
        WAIT_OBJECT_0 + 1)
      break;  // the thread ended, the time ran out, or the wait failed
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (msg.message == WM_CLOSE || msg.message == WM_QUIT) {
      held.push_back(msg);
      continue;
    }
    if (!msg.hwnd) continue;  // a thread message has nobody to go to here
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  PostAgain(held);
}

CWorkThread::CWorkThread()
    : m_hCompletionPort(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0)),
      m_hThread(nullptr),
      m_dwThreadId(0),
      m_bRunning(0) {}

CWorkThread::~CWorkThread() {
  Stop();
  if (m_hCompletionPort) CloseHandle(m_hCompletionPort);
}

BOOL CWorkThread::PostWork(ULONG_PTR code, DWORD number, LPVOID pointer) {
  return m_gate.Post(m_hCompletionPort, code, number, pointer);
}

int CWorkThread::Start() {
  m_gate.Open();
  m_hThread = CreateThread(nullptr, 0, &CWorkThread::ThreadProc, this, 0, &m_dwThreadId);
  return 0;
}

void CWorkThread::Stop() {
  m_bRunning = 0;
  m_gate.Close();
  PostWork(0, 0, nullptr);
  if (m_hThread) {
    WaitThreadWithMessagePump(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
}

DWORD WINAPI CWorkThread::ThreadProc(LPVOID param) {
  return RunWorkLoop(static_cast<CWorkThread*>(param));
}
