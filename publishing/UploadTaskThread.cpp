#include "publishing/UploadTaskThread.h"

#include "publishing/UploadTaskFrame.h"

IMPLEMENT_DYNCREATE(CUploadTaskThread, CWinThread)

CUploadTaskThread::CUploadTaskThread() = default;

void CUploadTaskThread::SetTask(DWORD taskKind, const char* title, int listKind, const CArray<CGoodsNumIID>& items,
                                CWnd* owner, const char* launchText) {
  m_dwTaskKind = taskKind;
  m_strTitle = title ? title : "";
  m_nListKind = listKind;
  m_items = items;
  m_pOwner = owner;
  m_strLaunchText = launchText ? launchText : "";
}

void CUploadTaskThread::SetParamText(const char* text) {
  if (text && *text) m_strParam = text;
}

BOOL CUploadTaskThread::InitInstance() {
  CUploadTaskFrame* frame = CreateUploadTaskFrame(m_dwTaskKind, m_strTitle, m_nListKind, m_items, nullptr, m_strParam,
                                                  m_nTaskValue, m_strLaunchText);
  m_items.RemoveAll();
  if (!frame) return FALSE;
  m_pMainWnd = frame;
  return TRUE;
}
