#pragma once
// Dialog 1276 "批量修改商品信息": renews listed items from other items of the shop. The seller
// ticks the items to renew (the targets) in an item list; here he picks source items from the
// online warehouse or from the items on sale; each source waits in the staging table
// updategoodsitemsfromsel until it is matched to the first unmatched target of its category;
// the output task then copies each matched source onto its target (and, when 1314 is ticked,
// deletes the source afterwards).
//
// Adding and matching run as job 257 on the dialog's worker (a batch tool dialog). Category
// ids and titles reach SQL only as bound parameters.

#include <memory>

#include "batch/BatchToolDlg.h"
#include "batch/BatchUpdateReportCtrl.h"
#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

#define IDD_BATCHUPDATEGOODSFROMSEL_DLG 1276
#define IDC_FROMSEL_GROUP 1735
#define IDC_FROMSEL_HELP 1736
#define IDC_FROMSEL_PICKED 1739
#define IDC_FROMSEL_MATCHED 1738
#define IDC_FROMSEL_STOCK 1847
#define IDC_FROMSEL_ONSALE 1848
#define IDC_FROMSEL_DELETE_SOURCES 1314
#define FROMSEL_MATCH 257

class CBatchUpdateGoodsFromSelItemDlg : public CBatchToolDlg {
 public:
  explicit CBatchUpdateGoodsFromSelItemDlg(CWnd* pParent = nullptr);
  ~CBatchUpdateGoodsFromSelItemDlg() override;

  // The ticked items, filled by the opener before DoModal.
  CArray<CGoodsNumIID> m_arrTargets;
  // The last choice of the picker.
  CArray<CGoodsNumIID> m_arrSources;

  CGoodsReportCtrlBase* GetReport() { return m_pReport.get(); }
  // The row at a record index, NULL for none.
  CBatchUpdateReportRecord* GetRowAt(int index) { return m_pReport ? m_pReport->GetRowAt(index) : nullptr; }

  // Timer 4660: the rows of the targets.
  void ListTargets();
  // Job 257 (worker).
  void AddSourceItems();
  void MatchItems();

 protected:
  BOOL OnInitDialog() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  LRESULT OnToolRequest(int request, int index, void* data) override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnPickStockSources();
  void OnPickOnsaleSources();
  void OnStartUpload();
  void OnUnmatchChecked();
  void OnRemoveChecked();

  DECLARE_MESSAGE_MAP()

 private:
  void PickSources(const char* caption, const char* sql);

  std::unique_ptr<CBatchUpdateReportCtrl> m_pReport;
};
