#pragma once
// The tab strip of the report frame: one tab per shown report (the tab item's window is the
// report). A tab picked by the seller tells the shop frame which navigation group the report
// belongs to (0x1212); closing a tab empties its report, so showing it again reads anew.

#include "platform/ui/TabControl.h"

class CGoodsReportCtrl;

class CTabControlOfGoodsReportFrame : public CXTPTabControl {
 public:
  // The window told about tab changes (the shop frame).
  void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
  HWND GetNotifyWnd() const { return m_hNotifyWnd; }
  // The navigation item of a report's control id; 0 for none.
  static UINT ShortcutOfReport(UINT nReportId);
  // The report a tab carries.
  static CGoodsReportCtrl* ReportOf(CXTPTabManagerItem* pItem);
  CXTPTabManagerItem* FindReportTab(CGoodsReportCtrl* pReport) const;

  void SetSelectedItem(CXTPTabManagerItem* pItem) override { OnSelectTab(pItem); }
  void OnNavigateButtonClick(UINT nID) override { OnNavigateButton(nID); }

 protected:
  void OnSelectTab(CXTPTabManagerItem* pItem);
  void OnNavigateButton(UINT nID);

  HWND m_hNotifyWnd = nullptr;
};
