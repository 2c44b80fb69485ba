#include "publishing/UploadTaskOutputThread.h"

#include "publishing/UploadTaskOutputFrame.h"

IMPLEMENT_DYNCREATE(CUploadTaskOutputThread, CWinThread)

CUploadTaskOutputThread::CUploadTaskOutputThread() = default;

void CUploadTaskOutputThread::SetTask(DWORD taskKind, const char* title, CWnd* owner, const char* launchText) {
  m_dwTaskKind = taskKind;
  m_strTitle = title ? title : "";
  m_pOwner = owner;
  m_strLaunchText = launchText ? launchText : "";
}

BOOL CUploadTaskOutputThread::InitInstance() {
  CUploadTaskOutputFrame* frame = CreateUploadTaskOutputFrame(m_dwTaskKind, m_strTitle, nullptr, m_strLaunchText);
  if (!frame) return FALSE;
  m_pMainWnd = frame;
  return TRUE;
}
