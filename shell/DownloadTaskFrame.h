#pragma once
// The task pane: a frame holding the task report (control id 4626). Jobs reach their row
// through the notify context AddTask hands out: messages 12930-12936 sent or posted to this
// frame with the row's task id as wParam.

#include "platform/ui/FrameWnd.h"

#include <functional>

class CDownloadTaskReportCtrl;
class CNotifyContext;
class CTaskReportRecord;

class CDownloadTaskFrame : public CFrameWnd {
 public:
  CDownloadTaskFrame();

  // A new context bound to a new row (second window: this frame; wParam: the task id;
  // lParam: the type mask; cancel event: the row's), with no reference yet; NULL when a
  // running row shares a type bit. Shows the task pane.
  CNotifyContext* AddTask(const char* name, DWORD typeMask);
  CTaskReportRecord* CreateTaskRecord(const char* name, DWORD typeMask);
  void RemoveTask(int taskId);
  CDownloadTaskReportCtrl* GetReport() const { return m_pReport; }

  // How AddTask shows the pane (the shop frame sets it).
  static void SetShowTaskPaneHook(std::function<void()> hook);

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_DYNCREATE(CDownloadTaskFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  CDownloadTaskReportCtrl* m_pReport = nullptr;
};
