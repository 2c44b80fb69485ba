#pragma once
// CGoodsICONFrame: the thumbnail view of the items of a view. It divides the items (the rows
// of a query, or a list of keys) into pages that stay below 32768 pixels of height, builds
// the tiles of the current page and offers a pager and a progress bar in its status bar.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StatusBar.h"
#include "store/CppSQLite3.h"

class CScrollICONView;

// The status bar of the pager: its buttons and page list send their commands to the frame.
class CGoodsICONStatusBar : public CXTPStatusBar {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CGoodsICONFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CGoodsICONFrame)

 public:
  // The most pixels one page of tiles may take.
  static constexpr int kPageHeight = 32768;

  CGoodsICONFrame();
  ~CGoodsICONFrame() override;

  void SetQuery(int view, LPCSTR sql, int force);
  void ShowItems(int view, const CArray<CGoodsNumIID>& keys);
  void SetCheckedKeys(const CArray<CGoodsNumIID>& keys);
  int GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view);
  void DeleteCheckedItems();
  void SetOwnerFrame(CWnd* pOwner) { m_pOwnerFrame = pOwner; }
  void ClearAndReturn();
  CGoodsNumIID GetCurrentKey() const;

  int RunQuery(LPCSTR sql);
  int ComputePages(int force);
  int LoadPage();
  void Zoom(int mode);

  CScrollICONView* GetClientView() const { return m_pClientView; }
  CXTPStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CComboBox& GetPageList() { return m_wndPageList; }
  CXTPToolBar* GetToolBar() const { return m_pToolBar; }
  int GetTotal() const { return m_nTotal; }
  int GetPage() const { return m_nPage; }
  int GetPerPage() const { return m_nPerPage; }
  int GetPages() const { return m_nPages; }
  int GetPerRow() const { return m_nPerRow; }
  int GetView() const { return m_nView; }
  CSize GetTileSize() const { return m_tileSize; }
  // Whether the status-bar pane of the id shows.
  BOOL IsPaneShown(UINT nID) const;
  CString GetInfoText() const;

  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnCreateControl(WPARAM wParam, LPARAM lParam);
  void OnZoomDefault() { Zoom(0); }
  void OnZoomIn() { Zoom(1); }
  void OnZoomOut() { Zoom(2); }
  void OnUpdateZoomOut(CCmdUI* pCmdUI);
  void OnCheckAll();
  void OnInvertAll();
  void OnRefresh() { StartTimer(108); }
  void OnBackToReport();
  void OnPreviousPage();
  void OnNextPage();
  void OnPageSelected();
  LRESULT OnForwardItemMessage(WPARAM wParam, LPARAM lParam);
  void StartTimer(UINT_PTR id) { SetTimer(id, 1, nullptr); }
  void ShowPane(UINT nID, BOOL bShow);
  void RemoveAllTiles();

  CXTPToolBar* m_pToolBar = nullptr;
  CScrollICONView* m_pClientView = nullptr;
  CWnd* m_pOwnerFrame = nullptr;
  int m_nTotal = 0;
  int m_nPage = 0;
  int m_nPerPage = 0;
  int m_nPages = 0;
  int m_nPerRow = 0;
  int m_nLastWidth = 0;
  CGoodsICONStatusBar m_wndStatusBar;
  CComboBox m_wndPageList;
  CProgressCtrl m_wndProgress;
  CButton m_wndPrevious;
  CButton m_wndNext;
  CString m_strQuery;
  CSize m_tileSize{120, 150};
  CppSQLite3Table m_rows;
  int m_nView = 0;
  CArray<CGoodsNumIID> m_keys;
  CArray<CGoodsNumIID> m_keysToCheck;
  int m_nSource = 0;
};
