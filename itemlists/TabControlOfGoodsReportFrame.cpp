/*
 * Keeps the shop frame's navigation in step with the selected report tab. A tab's data is a plain
 * report pointer, which ReportOf casts back. Selecting a tab turns the report's control id into a
 * navigation item and sends it to the notify window before the base class changes the selection.
 */
#include "itemlists/TabControlOfGoodsReportFrame.h"

#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"

UINT CTabControlOfGoodsReportFrame::ShortcutOfReport(UINT nReportId) {
  switch (nReportId) {
    case 32834:
    case 32884: return 32847;  // "库存宝贝"
    case 32835:
    case 32838:
    case 32839:
    case 32840:
    case 32841:
    case 32842: return 32848;  // "线上仓库中宝贝"
    case 32843:
    case 32882: return 32849;  // "线上出售中宝贝"
    case 32844: return 32846;
    default: return 0;
  }
}

CGoodsReportCtrl* CTabControlOfGoodsReportFrame::ReportOf(CXTPTabManagerItem* pItem) {
  return pItem ? reinterpret_cast<CGoodsReportCtrl*>(pItem->GetData()) : nullptr;
}

CXTPTabManagerItem* CTabControlOfGoodsReportFrame::FindReportTab(CGoodsReportCtrl* pReport) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (ReportOf(GetItem(i)) == pReport) return GetItem(i);
  }
  return nullptr;
}

void CTabControlOfGoodsReportFrame::OnSelectTab(CXTPTabManagerItem* pItem) {
  CGoodsReportCtrl* report = ReportOf(pItem);
  // A report without a window has no control id to map, so nothing is sent for it.
  UINT shortcut = report && report->GetSafeHwnd() ? ShortcutOfReport(report->GetDlgCtrlID()) : 0;
  if (shortcut && m_hNotifyWnd) ::SendMessage(m_hNotifyWnd, WM_GOODS_SELECT_SHORTCUT, shortcut, 0);
  CXTPTabControl::SetSelectedItem(pItem);
}

void CTabControlOfGoodsReportFrame::OnNavigateButton(UINT nID) {
  if (nID == xtpTabNavigateButtonClose) {
    // Read before the base class handles the click, since closing can change the selection.
    if (CGoodsReportCtrl* report = ReportOf(GetSelectedItem())) report->Clear();
  }
  CXTPTabControl::OnNavigateButtonClick(nID);
}
