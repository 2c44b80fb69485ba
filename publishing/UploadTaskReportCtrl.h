#pragma once
// The report of an upload task: one CBatchTaskReportRecord per item, in the task's order, with
// the error lines of failed items shown under their rows. The task window hands every
// upload-step message to the record at the item's index.

#include "platform/ui/ReportControl.h"

class CBatchTaskReportRecord;

class CUploadTaskReportCtrl : public CXTPReportControl {
 public:
  CUploadTaskReportCtrl();

  // A visible bordered child with the seven columns; FALSE when the window cannot be made.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // The message goes to the record at rowIndex between BeginUpdate and EndUpdate; an index
  // without a record is ignored.
  void OnRecordMessage(UINT message, int rowIndex, LPARAM lParam);
  CBatchTaskReportRecord* GetTaskRecord(int rowIndex);

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

};
