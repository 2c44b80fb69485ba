#pragma once
// The user-interface thread of one log-view upload task: it holds the task until its
// initialisation makes the log-view window on this thread, then runs the window's message
// loop. The window's end posts the quit message that ends the thread.

#include "platform/ui/WinThread.h"

class CUploadTaskOutputThread : public CWinThread {
 public:
  CUploadTaskOutputThread();

  // The launch text is copied (NULL: none).
  void SetTask(DWORD taskKind, const char* title, CWnd* owner, const char* launchText);

  DWORD GetTaskKind() const { return m_dwTaskKind; }
  CString GetTitle() const { return m_strTitle; }
  CString GetLaunchText() const { return m_strLaunchText; }

  // Makes the window (no owner); FALSE when there is none.
  BOOL InitInstance() override;

  DECLARE_DYNCREATE(CUploadTaskOutputThread)

 private:
  DWORD m_dwTaskKind = 0;
  CString m_strTitle;
  CWnd* m_pOwner = nullptr;  // kept, not used: the window has no owner
  CString m_strLaunchText;
};
