#pragma once
// The floating keyword filter of an item report: one keyword per line, joined with AND or OR.

#include "platform/ui/Dialog.h"

class CGoodsReportCtrlBase;

class CReportFilterTextDlg : public CDialog {
 public:
  explicit CReportFilterTextDlg(CGoodsReportCtrlBase* pReport = nullptr) : m_pReport(pReport) {}
  void SetReport(CGoodsReportCtrlBase* pReport) { m_pReport = pReport; }
  // Nothing without a window; show 1 moves the top-left corner to the screen point and shows
  // the window, show 0 runs Cancel (the keywords are emptied and the window hides).
  void ShowAt(int show, int x, int y);
  // 1 while the AND radio is the checked one.
  int IsAndMode() const;

  BOOL OnInitDialog() override;
  // Esc, the close box or ShowAt(0): the keyword text is emptied, which lifts the filter.
  void OnCancel() override;
  // Enter belongs to the multi-line edit.
  void OnOK() override {}
  void OnSize(UINT nType, int cx, int cy);
  void OnModeChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CGoodsReportCtrlBase* m_pReport;
};
