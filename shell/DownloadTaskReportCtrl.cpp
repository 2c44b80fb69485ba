#include "shell/DownloadTaskReportCtrl.h"

#include "shell/TaskReportRecord.h"

const TaskMenuItem kTaskMenu[5] = {{ID_TASK_SHOW_DETAIL, "显示详细描述"},
                                   {0, nullptr},
                                   {ID_TASK_DELETE, "删除任务"},
                                   {0, nullptr},
                                   {ID_TASK_CLEAR, "清空"}};

namespace {
const UINT_PTR kRepaintTimer = 0x122;
const UINT kRepaintMs = 50;

struct ColumnSpec {
  const char* caption;
  int width;
};
const ColumnSpec kColumns[CTaskReportRecord::kColumnCount] = {
    {" ", 30}, {"名称", 200}, {"开始时间", 100}, {"结束时间", 100},
    {"任务", 50}, {"完成", 50}, {"失败", 50}, {"描述", 500}};

CTaskReportRecord* TaskOf(CXTPReportRecord* record) {
  return dynamic_cast<CTaskReportRecord*>(record);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDownloadTaskReportCtrl, CXTPReportControl)
  ON_WM_RBUTTONUP()
  ON_WM_TIMER()
  ON_COMMAND(ID_TASK_SHOW_DETAIL, OnShowDetail)
  ON_COMMAND(ID_TASK_DELETE, OnDeleteTask)
  ON_COMMAND(ID_TASK_CLEAR, OnClearTasks)
END_MESSAGE_MAP()

CDownloadTaskReportCtrl::CDownloadTaskReportCtrl() = default;

BOOL CDownloadTaskReportCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CXTPReportControl::Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id))
    return FALSE;
  for (int i = 0; i < CTaskReportRecord::kColumnCount; ++i) {
    auto* column = new CXTPReportColumn(i, kColumns[i].caption, kColumns[i].width, TRUE);
    column->SetSortable(TRUE);
    column->SetVisible(TRUE);
    AddColumn(column);
  }
  GetReportHeader()->SetAutoColumnSizing(TRUE);
  GetPaintManager()->m_strNoItems = "";
  if (!m_menu.CreatePopupMenu()) return FALSE;
  for (const TaskMenuItem& item : kTaskMenu)
    m_menu.AppendMenu(item.id ? MF_STRING : MF_SEPARATOR, item.id, item.text);
  return TRUE;
}

BOOL CDownloadTaskReportCtrl::IsTypeBusy(DWORD typeMask) const {
  if (typeMask == 0) return FALSE;
  auto* records = const_cast<CDownloadTaskReportCtrl*>(this)->GetRecords();
  for (int i = 0; i < records->GetCount(); ++i) {
    CTaskReportRecord* task = TaskOf(records->GetAt(i));
    if (task && task->IsRunning() && (task->GetTypeMask() & typeMask)) return TRUE;
  }
  return FALSE;
}

int CDownloadTaskReportCtrl::CountRunningTasks() const {
  auto* records = const_cast<CDownloadTaskReportCtrl*>(this)->GetRecords();
  int running = 0;
  for (int i = 0; i < records->GetCount(); ++i) {
    CTaskReportRecord* task = TaskOf(records->GetAt(i));
    if (task && task->IsRunning()) ++running;
  }
  return running;
}

void CDownloadTaskReportCtrl::CancelRunningTasks() {
  CXTPReportRecords* records = GetRecords();
  for (int i = 0; i < records->GetCount(); ++i) {
    CTaskReportRecord* task = TaskOf(records->GetAt(i));
    if (task && task->IsRunning()) task->EndTask("任务被中止", TRUE);
  }
}

CTaskReportRecord* CDownloadTaskReportCtrl::AddTask(const char* name, DWORD typeMask) {
  if (IsTypeBusy(typeMask)) return nullptr;
  auto* task = new CTaskReportRecord(++m_nTaskId, name);
  task->SetTypeMask(typeMask);
  AddRecord(task);
  return task;
}

CTaskReportRecord* CDownloadTaskReportCtrl::FindTask(int taskId) const {
  auto* records = const_cast<CDownloadTaskReportCtrl*>(this)->GetRecords();
  for (int i = 0; i < records->GetCount(); ++i) {
    CTaskReportRecord* task = TaskOf(records->GetAt(i));
    if (task && task->GetTaskId() == taskId) return task;
  }
  return nullptr;
}

void CDownloadTaskReportCtrl::DispatchTaskMessage(UINT message, int taskId, LPARAM lParam) {
  CTaskReportRecord* task = FindTask(taskId);
  if (!task) return;
  task->OnProgressMessage(message, lParam);
  // The rows stay as they are; only captions change. Reports (one per item of a job) are
  // shown by a repaint at most every kRepaintMs: a new layout or a repaint per message
  // would make every report cost the whole list.
  if (!m_bRepaintPending && SetTimer(kRepaintTimer, kRepaintMs, nullptr)) m_bRepaintPending = TRUE;
}

void CDownloadTaskReportCtrl::OnTimer(UINT_PTR id) {
  if (id != kRepaintTimer) return;
  KillTimer(kRepaintTimer);
  m_bRepaintPending = FALSE;
  RedrawControl();
}

void CDownloadTaskReportCtrl::RemoveTask(int taskId) {
  if (CTaskReportRecord* task = FindTask(taskId)) RemoveRecordEx(task, TRUE);
}

void CDownloadTaskReportCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  CXTPReportControl::OnRButtonUp(nFlags, point);
  ShowContextMenu(point);
}

BOOL CDownloadTaskReportCtrl::ShowContextMenu(CPoint point) {
  CXTPReportRow* row = HitTest(point);
  if (!row || row->IsGroupRow()) return FALSE;
  CTaskReportRecord* task = TaskOf(row->GetRecord());
  if (!task || task->IsRunning()) return FALSE;
  CPoint screen = point;
  ClientToScreen(&screen);
  // The choice comes back to this control as WM_COMMAND.
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
  return TRUE;
}

void CDownloadTaskReportCtrl::OnDeleteTask() {
  CXTPReportSelectedRows* selected = GetSelectedRows();
  if (!selected || selected->GetCount() == 0) return;
  CXTPReportRow* row = selected->GetAt(0);
  CTaskReportRecord* task = row && !row->IsGroupRow() ? TaskOf(row->GetRecord()) : nullptr;
  if (task && !task->IsRunning()) RemoveRecordEx(task, FALSE);
  Populate();
}

void CDownloadTaskReportCtrl::OnClearTasks() {
  CXTPReportRecords* records = GetRecords();
  for (int i = records->GetCount() - 1; i >= 0; --i) {
    CTaskReportRecord* task = TaskOf(records->GetAt(i));
    if (task && !task->IsRunning()) RemoveRecordEx(task, FALSE);
  }
  Populate();
}
