#pragma once
// The row of the renew reports: a listed (target) item paired with the source item that
// renews it. Five text cells after the row-number (and check) cell; the item numbers, the
// matched flag and the category are kept with the row.

#include "itemlists/BatchGoodsReportRecord.h"

class CBatchUpdateReportRecord : public CBatchGoodsReportRecordBase {
  DECLARE_DYNAMIC(CBatchUpdateReportRecord)

 public:
  // The cells in column order.
  enum { kTitle, kCategory, kMatchState, kMatchTime, kNewTitle, kColumns };

  explicit CBatchUpdateReportRecord(int withCheck);
  ~CBatchUpdateReportRecord() override;

  // The text cell of a column above, NULL for any other.
  CXTPReportRecordItemText* GetTextCell(int column);

  void SetTargetNumIid(LPCSTR text) { m_strTargetNumIid = text ? text : ""; }
  CString GetTargetNumIid() const { return m_strTargetNumIid; }
  void SetSourceNumIid(LPCSTR text) { m_strSourceNumIid = text ? text : ""; }
  CString GetSourceNumIid() const { return m_strSourceNumIid; }
  void SetMatched(int matched) { m_nMatched = matched; }
  int IsMatched() const { return m_nMatched; }
  void SetCid(LPCSTR text) { m_strCid = text ? text : ""; }
  CString GetCid() const { return m_strCid; }

 private:
  void AddItems();

  CXTPReportRecordItemText m_cells[kColumns];
  CString m_strTargetNumIid;
  CString m_strSourceNumIid;
  int m_nMatched = 0;
  CString m_strCid;
};
