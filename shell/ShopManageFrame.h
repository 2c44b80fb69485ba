#pragma once
// The working area: a child frame filling the main frame's client area with the item lists
// (the goods frame) in the centre, the navigation bar with its four shortcut panes on the
// left, and the operation log and the network task pane at the bottom. It owns the frames of
// the automated services and the description-template manager (top-level windows of their
// own). The main frame offers it nearly every command first, so most ribbon commands are
// handled here.

#include <functional>

#include "platform/ui/CommandBars.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/ShortcutBar.h"
#include "shell/ShopCommandHost.h"
#include "shell/ShortcutPanes.h"

class CAutoServiceFrame;
class CAutoSpeedShelfFrame;
class CAutoUpdateListTimeFrame;
class CDownloadTaskFrame;
class CGoodsDescModeManageFrame;
class CGoodsFrame;
class CGoodsReportCtrl;
class CMerchoraApp;
class CTaobaoPictureManageFrame;

#define ID_GOODS_FRAME 32833
#define ID_TASK_FRAME 32879
#define ID_SHORTCUT_BAR 32881
#define ID_PANE_NAVIGATION 32828
#define ID_PANE_LOG 32829
#define ID_PANE_TASKS 32830
#define IDC_LOG_EDIT 32829

// Shortcut items.
#define ID_SHORTCUT_FIRST 32846
#define ID_SHORTCUT_LOCAL 32847
#define ID_SHORTCUT_INSTOCK 32848
#define ID_SHORTCUT_ONSALE 32849
#define ID_SHORTCUT_SYSTEM 32850

// Views of the goods frame.
#define ID_VIEW_LOCAL 32859
#define ID_VIEW_INSTOCK 32851
#define ID_VIEW_ONSALE 32860
#define ID_VIEW_MULTI 32922
#define ITEM_STATE_MULTI 0x10000

#define WM_SELECT_SHORTCUT 0x1212
#define WM_SHOP_FRAME_10215 10215

class CShopManageFrame : public CXTPFrameWnd {
 public:
  CShopManageFrame();
  ~CShopManageFrame() override;

  // The application the frame reads (online flag, account folder, database, service,
  // addresses); set before the window is created.
  void SetApp(CMerchoraApp* app) { m_pApp = app; }

  void ShowGoodsView(UINT nViewId, LPCSTR lpszTitle);
  void ShowLocalGoods();
  void ShowTaskPane();
  void OnShopCategoriesChanged();
  void OnDeliveryTemplatesChanged();
  // A download (or delete) of online item states ended: the stored items changed, so the
  // on-sale pane counts the items of its shop categories again.
  void OnStoredItemsChanged();
  CGoodsReportCtrl* GetGoodsReport(int itemState);
  // The services that were running when the program last ended start again. The fast
  // relist's frame is made (hidden) when it owes listings, which its creation makes, whatever
  // the service's state.
  void RestartAutoServices();
  void ClearLocalDatabase();
  void FindDuplicateOnlineGoods();
  void DeleteOnlineGoods();
  // The view a shortcut item 32846 to 32849 stands for (32861, 32859, 32851, 32860); 0 for
  // any other id.
  static UINT ViewOfShortcut(UINT nShortcutId);
  // The marketplace page of a command 33102 to 33118 (the home page for any other id).
  CString SellerPageAddress(UINT nID) const;

  CGoodsFrame* GetGoodsFrame() const { return m_pGoodsFrame; }
  CDownloadTaskFrame* GetTaskFrame() const { return m_pTaskFrame; }
  CAutoServiceFrame* GetRateFrame() const { return m_pRateFrame; }
  CAutoServiceFrame* GetListTimeFrame() const { return m_pListTimeFrame; }
  // The fast relist's frame only when it owed listings at the start; the other never made.
  CAutoSpeedShelfFrame* GetFastRelistFrame() const { return m_pFastRelistFrame; }
  CAutoUpdateListTimeFrame* GetListTimeChangeFrame() const { return m_pListTimeChangeFrame; }
  CGoodsDescModeManageFrame* GetDescModeFrame() const { return m_pDescModeFrame; }
  CXTPDockingPaneManager* GetDockingPaneManager() { return &m_paneManager; }
  CXTPShortcutBar& GetShortcutBar() { return m_wndShortcutBar; }
  CShortcutPaneLocalGoods& GetLocalPane() { return m_paneLocal; }
  CShortcutPaneOnsaleGoods& GetOnsalePane() { return m_paneOnsale; }
  CRichEditCtrl& GetLogEdit() { return m_wndLogEdit; }

