#pragma once
// The report of the task pane: one CTaskReportRecord per background job, task ids from 1
// (never reused during a run), type bits that no two running rows share, the job messages
// routed to their row, and the context menu over ended rows ("显示详细描述", "删除任务",
// "清空"), which never touches a running row.

#include "platform/ui/Menu.h"
#include "platform/ui/ReportControl.h"

class CTaskReportRecord;

#define IDC_DOWNLOAD_TASK_REPORT 4626
#define ID_TASK_SHOW_DETAIL 13622
#define ID_TASK_DELETE 13621
#define ID_TASK_CLEAR 13623

// The menu over an ended row: command id (0: a separator) and text.
struct TaskMenuItem {
  UINT id;
  const char* text;
};
extern const TaskMenuItem kTaskMenu[5];

class CDownloadTaskReportCtrl : public CXTPReportControl {
 public:
  CDownloadTaskReportCtrl();

  // Child, visible, bordered, with the eight columns; automatic column sizing; no text in an
  // empty list.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);

  // A new running row, or NULL when a running row shares a bit of the mask.
  CTaskReportRecord* AddTask(const char* name, DWORD typeMask);
  BOOL IsTypeBusy(DWORD typeMask) const;
  // The rows still running, and their end at the program's exit: each as the seller's cancel
  // ends it (its job's cancel event set).
  int CountRunningTasks() const;
  void CancelRunningTasks();
  CTaskReportRecord* FindTask(int taskId) const;
  // A job message for the row of taskId; dropped when there is no such row.
  void DispatchTaskMessage(UINT message, int taskId, LPARAM lParam);
  void RemoveTask(int taskId);

  // The menu opens only over an ended row that is no group row; TRUE when it opened.
  BOOL ShowContextMenu(CPoint point);
  void OnDeleteTask();
  void OnClearTasks();
  void OnShowDetail() {}

  CMenu* GetContextMenu() { return &m_menu; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnTimer(UINT_PTR id);

 private:
  CMenu m_menu;
  int m_nTaskId = 0;
  BOOL m_bRepaintPending = FALSE;
};
