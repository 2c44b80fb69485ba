#pragma once
// One row of an upload task's report: seven text cells (row number, name, completion time,
// returned information, store update, main-picture upload, description pictures), the row's
// index in the task and its item number. The upload-step messages of the item fill the cells;
// each failure adds a line to the row's error preview.

#include "foundation/GoodsNumIID.h"
#include "platform/ui/ReportControl.h"

class CBatchTaskReportRecord : public CXTPReportRecord {
 public:
  enum Column {
    kColumnNumber = 0,
    kColumnName = 1,
    kColumnTime = 2,
    kColumnResult = 3,
    kColumnSync = 4,
    kColumnMainPicture = 5,
    kColumnDescPictures = 6,
    kColumnCount = 7,
  };

  // Every cell empty, item number 0 (dynamic creation).
  CBatchTaskReportRecord();
  // The index in decimal, the name and "进行中...".
  CBatchTaskReportRecord(int index, const char* name);

  // An upload-step message of the item (12841 ... 12932); other messages change nothing.
  // Texts in lParam are read during the call only.
  void OnUploadMessage(UINT message, LPARAM lParam);

  CGoodsNumIID GetNumIid() const { return m_numIid; }
  void SetNumIid(const CGoodsNumIID& numIid) { m_numIid = numIid; }
  int GetTaskIndex() const { return m_nIndex; }
  CString GetText(int column) const;
  // The error lines ("" while the row has none).
  CString GetErrorText() const;

  DECLARE_DYNCREATE(CBatchTaskReportRecord)

 private:
  void SetText(int column, const char* text);
  void AddError(const char* text);

  CXTPReportRecordItemText* m_items[kColumnCount] = {};
  int m_nIndex = 0;
  CGoodsNumIID m_numIid;
};

// The local time as "HH:MM:SS".
CString UploadStepTimeText();
