#pragma once
// CGoodsFrame: the item-list frame in the middle of the shop frame. It holds the report frame
// (one tab per view) and, in the same place, the thumbnail frame, with the item detail pane
// docked beneath; it takes the item store's change notices from any thread, copies what they
// point at, releases the sender and keeps the loaded reports in step.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/Menu.h"

class CGoodsICONFrame;
class CGoodsReportCtrl;
class CXTPToolBar;
class CGoodsReportFrame;
class IGoodsDetailPaneWnd;

// The toolbars the shop frame's view menu shows and hides (commands 33095 to 33097).
enum GoodsToolbar { kGoodsToolbarMulti = 0, kGoodsToolbarReport = 1, kGoodsToolbarThumbnail = 2 };

class CGoodsFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CGoodsFrame)

 public:
  CGoodsFrame();
  ~CGoodsFrame() override;

  void ShowView(UINT nCommandId, LPCSTR lpszTitle);
  int GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view);
  int GetCurrentView() const;
  CGoodsReportCtrl* GetReportCtrl(int itemState) const;
  void ShowThumbnails(int view, const CArray<CGoodsNumIID>& keys);
  void ShowThumbnailsByQuery(int view, LPCSTR sql, int force);
  void ShowToolbar(int nToolbar, BOOL bShow);
  BOOL IsToolbarVisible(int nToolbar) const;
  void ClearAllReports();
  // The operation menu of the view class goes to the multi-function toolbar's menu button;
  // the frame keeps the view it was asked for.
  void SetOperationMenu(int view);
  int GetOperationMenuView() const { return m_nOperationMenuView; }
  // Refills the detail window's postage-template list; the frame counts the requests.
  void RefreshPostageTemplateCombo();
  int GetPostageRefreshCount() const { return m_nPostageRefreshes; }

  CGoodsReportFrame* GetReportFrame() const { return m_pReportFrame; }
  CGoodsICONFrame* GetIconFrame() const { return m_pIconFrame; }
  CXTPDockingPaneManager* GetDockingPaneManager() { return &m_paneManager; }
  // Bars and docked panes first, the report and thumbnail frames in what is left: whatever
  // changed the layout (a size, a toolbar, a pane shown, its splitter dragged).
  void RecalcLayout(BOOL bNotify = TRUE) override;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  LRESULT OnPaneNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnItemInsertedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnItemUpdatedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnItemErrorMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnReloadViewsMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnItemColumnsUpdatedMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchViewMode(WPARAM wParam, LPARAM lParam);
  void SwitchToThumbnails();
  void SwitchToReport();

  CXTPDockingPaneManager m_paneManager;
  CXTPDockingPane* m_pDetailPane = nullptr;
  CGoodsICONFrame* m_pIconFrame = nullptr;
  CGoodsReportFrame* m_pReportFrame = nullptr;
  BOOL m_bMultiToolbarVisible = TRUE;
  int m_nOperationMenuView = -1;
  int m_nPostageRefreshes = 0;

  // ---- the item detail pane ----
 public:
  // Float the pane at the rectangle / dock it back at the bottom: only while it is open (and,
  // for docking, floating).
  void FloatDetailPane(int x, int y, int width, int height);
  void DockDetailPane();
  IGoodsDetailPaneWnd* GetDetailWindow() const { return m_pDetailWnd; }
  CXTPDockingPane* GetDetailPane() const { return m_pDetailPane; }

 protected:
  LRESULT OnOpenDetail(WPARAM wParam, LPARAM lParam);
  LRESULT OnFocusedItemChanged(WPARAM wParam, LPARAM lParam);
  void CreateDetailWindow();
  void DestroyDetailWindow();
  // Gives the detail pane its window when the pane is about to show.
  void AttachDetailWindow(CXTPDockingPane* pane);
  // Open: neither closed nor hidden.
  BOOL IsDetailPaneOpen() const;
  // Shows the item in the detail window once the window may leave the item it shows; where
  // the seller stays, the report of the view that asked is put back on the item shown.
  void ShowInDetailWindow(CGoodsNumIID key, int view);
  IGoodsDetailPaneWnd* m_pDetailWnd = nullptr;
  HWND m_hDetailWnd = nullptr;
  BOOL m_bLeavingDetailItem = FALSE;  // the detail window asks whether it may
  // ---- recommendation-template commands (GoodsFrameCommendCommands.cpp) ---------------------
  void OnCommendModeNew();          // 32029
  void OnCommendModeManage();       // 32030
  void OnCommendModeDescriptions(); // 32031
  void OnCommendModeRemove();       // 32032
  void OnCommendModeNewAdvanced();  // 32034

  // ---- item-list commands: the multi-function toolbar, its operation and export menus and
  // the handlers behind them (GoodsFrameMenus.cpp, GoodsFrameCommands.cpp,
  // GoodsFrameSource.cpp) ----------------------------------------------------------------------
 public:
  // The classes of views that each have an operation menu.
  enum OperationMenuClass { kMenuLocal = 0, kMenuWarehouse = 1, kMenuOnsale = 2, kMenuMulti = 3, kMenuClasses = 4 };
  static int OperationMenuClassOf(int view);
  void BuildOperationMenus();
  CMenu* GetOperationMenu(int menuClass) { return menuClass >= 0 && menuClass < kMenuClasses ? &m_operationMenus[menuClass] : nullptr; }
  CMenu* GetExportMenu() { return &m_exportMenu; }
  CXTPToolBar* GetMultiToolBar() const { return m_pMultiToolBar; }
  void OnGoodsOperation(UINT nID);
  void OnExportCommand(UINT nID);
  void OnDeleteChecked();
  void OnBatchEdit();
  void OnUploadChecked();
  void OnUploadChecked2();
  void OnUpdateOperation(CCmdUI* pCmdUI);
  void SelectDuplicateTitles();
  void ShowCategoryNames();
  void OnDownloadQualityScores();
  void DownloadQualityScores(const CArray<CGoodsNumIID>& keys, CGoodsReportCtrl* report);
  DWORD ApplyQualityScores(const char* ids, HANDLE cancel, CGoodsReportCtrl* report);
  void OnCommandSetSourceInfo();
  int OnSetSourceInfo(const CArray<CGoodsNumIID>& keys);
  void OnShowSourceInfo();
  int StartSquareLocalPicturesTask();
  // The upstream-information window shown last (it closes itself; may be gone).
  HWND GetSourceInfoWnd() const { return m_hSourceInfoWnd; }

 protected:
  void CreateMultiToolBar();
  // The checked keys and their view; with none, the empty text in an information box and 0.
  int TakeCheckedItems(CArray<CGoodsNumIID>& keys, int& view, const char* emptyText);
  void UploadChecked(BOOL extended);
  void DownloadAgain(UINT nID, const CArray<CGoodsNumIID>& keys, int view);
  void SetLocalGroup(const CArray<CGoodsNumIID>& keys);
  void StartAllItemsTask(BOOL delist);
  void StartAntiTheftPictures(const CArray<CGoodsNumIID>& keys, int view);

  CXTPToolBar* m_pMultiToolBar = nullptr;
  CMenu m_operationMenus[kMenuClasses];
  CMenu m_exportMenu;
  HWND m_hSourceInfoWnd = nullptr;
};
