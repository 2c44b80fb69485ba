#pragma once
// One row of the task pane: id, name, start and end time, the job's total, done and failed
// counts and the progress cell. The job reports to it only through the messages 12930-12936
// (OnProgressMessage); the row ends on the job's end messages (12934, 12936) or when the
// seller cancels it with the progress cell's close button, never because its bar is full.
// The done and failed counts are the job's reports as they come: the job reports each item
// once, done only when it was stored (service/ItemsDownloadRun.h), so the row shows what
// was stored, whatever the total.

#include "platform/ui/ReportControl.h"
#include "publishing/ReportRecordItemProgress.h"

class CTaskReportRecord : public CXTPReportRecord {
 public:
  // The column indexes of the cells.
  enum { kColumnId, kColumnName, kColumnStart, kColumnEnd, kColumnTotal, kColumnDone,
         kColumnFailed, kColumnProgress, kColumnCount };

  CTaskReportRecord(int taskId, const char* name);

  void OnProgressMessage(UINT message, LPARAM lParam);
  // Ends the row: the text (unless it has ended already), the cell finished, the event set
  // when signal is non-zero, the end time renewed.
  void EndTask(const char* text, BOOL signal);

  BOOL IsRunning() const { return m_pProgress && !m_pProgress->IsFinished(); }
  int GetTaskId() const { return m_nTaskId; }
  DWORD GetTypeMask() const { return m_dwTypeMask; }
  void SetTypeMask(DWORD mask) { m_dwTypeMask = mask; }
  HANDLE GetCancelEvent() const { return m_pProgress ? m_pProgress->GetEvent() : nullptr; }
  int GetDoneCount() const { return m_nDone; }
  int GetFailedCount() const { return m_nFailed; }
  CXTPReportRecordItemProgress* GetProgress() const { return m_pProgress; }
  // The caption of a cell, as the pane shows it.
  CString GetCellText(int column) const;

  // "HH:MM:SS" of the local time.
  static CString NowText();

 private:
  void SetNumber(int column, int value);

  int m_nTaskId;
  int m_nFailed = 0;
  int m_nDone = 0;
  int m_nTotal = -1;  // until the job gives it
  DWORD m_dwTypeMask = 0;
  CXTPReportRecordItemProgress* m_pProgress = nullptr;
};
