#pragma once
// The user-interface thread of one upload task: it holds the task until its initialisation
// makes the task window on this thread, then runs the window's message loop. The window's
// end posts the quit message that ends the thread.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/WinThread.h"

class CUploadTaskThread : public CWinThread {
 public:
  CUploadTaskThread();

  void SetTask(DWORD taskKind, const char* title, int listKind, const CArray<CGoodsNumIID>& items, CWnd* owner,
               const char* launchText);
  // An empty text leaves the parameter text as it is.
  void SetParamText(const char* text);
  void SetTaskValue(int value) { m_nTaskValue = value; }

  DWORD GetTaskKind() const { return m_dwTaskKind; }
  CString GetTitle() const { return m_strTitle; }
  int GetListKind() const { return m_nListKind; }
  const CArray<CGoodsNumIID>& GetItems() const { return m_items; }
  CString GetParamText() const { return m_strParam; }
  int GetTaskValue() const { return m_nTaskValue; }
  CString GetLaunchText() const { return m_strLaunchText; }

  // Makes the task window (no owner) and forgets the items; FALSE when there is no window.
  BOOL InitInstance() override;

  DECLARE_DYNCREATE(CUploadTaskThread)

 private:
  DWORD m_dwTaskKind = 0;
  CString m_strTitle;
  int m_nListKind = 0;
  CArray<CGoodsNumIID> m_items;
  CString m_strParam;
  CWnd* m_pOwner = nullptr;  // kept, not used: the window has no owner
  int m_nTaskValue = 0;
  CString m_strLaunchText;
};
