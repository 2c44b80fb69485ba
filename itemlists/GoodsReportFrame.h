#pragma once
// CGoodsReportFrame: the item-list frame's report side. It holds one goods report per view
// (eleven), shows them as tabs that are read from the database only when first shown, keeps
// the loaded ones in step with the item store's changes and carries the report toolbar,
// whose buttons go to the current report.
//
// Row changes that need the report's rows rebuilt (added rows) are gathered and rebuilt
// together: at once after a quiet spell, then at most once per interval while notices keep
// coming (kRepopulateDelay, or four times what the last rebuild took when that is longer), so
// a download's thousands of changes never cost one rebuild each, rebuilding never takes most
// of the frame's time, and the rows still move while it runs.

#include <set>

#include "foundation/GoodsNumIID.h"
#include "itemlists/TabControlOfGoodsReportFrame.h"
#include "platform/base/Collections.h"
#include "platform/ui/CommandBars.h"

class CGoodsInfo;
class CGoodsReportCtrl;

class CGoodsReportFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CGoodsReportFrame)

 public:
  static constexpr int kViewCount = 11;
  static constexpr DWORD kRepopulateDelay = 150;

  CGoodsReportFrame();
  ~CGoodsReportFrame() override;

  void LoadRows();
  void ShowView(UINT nCommandId, LPCSTR lpszTitle);
  void ShowReport(CGoodsReportCtrl* pReport, LPCSTR lpszTitle);
  CGoodsReportCtrl* GetCurrentReport() const;
  int GetCurrentView() const;
  int GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view) const;
  CGoodsReportCtrl* GetReportCtrl(int itemState) const;

  void OnItemInserted(const CGoodsInfo* goods);
  void OnItemUpdated(const CGoodsInfo* goods, int previousState);
  void OnItemError(CGoodsNumIID numIid, int itemState, const char* text, int editState);
  void ReloadViews(int view);
  void RemoveItemRows(int view, CGoodsNumIID numIid, int withWarehouse);
  void DeleteCheckedItems();
  void ClearAllReports();

  // The views in the order of the reports, and a view's report.
  static int ViewAt(int index);
  static UINT ReportIdOf(int view);
  CGoodsReportCtrl* GetReportOfView(int view) const;
  CTabControlOfGoodsReportFrame& GetTabControl() { return m_wndTabs; }
  CXTPToolBar* GetReportToolBar() const { return m_pToolBar; }
  // Rebuilds the rows of every report waiting for it.
  void FlushRepopulation();
  BOOL IsRepopulationPending() const { return !m_dirty.empty(); }

  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnShowWindow(BOOL bShow, UINT nStatus);
  LRESULT OnCreateControl(WPARAM wParam, LPARAM lParam);
  LRESULT OnRepopulate(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  DWORD RepopulationInterval() const;
  void OnForwardCommand(UINT nID);
  void OnUpdateForwardCommand(CCmdUI* pCmdUI);
  void OnThumbnails();

  // The report of the view when it has been loaded, else null.
  CGoodsReportCtrl* Loaded(int view) const;
  void AddRowAndRepopulate(CGoodsReportCtrl* pReport, const CGoodsInfo* goods);
  void RemoveRowAndRepopulate(CGoodsReportCtrl* pReport, CGoodsNumIID numIid);
  void Refresh(CGoodsReportCtrl* pReport, const CGoodsInfo* goods);
  void MarkError(CGoodsReportCtrl* pReport, CGoodsNumIID numIid, const char* text, int editState);
  void RequestRepopulation(CGoodsReportCtrl* pReport);
  static void Reload(CGoodsReportCtrl* pReport, int keepChecks);

  CTabControlOfGoodsReportFrame m_wndTabs;
  CGoodsReportCtrl* m_reports[kViewCount] = {};
  CXTPToolBar* m_pToolBar = nullptr;
  std::set<CGoodsReportCtrl*> m_dirty;
  DWORD m_dwLastFlush = 0;
  DWORD m_dwFlushCost = 0;
  BOOL m_bFlushArmed = FALSE;
};

// The warehouse rule: an item_state from 32 to 512 also belongs to the warehouse report.
inline bool IsWarehouseState(int itemState) { return static_cast<unsigned>(itemState - 32) <= 480u; }
