#pragma once
// The task list of the even list-time service (243): every task with its item, moments and
// state, filled a second after the dialog opens; tasks are added through the item picker and
// the list-time dialog, and removed all at once, by history or by selection.

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#define IDD_LISTTIME_TASKS 243
#define IDC_LISTTIME_TASKS_LIST 1471
#define IDC_LISTTIME_TASKS_CLEAR 33015
#define IDC_LISTTIME_TASKS_HISTORY 1486
#define IDC_LISTTIME_TASKS_SELECTED 1485
#define IDC_LISTTIME_TASKS_REFRESH 1663
#define IDC_LISTTIME_TASKS_ADD 1011
#define LISTTIME_TASKS_LOAD_TIMER 257

class CIntelligentGoodsListTimeManageDlg : public CDialog {
 public:
  explicit CIntelligentGoodsListTimeManageDlg(CWnd* parent = nullptr)
      : CDialog(IDD_LISTTIME_TASKS, parent) {}

  // Refills the list from the table, earliest planned moment first.
  void LoadTasks();
  CListCtrl& GetTaskList() { return m_wndTasks; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnInitDialog() override;
  // Empties the list and the table without a question.
  void OnClearAll();
  // Keeps only the waiting tasks.
  void OnDeleteHistory();
  void OnDeleteSelected();
  // The picker over the items on sale, then the list-time dialog over the chosen ones.
  void OnAddTask();
  void OnRefresh() { LoadTasks(); }
  void OnTimer(UINT_PTR nIDEvent);
  void OnSize(UINT nType, int cx, int cy);

 private:
  CListCtrl m_wndTasks;
};
