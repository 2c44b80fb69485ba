#pragma once
// Dialog 148 "批量修改商品信息": renews listed items from local items of the same category.
// The listed items ticked in an item list get a row each; the local items (item_state below
// 8) wait in the staging table updategoodsitemstmp; matching (job 257) pairs each unmatched
// row with the first free local item of its category, or by force with any free one; saving
// (job 258) copies the ticked parts of each paired local item into the listed item, deletes
// the local item when asked, starts the upload task of those parts and closes the dialog.
//
// Both jobs run on the dialog's worker (a batch tool dialog); the upload task, like the
// report and the labels, belongs to the dialog's thread. Category ids and item numbers reach
// SQL only as bound parameters.

#include <memory>

#include "batch/BatchToolDlg.h"
#include "batch/BatchUpdateReportCtrl.h"
#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

#define IDD_BATCHUPDATEGOODS_DLG 148
#define IDC_RENEW_STEP1 1735
#define IDC_RENEW_HELP 1736
#define IDC_RENEW_LOCAL_COUNT 1739
#define IDC_RENEW_SAME_CATEGORY 1336
#define IDC_RENEW_FORCE 1353
#define IDC_RENEW_MATCH 1737
#define IDC_RENEW_RESULT 1738
#define IDC_RENEW_STEP2 1740
#define IDC_RENEW_PARTS_LABEL 1832
#define IDC_RENEW_ALL 1831
#define IDC_RENEW_TITLE 1822
#define IDC_RENEW_MAIN_PICTURES 1823
#define IDC_RENEW_PRICE 1824
#define IDC_RENEW_QUANTITY 1825
#define IDC_RENEW_DESC 1826
#define IDC_RENEW_PUBLISH_MODE 1830
#define IDC_RENEW_PROPS 1324
#define IDC_RENEW_SKU 1833
#define IDC_RENEW_DELETE_LOCAL 1314
#define RENEW_MATCH_JOB 257
#define RENEW_SAVE_JOB 258

class CBatchUpdateGoodsDlg : public CBatchToolDlg {
 public:
  explicit CBatchUpdateGoodsDlg(CWnd* pParent = nullptr);
  ~CBatchUpdateGoodsDlg() override;

  // Set by the opener before DoModal: the ticked listed items and the item_state of their
  // list, the target state of every copy and of the upload task.
  CArray<CGoodsNumIID> m_arrNumIids;
  int m_nItemState = 0;

  CBatchUpdateReportCtrl* GetReport() { return m_pReport.get(); }
  CBatchUpdateReportRecord* GetRowAt(int index) { return m_pReport ? m_pReport->GetRowAt(index) : nullptr; }
  int GetLocalCount() const { return m_nLocalCount; }

  // The parts mask of the ticked boxes ("全部修改": every bit).
  DWORD GetPartsMask();
  // The item columns the mask writes, each followed by a comma, in the parts' order.
  static CString MaskColumns(DWORD mask);

  // Timer 4660: the rows of the listed items, then the staging table.
  void FillReport();
  void FillStaging();
  // Job 257 and job 258 (worker).
  void MatchItems();
  void SaveItems();
  // Copies the mask's parts of the local item into the listed item: 1 when stored; 0 when the
  // local item cannot be read, or when the copy could not be stored (failure then says why
  // in the store's words, the listed item is left as it was) (worker).
  int CopyLocalItem(const CString& localNumIid, const CString& targetNumIid, DWORD mask, CString& failure);

 protected:
  BOOL OnInitDialog() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  LRESULT OnToolRequest(int request, int index, void* data) override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnMatch();
  void OnSave();
  void OnAllParts();

  DECLARE_MESSAGE_MAP()

 private:
  void StartRenewJob(ULONG_PTR job, const char* caption, int button);

  std::unique_ptr<CBatchUpdateReportCtrl> m_pReport;
  int m_nLocalCount = 0;
  // Read from the boxes when a job starts, for the worker.
  BOOL m_bForce = FALSE;
  BOOL m_bDeleteLocal = FALSE;
  DWORD m_dwMask = 0;
};
