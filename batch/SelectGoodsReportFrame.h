#pragma once
// The inside of the item picker: a tree of the shop's own categories beside the item report,
// under a bar with the report's menu and the switch to thumbnails. A double click on a
// category narrows the report to the items of that category (or of its sub-categories); the
// report's notices go to the picker.
//
// The frame sees the tree's notifications by replacing the splitter's window procedure while
// it lives.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsReportCtrl;
class CSelectGoodsReportDlg;

#define ID_SELECTGOODS_MENU 13623
#define ID_SELECTGOODS_THUMBNAILS 13624

// The base query with the condition: " where" when the base holds no " where " yet, else
// " and", and a closing ";".
CString JoinSelectGoodsCondition(const CString& baseQuery, const CString& condition);
// "seller_cids contains the cid": the whole id in the comma list, so 12 finds neither 123
// nor 512.
CString SellerCidsContain(unsigned long long cid);

class CSelectGoodsReportFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CSelectGoodsReportFrame)

 public:
  static constexpr int kTreeWidth = 120;
  static constexpr int kTreeMinWidth = 50;

  CSelectGoodsReportFrame();
  ~CSelectGoodsReportFrame() override;

  // Before the window is made.
  void SetShowTree(BOOL show) { m_bShowTree = show; }
  void SetOwnerDlg(CSelectGoodsReportDlg* owner) { m_pOwnerDlg = owner; }
  // The report runs the query (at once when there are items to tick, else in the background)
  // and ticks the items; the query, trimmed and without its ";", is the base the category
  // filter adds to.
  void SetQueryAndLoad(const char* query, const CArray<CGoodsNumIID>& checked);

  // The report's; nothing (0) without a report.
  int GetCheckedItems(CArray<CGoodsNumIID>& items);
  int GetAllItems(CArray<CGoodsNumIID>& items);
  void CheckItems(const CArray<CGoodsNumIID>& items, int uncheckFirst);
  int GetViewState() const;

  // What a double click on the node runs; empty for no node.
  CString CategoryQuery(HTREEITEM node) const;
  // The report runs the node's query (nothing checked kept).
  void FilterByCategory(HTREEITEM node);

  CGoodsReportCtrl* GetReport() const { return m_pReport; }
  CTreeCtrl& GetTree() { return m_wndTree; }
  CXTPSplitterWnd& GetSplitter() { return m_wndSplitter; }
  CXTPToolBar* GetToolBar() const { return m_pToolBar; }
  const CString& GetBaseQuery() const { return m_strBaseQuery; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnReportCommand(UINT nID);
  void OnUpdateReportCommand(CCmdUI* pCmdUI);
  void OnThumbnails();
  void OnListMenu() {}

 private:
  // The splitter's procedure while the frame lives: a double click in the tree filters.
  static LRESULT SplitterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void FillCategoryTree();
  CString CategoryCondition(HTREEITEM node) const;

  BOOL m_bShowTree = TRUE;
  CSelectGoodsReportDlg* m_pOwnerDlg = nullptr;
  CString m_strBaseQuery;
  CXTPSplitterWnd m_wndSplitter;
  WNDPROC m_pfnSplitterProc = nullptr;
  CTreeCtrl m_wndTree;
  CGoodsReportCtrl* m_pReport = nullptr;
  CXTPToolBar* m_pToolBar = nullptr;
};
