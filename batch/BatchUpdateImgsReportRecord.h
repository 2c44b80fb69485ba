#pragma once
// The row of the picture-replacement report: one listed item with its old and new picture
// counts, a status and a time, and the pictures (files or links) dealt out to it.

#include "itemlists/BatchGoodsReportRecord.h"
#include "platform/base/Collections.h"

class CBatchUpdateImgsReportRecord : public CBatchGoodsReportRecordBase {
  DECLARE_DYNCREATE(CBatchUpdateImgsReportRecord)

 public:
  // Made by its runtime class: without the check cell.
  CBatchUpdateImgsReportRecord() : CBatchUpdateImgsReportRecord(0) {}
  explicit CBatchUpdateImgsReportRecord(int withCheck);
  ~CBatchUpdateImgsReportRecord() override;

  CXTPReportRecordItemText* GetTitleCell() { return &m_title; }
  CXTPReportRecordItemNumber* GetOldCountCell() { return &m_oldCount; }
  CXTPReportRecordItemNumber* GetNewCountCell() { return &m_newCount; }
  CXTPReportRecordItemText* GetStatusCell() { return &m_status; }
  CXTPReportRecordItemText* GetTimeCell() { return &m_time; }

  void SetNumIidText(LPCSTR text) { m_strNumIid = text ? text : ""; }
  CString GetNumIidText() const { return m_strNumIid; }
  void SetChanged(int changed) { m_nChanged = changed; }
  int IsChanged() const { return m_nChanged; }

  // The pictures given to the item; the owning dialog reads and writes them directly.
  CStringArray m_pictures;

 private:
  void AddItems();

  CXTPReportRecordItemText m_title;
  CXTPReportRecordItemNumber m_oldCount{0};
  CXTPReportRecordItemNumber m_newCount{0};
  CXTPReportRecordItemText m_status;
  CXTPReportRecordItemText m_time;
  CString m_strNumIid;
  int m_nChanged = 0;
};
