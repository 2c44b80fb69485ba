/*
 * Runs the item picker on a query; the caller's list is replaced only when the dialog returns 1.
 */
#include "batch/SelectGoodsReportDlg.h"
#include "shell/MerchoraApp.h"

int CMerchoraApp::SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) {
  CSelectGoodsReportDlg picker;
  picker.SetQuery(sql);
  const int result = picker.DoModal(caption, owner);
  if (result == 1) chosen.Copy(picker.GetSelectedItems());
  return result;
}
