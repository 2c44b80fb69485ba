#include "publishing/UploadTaskFrame.h"

#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Window.h"
#include "publishing/BatchTaskReportRecord.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskOperateWnd.h"
#include "publishing/UploadTaskReportCtrl.h"
#include "service/ServiceMessages.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

#include <mutex>

IMPLEMENT_DYNCREATE(CUploadTaskFrame, CUploadTaskFrameBase)

namespace {

std::mutex g_runnerLock;
UploadTaskRunner g_runner;

UploadTaskRunner CurrentRunner() {
  std::lock_guard<std::mutex> lock(g_runnerLock);
  return g_runner;
}

bool IsUploadStepMessage(UINT message) {
  switch (message) {
    case WM_UPLOAD_SYNC_RESULT:
    case WM_UPLOAD_ITEM_SUCCEEDED:
    case WM_UPLOAD_MAIN_PICTURE_DONE:
    case WM_UPLOAD_RESULT_TEXT:
    case WM_UPLOAD_ITEM_FAILED:
    case WM_UPLOAD_MAIN_PICTURE_TEXT:
    case WM_UPLOAD_DESC_PICTURES_MOVED:
    case WM_UPLOAD_DESC_PICTURES_TEXT:
    case WM_TASK_ITEM_DONE:
      return true;
    default:
      return false;
  }
}

// The task-pane messages of shared service code reach task windows too; they mean nothing here.
bool IsIgnoredTaskMessage(UINT message) {
  return (message >= WM_TASK_PICTURE_DONE && message <= WM_TASK_TOTAL) ||
         (message >= WM_TASK_STEP && message <= WM_TASK_ERROR);
}

}  // namespace

void SetUploadTaskRunner(UploadTaskRunner runner) {
  std::lock_guard<std::mutex> lock(g_runnerLock);
  g_runner = std::move(runner);
}

BEGIN_MESSAGE_MAP(CUploadTaskFrame, CUploadTaskFrameBase)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUploadTaskFrame::CUploadTaskFrame() = default;

void CUploadTaskFrame::SetTask(const CArray<CGoodsNumIID>& items, int listKind, DWORD taskKind) {
  m_items = items;
  m_nListKind = listKind;
  m_dwTaskKind = taskKind;
  m_strResultText = UploadTaskResultText(taskKind);
  m_nColumnMask = UploadTaskColumnMask(taskKind);
}

BOOL CUploadTaskFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!CreateSplitter()) return FALSE;
  auto* bar = new CUploadTaskOperateWnd;
  m_pOperate = bar;
  if (!bar->Create(this, &m_wndSplitter, UINT(PaneId(0)))) return FALSE;
  m_pReport = new CUploadTaskReportCtrl;
  CRect empty(0, 0, 0, 0);
  if (!m_pReport->Create(empty, &m_wndSplitter, UINT(PaneId(1)))) return FALSE;
  static const int kOptionalColumns[][2] = {{3, 1}, {4, 2}, {5, 4}, {6, 8}};
  for (const auto& column : kOptionalColumns)
    if (!(m_nColumnMask & column[1])) m_pReport->GetColumns()->GetAt(column[0])->SetVisible(FALSE);
  m_pReport->AdjustColumns();
  LayOutPanes();
  return TRUE;
}

int CUploadTaskFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  PlaceWithWorker(UploadTaskThreadProc, 0);
  SetTimer(UPLOAD_TASK_FILL_TIMER, 100);
  return 0;
}

void CUploadTaskFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == UPLOAD_TASK_FILL_TIMER) {
    KillTimer(UPLOAD_TASK_FILL_TIMER);
    if (m_dwTaskKind == UPLOAD_TASK_FISSION)
      FillFissionRows(m_nListKind);
    else
      FillItemRows(m_items, m_nListKind);
    SetTimer(UPLOAD_TASK_RESUME_TIMER, 1);
    return;
  }
  if (nIDEvent == UPLOAD_TASK_RESUME_TIMER) {
    KillTimer(UPLOAD_TASK_RESUME_TIMER);
    ResumeWorker();
    return;
  }
  CFrameWnd::OnTimer(nIDEvent);
}

void CUploadTaskFrame::FillItemRows(const CArray<CGoodsNumIID>& items, int listKind) {
  m_nPending = int(items.GetSize());
  if (m_nPending <= 0) return;
  m_pOperate->SetRange(m_nPending);
  m_pOperate->SetPos(0);
  CLocalDB* db = GetPublishingHost().LocalDB();
  const char* table = listKind < 16 ? "local_items" : "items";
  for (int i = 0; i < m_nPending; ++i) {
    CString number = items[i].ToString();
    CString title;
    if (db) {
      CString sql;
      sql.Format("select title from %s where num_iid='%s';", table, number.GetString());
      CppSQLite3Table rows = db->UserGetTable(sql);
      if (rows.NumRows() > 0) {
        rows.SetRow(0);
        title = rows.GetStringField(0, "");
      }
    }
    CString name;
    if (!title.IsEmpty())
      name = Base64DecodeString(title);
    else
      name.Format("本地未找到编号%s宝贝，请你同步下载店内宝贝", number.GetString());
    auto* record = new CBatchTaskReportRecord(i, name);
    record->SetNumIid(items[i]);
    m_pReport->GetRecords()->InsertAt(i, record);
    m_pOperate->StepIt();
  }
  m_pReport->Populate();
  m_pOperate->SetPos(0);
}

