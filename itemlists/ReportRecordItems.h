#pragma once
// The cell kinds of the item rows: the check cell, the money cell and the quality-score cell.

#include "platform/ui/ReportControl.h"

// A two-state check box without text.
class CReportRecordItemCheck : public CXTPReportRecordItem {
  DECLARE_DYNCREATE(CReportRecordItemCheck)

 public:
  explicit CReportRecordItemCheck(BOOL checked = FALSE);
};

// A number shown with two decimals (prices).
class CGoodsReportRecordItemMoney : public CXTPReportRecordItemNumber {
  DECLARE_DYNCREATE(CGoodsReportRecordItemMoney)

 public:
  explicit CGoodsReportRecordItemMoney(double value = 0) : CXTPReportRecordItemNumber(value, "%.2f") {}
};

// An item's quality score: its number beside one of four icons of the reports' shared image
// list; grouping puts the scores of one band together, sorting orders them by number.
class CReportRecordItemFace : public CXTPReportRecordItem {
  DECLARE_DYNCREATE(CReportRecordItemFace)

 public:
  explicit CReportRecordItemFace(int score = 0);
  void SetScore(int score);
  int GetScore() const { return m_nScore; }
  // Icon 0 from 80 on, 1 from 20, 2 from 1, 3 below 1.
  void UpdateIcon();
  CString GetGroupCaption(CXTPReportColumn* pColumn) override;
  int CompareGroupCaption(CXTPReportColumn* pColumn, CXTPReportGroupRow* pGroupRow) override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
  // The item's own exchange, then the score as "diagnose".
  void DoPropExchange(CXTPPropExchange* pPX) override;

 private:
  int m_nScore;
};