  // How the duplicate search asks for its key (tests answer in place of the dialog): the key
  // 1 to 5, 0 when the dialog was cancelled or closed; bCheckAll the check box.
  using DuplicateKeyHook = std::function<INT_PTR(BOOL& bCheckAll)>;
  static void SetDuplicateKeyHook(DuplicateKeyHook hook);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // Bars and docked panes first, the item-list frame in what is left: whatever changed the
  // layout (a size, a pane shown, its splitter dragged).
  void RecalcLayout(BOOL bNotify = TRUE) override;

  DECLARE_DYNCREATE(CShopManageFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  LRESULT OnSelectShortcut(WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage10215(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaneNotify(WPARAM wParam, LPARAM lParam);

  void OnNewGoods();
  void OnDownloadShopGoods();
  void OnDownloadItemList();
  void OnDownloadNumIids();
  void OnNothing();
  // 33080 the list-time change frame (never made), 33081 the fast relist frame (made only at a
  // start that owed listings), 33082 nothing.
  void OnHiddenServiceFrame(UINT nID);
  void OnImportTaobaoCsvAdd();
  void OnImportTaobaoCsvOverwrite();
  void OnImportCustomCsv();
  void OnToggleToolbar(UINT nID);
  void OnUpdateToolbar(CCmdUI* pCmdUI);
  void OnShowTaskPaneCommand();
  void OnUpdateShowTaskPane(CCmdUI* pCmdUI);
  void OnUpdateOnlineOnly(CCmdUI* pCmdUI);
  void OnListTimeService();
  void OnRateService();
  void OnDeleteOnlineGoods();
  void OnFindDuplicates();
  void OnToggleDescModeFrame();
  void OnUpdateDescModeFrame(CCmdUI* pCmdUI);
  void OnClearLocalDatabase();
  void OnImageMarkWater();
  void OnMarkWaterImgDir();
  void OnImageSize211();
  void OnImageSize234();
  void OnImageUpload();
  void OnImageBuildGoods();
  void OnQueryDatabase();
  void OnExportInstock();
  void OnExportOnsale();
  void OnPlatformVerification();
  void OnResetSystem();
  void OnSystemSettings();
  void OnOpenSellerPage(UINT nID);
  void OnHelpPage();
  void OnHomePage();
  void OnCreateShortcuts();
  void OnRemoveShortcuts();
  void OnCheckVersion();
  void OnPlugLieBian();
  void OnShowPictureFrame();
  void OnUpdateShowPictureFrame(CCmdUI* pCmdUI);
  void OnImgFolderBuilder();
  void OnExit();

 private:
  void CreateTaskPane();
  BOOL CreateShortcutBar(UINT nID);
  void CreateServiceFrames();
  // A service frame made hidden, owned by this frame, a cascade step below the one before.
  CAutoServiceFrame* MakeServiceFrame(CAutoServiceFrame* frame, const char* title);
  BOOL IsOnline() const;
  INT_PTR AskDuplicateKey(BOOL& bCheckAll);
  CWnd* GetMainWnd() const;
  CTaobaoPictureManageFrame* PictureFrame() const;

  CMerchoraApp* m_pApp = nullptr;
  // What the panes and launchers reach of the frame, registered while the frame lives.
  CShopCommandHost m_commandHost;
  BOOL m_bCreatingPanes = FALSE;
  CXTPDockingPaneManager m_paneManager;
  CXTPDockingPane* m_pNavigationPane = nullptr;
  CXTPDockingPane* m_pLogPane = nullptr;
  CXTPDockingPane* m_pTaskPane = nullptr;
  CGoodsFrame* m_pGoodsFrame = nullptr;
  CDownloadTaskFrame* m_pTaskFrame = nullptr;
  CAutoServiceFrame* m_pListTimeFrame = nullptr;
  CAutoServiceFrame* m_pRateFrame = nullptr;
  int m_nServiceFrameOffset = 0;
  CAutoSpeedShelfFrame* m_pFastRelistFrame = nullptr;          // service type 4: made only to list
  CAutoUpdateListTimeFrame* m_pListTimeChangeFrame = nullptr;  // service type 5: never made
  CGoodsDescModeManageFrame* m_pDescModeFrame = nullptr;
  CRichEditCtrl m_wndLogEdit;
  CXTPShortcutBar m_wndShortcutBar;
  CShortcutPaneLocalGoods m_paneLocal;
  CShortcutPaneInstockGoods m_paneInstock;
  CShortcutPaneOnsaleGoods m_paneOnsale;
  CShortcutPaneSystemManage m_paneSystem;
};