// Every staged row is a copy of one prototype item: the first row's item number stands for
// all of them.
void CUploadTaskFrame::FillFissionRows(int) {
  CLocalDB* db = GetPublishingHost().LocalDB();
  if (!db) return;
  CppSQLite3Table rows = db->UserGetTable("select id,num_iid,title from plugliebianitemstmp order by id ASC;");
  m_nPending = rows.NumRows();
  if (m_nPending <= 0) return;
  m_pOperate->SetRange(m_nPending);
  CGoodsNumIID prototype;
  for (int i = 0; i < m_nPending; ++i) {
    rows.SetRow(i);
    if (i == 0) prototype.SetFromString(rows.GetStringField(1, ""));
    auto* record = new CBatchTaskReportRecord(i, Base64DecodeString(rows.GetStringField(2, "")));
    record->SetNumIid(prototype);
    m_pReport->GetRecords()->InsertAt(i, record);
  }
  m_pReport->Populate();
  m_pOperate->SetPos(0);
}

UINT UploadTaskThreadProc(LPVOID param) {
  auto* frame = static_cast<CUploadTaskFrame*>(param);
  UploadTaskRunner runner = CurrentRunner();
  if (runner) {
    runner(frame);
  } else if (frame->GetTaskKind() == UPLOAD_TASK_FISSION) {
    frame->RunFissionTasks();
  } else if (frame->GetTaskKind() == UPLOAD_TASK_ANTI_THEFT_PICTURE) {
    frame->RunAntiTheftPictureTask();
  } else {
    frame->RunItemTasks();
  }
  frame->SetRunning(FALSE);
  return 0;
}

BOOL CUploadTaskFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  bool handled = true;
  if (message == WM_UPLOAD_STEP_FINISHED) {
    OnRowCompleted();
  } else if (message == WM_UPLOAD_ITEM_SUCCEEDED) {
    // The task's own result text, whatever the sender put in lParam.
    if (m_pReport) m_pReport->OnRecordMessage(message, int(wParam), LPARAM(m_strResultText.GetString()));
  } else if (IsUploadStepMessage(message)) {
    if (m_pReport) m_pReport->OnRecordMessage(message, int(wParam), lParam);
  } else if (message == WM_NOTIFY && wParam == WPARAM(PaneId(1)) &&
             reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_DBLCLK)) {
    OnReportDblClick(reinterpret_cast<NMHDR*>(lParam), pResult);
    return TRUE;
  } else if (!IsIgnoredTaskMessage(message)) {
    handled = false;
  }
  if (!handled) return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  if (pResult) *pResult = 0;
  return TRUE;
}

void CUploadTaskFrame::OnTaskFinished() {
  CUploadTaskFrameBase::OnTaskFinished();
  // The tasks that delete items (a renewal deletes the old item once its copy is online) tell
  // the item list, whose rows would otherwise stay until the next start.
  if (m_dwTaskKind == UPLOAD_TASK_DELETE_ONLINE || m_dwTaskKind == UPLOAD_TASK_RENEW_ITEMS) {
    // Posted: the item list's thread answers in its own time and this thread waits for nobody.
    if (HWND goods = GetPublishingHost().GoodsFrameWnd())
      ::PostMessage(goods, WM_GOODS_LIST_RELOAD, WPARAM(m_nListKind), 0);
  }
}

// EndTask says how the wait for the worker always ends.
void CUploadTaskFrame::OnDestroy() {
  KillTimer(UPLOAD_TASK_FILL_TIMER);
  KillTimer(UPLOAD_TASK_RESUME_TIMER);
  EndTask();
  DestroyOwnedWindow(m_pReport);
  CFrameWnd::OnDestroy();
}

void CUploadTaskFrame::OnReportDblClick(NMHDR* pNotifyStruct, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  auto* notify = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNotifyStruct);
  if (!notify->pRow || !notify->pRow->GetRecord()) return;
  auto* record = dynamic_cast<CBatchTaskReportRecord*>(notify->pRow->GetRecord());
  CLocalDB* db = GetPublishingHost().LocalDB();
  if (!record || !db) return;
  CGoodsInfo goods;
  if (!db->GetItem(record->GetNumIid(), m_nListKind, &goods)) return;
  CString title;
  title.Format("商品详细信息(%s)", goods.title.GetString());
  GetPublishingHost().OpenGoodsDetailFrame(title, &goods, m_hWnd, 1);
}

CUploadTaskFrame* CreateUploadTaskFrame(DWORD taskKind, const char* title, int listKind,
                                        const CArray<CGoodsNumIID>& items, CWnd* owner, const char* paramText,
                                        int taskValue, const char* launchText) {
  auto* frame = new CUploadTaskFrame;
  if (paramText && *paramText) frame->SetParamText(paramText);
  frame->SetTaskValue(taskValue);
  frame->SetLaunchText(launchText);
  frame->SetTask(items, listKind, taskKind);
  return CreateTaskWindow(frame, title, owner) ? frame : nullptr;
}
