/*
 * Runs threads behind CWinThread objects and supplies their message loop. ThreadEntry records the
 * object in a thread-local slot, then either calls the worker function or goes through
 * InitInstance, Run and ExitInstance. Run alternates idle work with PumpMessage, which offers a
 * message to pre-translation before it is dispatched. AfxGetThread reads the slot and falls back
 * to the application object; through it AfxMainWndGone finds whose main window went and posts the
 * quit message that ends the loop.
 */
#include "platform/ui/WinThread.h"

#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Set by ThreadEntry while the thread's code runs; null on a thread that was not started there.
thread_local CWinThread* t_thread = nullptr;

}  // namespace

CWinApp* UiApplicationObject();

CWinThread::CWinThread() = default;
CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
  // The slot is the calling thread's, which need not be the thread this object stands for, hence
  // the comparison.
  if (t_thread == this) t_thread = nullptr;
}

DWORD CWinThread::ThreadEntry(LPVOID param) {
  auto* self = static_cast<CWinThread*>(param);
  t_thread = self;
  int code;
  if (self->m_pfnThreadProc) {
    code = static_cast<int>(self->m_pfnThreadProc(self->m_pThreadParams));
  } else {
    // A failed InitInstance skips the loop, but ExitInstance still runs and gives the exit code.
    code = self->InitInstance() ? self->Run() : self->ExitInstance();
  }
  // Cleared before Delete, which may free the object; the exit code waits in a local for the same
  // reason.
  t_thread = nullptr;
  self->Delete();
  return static_cast<DWORD>(code);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // One object starts one thread: the handle stays set after the thread ends, so a second call
  // fails.
  if (m_hThread) return FALSE;
  DWORD id = 0;
  m_hThread = ::CreateThread(lpSecurityAttrs, 0, &CWinThread::ThreadEntry, this, dwCreateFlags & CREATE_SUSPENDED, &id);
  m_nThreadID = id;
  return m_hThread != nullptr;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::SetThreadPriority(int nPriority) {
  m_nPriority = nPriority;
  return m_hThread != nullptr;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

CWnd* CWinThread::GetMainWnd() {
  // An active window, when set, takes precedence over the main window.
  if (m_pActiveWnd) return m_pActiveWnd;
  return m_pMainWnd;
}

// A plain CWinThread without a function therefore ends without entering Run.
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  // With the base OnIdle, count 0 returns FALSE, so one idle pass runs and GetMessage then waits.
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // Idle work while nothing is waiting; then GetMessage waits (no busy loop).
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    // Drains the queue before idle work is considered again; a message IsIdleMessage refuses does
    // not restart the idle count.
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  // GetMessage returns 0 for WM_QUIT and leaves it in m_msgCur, where ExitInstance reads the exit
  // code.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  UiHitTestMouseMessage(&m_msgCur);
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd) return FALSE;  // thread messages: nobody here wants them
  if (AfxPreTranslateMessage(pMsg)) return TRUE;
  // The main window sees what its owned windows did not take (its accelerators).
  CWnd* main = GetMainWnd();
  // The main window and its children were already covered by the climb in AfxPreTranslateMessage,
  // so they are not asked twice.
  if (main && main->m_hWnd && main->m_hWnd != pMsg->hwnd && !::IsChild(main->m_hWnd, pMsg->hwnd)) {
    return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Paints and a pointer that did not move change nothing the idle update would show.
  if (pMsg->message == WM_PAINT || pMsg->message == WM_IDLEUPDATECMDUI) return FALSE;
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // The casts keep the sign: a low word of 0xFFFF is -1, not 65535.
    POINT pt{static_cast<SHORT>(LOWORD(pMsg->lParam)), static_cast<SHORT>(HIWORD(pMsg->lParam))};
    if (pt.x == m_ptLastMouse.x && pt.y == m_ptLastMouse.y) return FALSE;
    m_ptLastMouse = pt;
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = m_pMainWnd;
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) AfxIdleUpdateWindow(main);
    // Every other visible frame of the thread too (the tool frames the main window owns):
    // their bars are updated as the main window's are.
    std::vector<HWND> frames;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&frames));
    // The handles are collected first because an update may create or destroy windows; each is
    // checked again before use.
    for (HWND hwnd : frames) {
      auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hwnd));
      if (frame && frame != main && ::IsWindow(hwnd) && ::IsWindowVisible(hwnd)) AfxIdleUpdateWindow(frame);
    }
  }
  // Zero and higher counts ask for no further pass.
  return lCount < 0;
}

// Before any message has arrived m_msgCur is all zero, so a failed InitInstance gives 0.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

namespace {

// The thread is created suspended, given its priority, and resumed unless the caller wants
// it suspended; a thread that cannot be created takes its object with it.
CWinThread* StartThread(CWinThread* thread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // Always suspended at first, so that the handle, the thread ID and the priority are stored
  // before the thread runs.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pfnThreadProc) return nullptr;
  return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  CObject* object = pThreadClass->CreateObject();
  auto* thread = dynamic_cast<CWinThread*>(object);
  // The class may make no object at all; deleting null does nothing.
  if (!thread) {
    delete object;
    return nullptr;
  }
  return StartThread(thread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxGetThread() {
  if (t_thread) return t_thread;
  return UiApplicationObject();
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

void AfxIdleUpdateWindow(CWnd* pWnd) {
  if (!pWnd || !pWnd->m_hWnd) return;
  pWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

// Must run on the window's own thread, since both AfxGetThread and PostQuitMessage act on the
// calling thread.
void AfxMainWndGone(CWnd* pWnd) {
  CWinThread* thread = AfxGetThread();
  if (!thread || !pWnd) return;
  if (thread->m_pActiveWnd == pWnd) thread->m_pActiveWnd = nullptr;
  if (thread->m_pMainWnd == pWnd) {
    thread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
}
