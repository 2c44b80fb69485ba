// CWinThread and AfxBeginThread: user-interface threads made from a run-time class (their own
// message loop with pre-translation and idle work) and worker threads running a function.
//
// Each thread knows its CWinThread object (AfxGetThread) and, through it, its main window
// (AfxGetMainWnd): a thread without an object of its own answers with the application's.
// When the main window of a thread is destroyed, WM_QUIT is posted to that thread.
#pragma once

#include "platform/kernel/Kernel.h"
#include "platform/ui/Wnd.h"

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;
  MSG m_msgCur{};

  operator HANDLE() const { return m_hThread; }

  // Starts the thread (suspended with CREATE_SUSPENDED); the stack size is accepted and left
  // to the system.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD ResumeThread();
  // Priorities are recorded only: the threads of this system all run at the normal one.
  BOOL SetThreadPriority(int nPriority);
  int GetThreadPriority() const { return m_nPriority; }
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

  virtual CWnd* GetMainWnd();
  virtual BOOL InitInstance();
  // The message loop: messages through PumpMessage, idle work (OnIdle with counts 0, 1, ...)
  // whenever the queue has been drained, then a wait in GetMessage. Returns ExitInstance's code.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  // Deletes the object at the thread's end when m_bAutoDelete is set.
  virtual void Delete();

  DECLARE_DYNAMIC(CWinThread)

 protected:
  static DWORD ThreadEntry(LPVOID param);
  int m_nPriority = THREAD_PRIORITY_NORMAL;
  POINT m_ptLastMouse{-1, -1};
  friend class CWinApp;
};

// Starts a worker thread running pfnThreadProc(pParam).
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Starts a user-interface thread: an object of the class (derived from CWinThread) is made,
// its thread created suspended, given the priority and resumed unless CREATE_SUSPENDED asks
// otherwise. The thread runs InitInstance, then Run (or ExitInstance when InitInstance fails).
CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// The idle update of one window and what it holds (WM_IDLEUPDATECMDUI, wParam TRUE: disable
// what has no handler), as the idle work of a thread does it for its main window.
void AfxIdleUpdateWindow(CWnd* pWnd);

// Called by CWnd when its window is gone: a thread's main window that goes ends the thread's
// message loop.
void AfxMainWndGone(CWnd* pWnd);
