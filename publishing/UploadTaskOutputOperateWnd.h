#pragma once
// The bar above a log-view task's log: the same button "中止上传" and progress bar as the
// report view's, whose button stops the log-view task.

#include "publishing/UploadTaskOperateWnd.h"

class CUploadTaskOutputFrame;

class CUploadTaskOutputOperateWnd : public CUploadTaskOperateWnd {
 public:
  BOOL Create(CUploadTaskOutputFrame* taskWnd, CWnd* parent, UINT id);

 protected:
  void OnStop() override;

 private:
  CUploadTaskOutputFrame* m_pOutputWnd = nullptr;
};
