#pragma once
// CGoodsReportCtrl: the list of items of one view. Its 45 item columns keep a saved layout
// per view; its rows are loaded from an SQL query on the user database by the report's own
// worker thread, so that only the newest of several reloads runs and the checked items stay
// checked across a reload. The worker never touches the report: it hands the rows (read from
// the statement as they come, in batches that double as the load goes on), the status texts,
// the progress bar's range and the check work to the report's thread by SendMessage, in
// order (WM_GOODSREPORT_*); the report moves the bar as it takes the rows.

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "foundation/WorkThread.h"
#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/GoodsQueryRows.h"
#include "itemlists/GoodsReportCtrlBase.h"
#include "itemlists/ReportFields.h"
#include "platform/ui/Menu.h"

class CGoodsInfo;
class CppSQLite3Table;

// The worker's requests to the report (wParam of WM_GOODSREPORT_WORKERCALL).
enum GoodsReportWorkerCall {
  kWorkerStatusText = 1,     // lParam the state of SetStatusText
  kWorkerProgressBegin = 2,  // lParam the number of rows: the bar appears at 0 (the report
                             // moves it as it takes the rows)
  kWorkerProgressEnd = 4,    // the bar goes
  kWorkerCollectChecked = 5, // lParam a CArray<CGoodsNumIID>* that gets the checked keys
  kWorkerCheckItems = 6,     // lParam a CArray<CGoodsNumIID>*: those rows are checked again
  kWorkerCheckDuplicates = 7,
};

// The worker's job codes.
#define GOODSREPORT_WORK_RELOAD 257
#define GOODSREPORT_WORK_DUPLICATES 258

class CGoodsReportCtrl : public CGoodsReportCtrlBase, public CWorkThread {
  DECLARE_DYNCREATE(CGoodsReportCtrl)

 public:
  CGoodsReportCtrl();
  ~CGoodsReportCtrl() override;

  // The default column list must outlive the report. Set the local-view flag first: it
  // shapes the context menu.
  int InitView(int view, const int* defaultColumns, int defaultCount, int checkColumn);
  void SetQuery(LPCSTR sql);
  CString GetQuery() const;
  // Loads the query's rows in the background; keepChecked checks the checked items again.
  void Reload(int keepChecked);
  int CheckGroupDuplicates();

  int AddItemRow(const CGoodsInfo* goods);
  int UpdateItemRow(const CGoodsInfo* goods, int inOneUpdate);
  // The newest row of the key (that added last), through the key index.
  CBatchGoodsReportRecord* FindRecord(CGoodsNumIID numIid) const;
  int RemoveItemRow(CGoodsNumIID numIid);
  int GetCheckedItems(CArray<CGoodsNumIID>& items);
  int GetAllItems(CArray<CGoodsNumIID>& items);
  void CheckItems(const CArray<CGoodsNumIID>& items, int uncheckFirst);
  int FillItemRecord(CBatchGoodsReportRecord* row, const CGoodsInfo* goods);
  // Every row of the table at once on this thread, then one repopulation.
  void LoadRowsNow(CppSQLite3Table& table);
  static const tag_ReportField* FindColumnDef(LPCSTR key);
  static const tag_ReportField* GetColumnDef(int column);

  void CreateColumns() override;
  void LoadColumnLayout(int reset) override;
  void ShowContextMenu(int x, int y, int flag) override;
  // The layout file's text for the visible columns in display order.
  CString BuildLayoutText();
  // Writes it to the view's file; nothing when the file cannot be made.
  void SaveColumnLayout();
  CString GetLayoutFilePath() const;
  CMenu* GetContextMenu() { return &m_menu; }

  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  // Ends a running load and the loader thread, waiting for it while answering its messages;
  // the jobs still queued are skipped. The loader calls virtual members of the report, so it
  // must be gone before any part of the object goes: this runs when the report's window is
  // destroyed, and a class derived from the report whose object may go with its window still
  // alive calls it first in its own destructor. Nothing loads afterwards.
  void StopLoader();

  // The item commands of the context menu (GoodsReportCommands.cpp): the copy buffer, the
  // paste as new local items, the item's pages, texts of the selected rows to the clipboard
  // and the description-picture mover.
  void OnCopyChecked();
  // Fills the copy buffer as OnCopyChecked does, with copy mode 2.
  void CopyCheckedAlt();
  void OnCopyToLocal();
  void OnOpenItemPage();
  void OnWebEdit();
  void OnCopyLinks();
  void OnCopyPictureLinks();
  void OnCopyIds();
  void OnCopyOuterIds();
  void OnMoveDescPictures();
  // The texts of the selected item rows (group rows skipped), in selection order, joined by
  // "\r\n"; on the clipboard when not empty.
  void CopySelectedTexts(CString (*textOf)(CBatchGoodsReportRecord* row));

  DECLARE_MESSAGE_MAP()

 protected:
  void ResetRecords() override;
  void RemoveRecord(CXTPReportRecord* pRecord) override;
  // The query run by a load (the user database); tests stand in here.
  virtual std::unique_ptr<CGoodsQueryRows> RunQuery(const CString& sql);
  // Hands the rows to the report (0x501), a batch per message, with the progress.
  void FillRowsFromTable(CGoodsQueryRows& rows);
  // OnRowAdded's work for one row: added, and the report repopulated at the doubling steps.
  void AddLoadedRow(const CGoodsInfo* goods);
  // OnRowAdded's progress: `rows` more of the load were taken.
  void AdvanceProgress(int rows);
  LRESULT CallReport(GoodsReportWorkerCall call, LPARAM arg);
  void CheckDuplicatesInGroups();
  void ShowProgress(int rows);

  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnDestroy();
  // Whether the running load is to end: a newer reload or the loader stopping.
  bool LoadStopped() const;
  LRESULT OnRowAdded(WPARAM wParam, LPARAM lParam);
  LRESULT OnLoadStart(WPARAM wParam, LPARAM lParam);
  LRESULT OnWorkerCall(WPARAM wParam, LPARAM lParam);
  BOOL OnFocusedRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnRefresh() { Reload(1); }
  void NotifyItem(UINT message, CXTPReportRow* row);

  unsigned char m_workBlock[20] = {};
  HANDLE m_hStopEvent = nullptr;
  int m_nRepopulateStep = 50;
  LONG m_nPendingReloads = 0;
  int m_nDefaultCount = 0;
  const int* m_pDefaultColumns = nullptr;
  CMenu m_menu;
  int m_nProgressStride = 1;         // a hundredth of the load's rows
  int m_nLoadedRows = 0;             // rows of the load taken so far
  DWORD m_dwProgressMoved = 0;       // when the bar last moved
  DWORD m_dwProgressInterval = 250;  // ms at least between two moves of the bar

 private:
  void IndexRecord(CBatchGoodsReportRecord* row);
  void UnindexRecord(CXTPReportRecord* record);

  mutable std::mutex m_queryMutex;  // the query is read by the worker
  // The newest record of each key (it answers FindRecord); the earlier records of a key added
  // more than once wait in m_olderRows, oldest first, to answer when the newer ones go. Most
  // keys have one record, so the index takes one small entry per row.
  std::unordered_map<LONGLONG, CBatchGoodsReportRecord*> m_index;
  std::unordered_map<LONGLONG, std::vector<CBatchGoodsReportRecord*>> m_olderRows;
  std::atomic<bool> m_bLoaderStopping{false};
};

// Rows added since the last repopulation, shared by every report (user-interface thread).
extern int g_rowsSinceRepopulate;
