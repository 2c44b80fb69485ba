/*
 * Builds a task's row and keeps it current from the messages its job sends. Counting messages
 * update the number cells and the progress bar together, while ending goes through EndTask, except
 * for an error, which closes the row itself so that its text always wins. Messages that come after
 * the end are still applied.
 */
#include "shell/TaskReportRecord.h"

#include "platform/base/SystemTime.h"
#include "service/ServiceMessages.h"

// The cells must be added in the order of the column enum, since later updates find them by index.
CTaskReportRecord::CTaskReportRecord(int taskId, const char* name) : m_nTaskId(taskId) {
  CString id;
  id.Format("%d", taskId);
  AddItem(new CXTPReportRecordItemText(id));
  AddItem(new CXTPReportRecordItemText(name));
  AddItem(new CXTPReportRecordItemText(NowText()));
  AddItem(new CXTPReportRecordItemText("进行中..."));
  AddItem(new CXTPReportRecordItemNumber(0));
  AddItem(new CXTPReportRecordItemNumber(0));
  AddItem(new CXTPReportRecordItemNumber(0));
  m_pProgress = new CXTPReportRecordItemProgress;
  m_pProgress->SetRange(0, 100);
  m_pProgress->SetStep(1);
  m_pProgress->SetPos(0);
  // The close button ends the row with signal TRUE, setting the event that GetCancelEvent hands
  // out. The handler holds this, so it must not run after the row is gone.
  m_pProgress->SetCloseHandler([this] { EndTask("任务被中止", TRUE); });
  AddItem(m_pProgress);
}

CString CTaskReportRecord::NowText() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString text;
  text.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
  return text;
}

CString CTaskReportRecord::GetCellText(int column) const {
  CXTPReportRecordItem* item = GetItem(column);
  return item ? item->GetCaption(nullptr) : CString();
}

void CTaskReportRecord::SetNumber(int column, int value) {
  if (auto* n = dynamic_cast<CXTPReportRecordItemNumber*>(GetItem(column))) n->SetValue(value);
}

void CTaskReportRecord::EndTask(const char* text, BOOL signal) {
  if (!m_pProgress) return;
  // A finished row keeps its text, so an error message survives the finish message that follows;
  // the end time is still renewed.
  if (!m_pProgress->IsFinished()) m_pProgress->SetText(text);
  m_pProgress->Finish(signal);
  if (auto* end = dynamic_cast<CXTPReportRecordItemText*>(GetItem(kColumnEnd)))
    end->SetValue(NowText());
}

void CTaskReportRecord::OnProgressMessage(UINT message, LPARAM lParam) {
  if (!m_pProgress) return;
  switch (message) {
    case WM_TASK_PROGRESS:
      // The job's own count of what it stored.
      m_nDone = int(lParam);
      // An absolute count: it overwrites what the item messages have added up so far.
      SetNumber(kColumnDone, m_nDone);
      m_pProgress->SetPos(int(lParam));
      break;
    case WM_TASK_TOTAL:
      m_nTotal = int(lParam);
      SetNumber(kColumnTotal, m_nTotal);
      m_pProgress->SetRange(0, m_nTotal);
      break;
    // Zero means done, any other value failed, and both move the bar. From fresh counts, values 0,
    // 0, 5 give done 2 and failed 1.
    case WM_TASK_ITEM_DONE:
      if (lParam == 0)
        SetNumber(kColumnDone, ++m_nDone);
      else
        SetNumber(kColumnFailed, ++m_nFailed);
      m_pProgress->StepIt();
      break;
    case WM_TASK_STEP:
      m_pProgress->SetStep(int(lParam));
      break;
    case WM_TASK_FINISHED:
      EndTask("任务完成", FALSE);
      break;
    case WM_TASK_TEXT:
      // lParam carries a string pointer, which must stay valid until this call returns.
      m_pProgress->SetText(reinterpret_cast<const char*>(lParam));
      break;
    case WM_TASK_ERROR:
      // The error text replaces whatever the row said; the final 12934 keeps it.
      m_pProgress->Finish(FALSE);
      if (auto* end = dynamic_cast<CXTPReportRecordItemText*>(GetItem(kColumnEnd)))
        end->SetValue(NowText());
      m_pProgress->SetText(reinterpret_cast<const char*>(lParam));
      break;
    default:
      break;
  }
}
