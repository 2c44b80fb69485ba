/*
 * Shows the tasks of intelligentgoodslisttime in a list and lets the user add, remove and reload
 * them. The controls come from a template built in code, and a one-shot timer starts the first
 * load. LoadTasks stores the task's id as the row's item data, which the deletion by selection
 * relies on. The deletions change the list and the table side by side, while adding goes through
 * the picker and the planning dialog and then reloads everything.
 */
#include "autoservices/IntelligentGoodsListTimeManageDlg.h"

#include <cstdlib>

#include "autoservices/AutoServiceTables.h"
#include "autoservices/AutoServicesHost.h"
#include "autoservices/IntelligentGoodsListTimeDlg.h"
#include "autoservices/ServiceClock.h"
#include "platform/ui/DialogTemplate.h"
#include "store/LocalDB.h"

namespace {

const DWORD kTaskButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// The ids here must match those in the message map, and IDC_LISTTIME_TASKS_LIST is the one
// OnInitDialog subclasses. The item count in the template below is computed from this array, so a
// new control needs no other number changed.
const DialogItemTemplate kListTimeTasksItems[] = {
    {"Button", "添加任务", IDC_LISTTIME_TASKS_ADD, 7, 6, 60, 15, kTaskButton, 0},
    {"Button", "删除选择任务", IDC_LISTTIME_TASKS_SELECTED, 72, 6, 60, 15, kTaskButton, 0},
    {"Button", "删除历史任务", IDC_LISTTIME_TASKS_HISTORY, 137, 6, 60, 15, kTaskButton, 0},
    {"Button", "清除所有任务", IDC_LISTTIME_TASKS_CLEAR, 202, 6, 60, 15, kTaskButton, 0},
    {"Button", "刷新任务列表", IDC_LISTTIME_TASKS_REFRESH, 267, 6, 60, 15, kTaskButton, 0},
    {WC_LISTVIEW, "", IDC_LISTTIME_TASKS_LIST, 7, 27, 566, 270,
     LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kListTimeTasksTemplate = {
    IDD_LISTTIME_TASKS,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    580,
    304,
    "线上在售宝贝智能调整上架时间管理",
    "MS Shell Dlg",
    9,
    kListTimeTasksItems,
    static_cast<int>(sizeof kListTimeTasksItems / sizeof kListTimeTasksItems[0])};
REGISTER_DIALOG_TEMPLATE(kListTimeTasksTemplate);

// Shared by TaskStateText and OnDeleteHistory, which recognises waiting rows by this text in
// column 4. Both must keep using the same constant.
const char kWaitingText[] = "等待执行";

const char* TaskStateText(int status) {
  switch (status) {
    case 0: return kWaitingText;
    case 1: return "执行完成";
    case 2: return "失效任务";
    default: return "";
  }
}

// Parses 64 bits, so moments beyond the 32-bit range of seconds survive.
CString TaskTimeText(const char* seconds) { return FormatServiceTime(strtoll(seconds, nullptr, 10)); }

}  // namespace

BEGIN_MESSAGE_MAP(CIntelligentGoodsListTimeManageDlg, CDialog)
  ON_BN_CLICKED(IDC_LISTTIME_TASKS_CLEAR, OnClearAll)
  ON_BN_CLICKED(IDC_LISTTIME_TASKS_HISTORY, OnDeleteHistory)
  ON_BN_CLICKED(IDC_LISTTIME_TASKS_SELECTED, OnDeleteSelected)
  ON_BN_CLICKED(IDC_LISTTIME_TASKS_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_LISTTIME_TASKS_ADD, OnAddTask)
  ON_WM_TIMER()
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CIntelligentGoodsListTimeManageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndTasks.SubclassDlgItem(IDC_LISTTIME_TASKS_LIST, this);
  m_wndTasks.InsertColumn(0, "宝贝编码", LVCFMT_LEFT, 120);
  m_wndTasks.InsertColumn(1, "名称", LVCFMT_LEFT, 300);
  m_wndTasks.InsertColumn(2, "任务创建时间", LVCFMT_LEFT, 120);
  m_wndTasks.InsertColumn(3, "宝贝上架时间", LVCFMT_LEFT, 120);
  m_wndTasks.InsertColumn(4, "任务状态", LVCFMT_LEFT, 200);
  m_wndTasks.SetExtendedStyle(m_wndTasks.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // The load is put off so that the dialog can appear before the table is read and the titles are
  // looked up.
  SetTimer(LISTTIME_TASKS_LOAD_TIMER, 1000, nullptr);
  return TRUE;
}

void CIntelligentGoodsListTimeManageDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != LISTTIME_TASKS_LOAD_TIMER) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  // Windows timers repeat; killing it here makes the load happen once.
  KillTimer(LISTTIME_TASKS_LOAD_TIMER);
  LoadTasks();
}

void CIntelligentGoodsListTimeManageDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A size message can arrive while the dialog is being created, before the list is subclassed.
  if (!m_wndTasks.GetSafeHwnd()) return;
  CRect list;
  m_wndTasks.GetWindowRect(&list);
  ScreenToClient(&list);
  // Left and top stay put and the list grows to leave 5 pixels on the right and 10 below. With the
  // list at (10, 44) and a client area of 900 by 500, it becomes 885 wide and 446 high.
  m_wndTasks.MoveWindow(list.left, list.top, cx - list.left - 5, cy - list.top - 10);
}

void CIntelligentGoodsListTimeManageDlg::LoadTasks() {
  m_wndTasks.DeleteAllItems();
  CppSQLite3Table tasks = AutoServiceTable(
      "select id,num_iid,createtime,listtime,status,result from intelligentgoodslisttime order by listtime asc;");
  CLocalDB* db = AutoServiceDB();
  for (int row = 0; row < tasks.NumRows(); ++row) {
    tasks.SetRow(row);
    const char* number = tasks.GetStringField(1, "");
    // Appending keeps the order of the query, earliest list time first.
    int at = m_wndTasks.InsertItem(m_wndTasks.GetItemCount(), number);
    if (at < 0) break;
    // The id identifies the task; the item number would not, as one item can have several tasks
    // over time.
    m_wndTasks.SetItemData(at, static_cast<DWORD_PTR>(tasks.GetIntField(0, 0)));
    m_wndTasks.SetItemText(at, 1, db ? db->GetItemTitle(number, 8192) : CString());
    m_wndTasks.SetItemText(at, 2, TaskTimeText(tasks.GetStringField(2, "0")));
    m_wndTasks.SetItemText(at, 3, TaskTimeText(tasks.GetStringField(3, "0")));
    m_wndTasks.SetItemText(at, 4, TaskStateText(tasks.GetIntField(4, -1)));
  }
}

void CIntelligentGoodsListTimeManageDlg::OnClearAll() {
  m_wndTasks.DeleteAllItems();
  AutoServiceExec("delete from intelligentgoodslisttime;");
}

void CIntelligentGoodsListTimeManageDlg::OnDeleteHistory() {
  // Runs from the last row up, because deleting a row shifts those below it.
  for (int row = m_wndTasks.GetItemCount() - 1; row >= 0; --row)
    if (m_wndTasks.GetItemText(row, 4) != kWaitingText) m_wndTasks.DeleteItem(row);
  AutoServiceExec("delete from intelligentgoodslisttime where status<>0;");
}

void CIntelligentGoodsListTimeManageDlg::OnDeleteSelected() {
  CArray<int> rows;
  // The selected rows are collected first, since deleting while walking the selection would shift
  // the indexes still to come.
  POSITION pos = m_wndTasks.GetFirstSelectedItemPosition();
  while (pos) rows.Add(m_wndTasks.GetNextSelectedItem(pos));
  if (rows.GetSize() == 0) {
    MessageBox("请选择你要删除的任务", nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CArray<int> ids;
  // Indexes were gathered in ascending order, so going backwards keeps the remaining ones valid:
  // with rows 2 and 5 selected, 5 goes first and 2 still names the same task. The id must be read
  // before its row is deleted.
  for (INT_PTR i = rows.GetSize(); i-- > 0;) {
    ids.Add(static_cast<int>(m_wndTasks.GetItemData(rows[i])));
    m_wndTasks.DeleteItem(rows[i]);
  }
  AutoServiceExecForEachId("delete from intelligentgoodslisttime where id=?;", ids);
}

void CIntelligentGoodsListTimeManageDlg::OnAddTask() {
  IAutoServicesHost* host = GetAutoServicesHost();
  CArray<CGoodsNumIID> chosen;
  CString sql;
  // The same 8192 goes to SetGoods below and to GetItemTitle in LoadTasks; change them together.
  sql.Format("select * from items where item_state>=%d;", 8192);
  if (host && host->SelectGoods(this, sql, "选择添加到线上在售宝贝智能调整上架时间的宝贝", chosen) == 1 &&
      chosen.GetSize() > 0) {
    CIntelligentGoodsListTimeDlg dlg(this);
    dlg.SetGoods(chosen, 8192);
    dlg.DoModal();
  }
  // Reloads even when the picker was cancelled, so the list also picks up states changed
  // meanwhile.
  LoadTasks();
}
