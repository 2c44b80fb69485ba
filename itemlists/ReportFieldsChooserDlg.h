#pragma once
// The floating field chooser of an item report: the report's hidden columns in a list (a
// double click shows one again) and a button that brings back the report's default columns.

#include "platform/ui/Dialog.h"

class CGoodsReportCtrlBase;

class CReportFieldsChooserDlg : public CDialog {
 public:
  explicit CReportFieldsChooserDlg(CGoodsReportCtrlBase* pReport = nullptr) : m_pReport(pReport) {}
  void SetReport(CGoodsReportCtrlBase* pReport) { m_pReport = pReport; }
  // Nothing without a window; show 1 moves the top-left corner to the screen point and shows
  // the window, show 0 hides it.
  void ShowAt(int show, int x, int y);

  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  void OnFieldDblClk();
  void OnShowDefaultFields();
  DECLARE_MESSAGE_MAP()

 private:
  CGoodsReportCtrlBase* m_pReport;
};
