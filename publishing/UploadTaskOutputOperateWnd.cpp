#include "publishing/UploadTaskOutputOperateWnd.h"

#include "publishing/UploadTaskOutputFrame.h"

BOOL CUploadTaskOutputOperateWnd::Create(CUploadTaskOutputFrame* taskWnd, CWnd* parent, UINT id) {
  m_pOutputWnd = taskWnd;
  return CUploadTaskOperateWnd::Create(nullptr, parent, id);
}

void CUploadTaskOutputOperateWnd::OnStop() {
  if (m_pOutputWnd) m_pOutputWnd->StopUpload();
}
