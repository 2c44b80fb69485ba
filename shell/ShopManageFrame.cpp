#include "shell/ShopManageFrame.h"

#include <string>

#include "csvexchange/ImportCSVDlg.h"
#include "foundation/FileUtil.h"
#include "platform/ui/MessageBox.h"
#include "service/ShellOpen.h"
#include "service/TBService.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/Launchers.h"
#include "shell/MainFrame.h"
#include "shell/ProgramIcons.h"
#include "shell/MerchoraApp.h"
#include "autoservices/AutoSpeedShelfFrame.h"
#include "autoservices/OwedListings.h"
#include "batch/SystemSetDlg.h"
#include "autoservices/AutoTradeRateFrame.h"
#include "autoservices/AutoUpdateListTimeFrame.h"
#include "autoservices/IntelligentGoodsListTimeServiceFrame.h"
#include "batch/SearchRepeatgoodsDlg.h"
#include "itemlists/DownloadNumIIDsDlg.h"
#include "itemeditor/windows/GoodsDescModeManageFrame.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "pictures/ImageMarkWaterDlg.h"
#include "pictures/ImageSize211Dlg.h"
#include "pictures/ImageSize234Dlg.h"
#include "pictures/ImgFolderBuilder.h"
#include "pictures/MarkWaterImgDirDlg.h"
#include "pictures/ImageBuildGoodsDlg.h"
#include "pictures/ImageUploadDlg.h"
#include "publishing/PlugLieBianDlg.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "store/LocalDB.h"
#include "store/windows/QueryDBDlg.h"

namespace {

// The columns of the item report the duplicate search sorts by.
constexpr int kColumnTitle = 2;
constexpr int kColumnOuterId = 35;
constexpr int kColumnDynamicField = 40;

const char kItemColumns[] =
    "id,iid,num_iid,detail_url,title,nick,type,cid,seller_cids,props,desc,pic_path,pic_md5,num,valid_thru,"
    "list_time,delist_time,stuff_status,location_city,location_state,price,post_fee,express_fee,ems_fee,"
    "has_discount,freight_payer,has_invoice,has_warranty,has_showcase,modified,increment,auto_repost,"
    "approve_status,postage_id,product_id,auction_point,property_alias,img_num,propimg_num,sku_num,"
    "item_state,edit_state,edit_dt,picfilepath,input_pids,input_str,sku_outer_ids,sku_prices,"
    "sku_properties,sku_quantities,outer_id,local_groupid,expandid,expandiid,errormemo";

// Groups of equal values of the field, with the extra field as dynamic_field.
CString DynamicFieldQuery(const char* field) {
  CString sql;
  sql.Format("select %s,%s as dynamic_field from items where %s in (select %s from items group by %s having "
             "count(%s)>1);",
             kItemColumns, field, field, field, field, field);
  return sql;
}

struct SellerPage {
  UINT id;
  const char* path;
};
const SellerPage kSellerPages[] = {
    {33102, "/seller_admin.htm"},
    {33103, ""},
    {33104, "/my_taobao.htm"},
    {33105, "/auction/goods/goods_on_sale.htm"},
    {33106, "/auction/goods/goods_in_stock.htm"},
    {33107, "/shop_category.htm"},
    {33108, "/user/logis_tools.htm"},
    {33109, "/mytaobao/recommend/search_recommend_item.htm"},
    {33110, "/myRate.htm"},
    {33111, "/shop/design.htm"},
    {33112, "/picture/pictureIndex.htm"},
    {33113, "/shop/view_shop.htm"},
    {33114, "/ser/my_service.htm"},
    {33115, "/collect_list.htm"},
    {33116, "/auction/sell.jhtml"},
    {33117, "/trade/itemlist/list_sold_items.htm"},
    {33118, "/trade/itemlist/list_bought_items.htm"},
};

// Completed pane actions after which the goods frame is fitted again.
bool RefitsAfter(XTPDockingPaneAction action) {
  switch (action) {
    case xtpPaneActionFloated: case xtpPaneActionClosed: case xtpPaneActionDocked:
    case xtpPaneActionAttached: case xtpPaneActionPinned: case xtpPaneActionCollapsed:
    case xtpPaneActionExpanded: case xtpPaneActionUnpinned: case xtpPaneActionShown:
      return true;
    default:
      return false;
  }
}

template <class Dialog>
INT_PTR RunModal(CWnd* parent) {
  Dialog dlg(parent);
  return dlg.DoModal();
}

}  // namespace

IMPLEMENT_DYNCREATE(CShopManageFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CShopManageFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SELECT_SHORTCUT, OnSelectShortcut)
  ON_MESSAGE(WM_SHOP_FRAME_10215, OnMessage10215)
  ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, OnPaneNotify)
  ON_COMMAND(32990, OnNewGoods)
  ON_COMMAND(32991, OnDownloadShopGoods)
  ON_UPDATE_COMMAND_UI(32991, OnUpdateOnlineOnly)
  ON_COMMAND(33126, OnDownloadItemList)
  ON_COMMAND(33125, OnDownloadNumIids)
  ON_COMMAND(32993, OnNothing)
  ON_COMMAND(33016, OnImportTaobaoCsvAdd)
  ON_COMMAND(33017, OnImportTaobaoCsvOverwrite)
  ON_COMMAND(33032, OnImportCustomCsv)
  ON_COMMAND(33087, OnNothing)
  ON_COMMAND(33075, OnNothing)
  ON_COMMAND_RANGE(33095, 33097, OnToggleToolbar)
  ON_UPDATE_COMMAND_UI_RANGE(33095, 33097, OnUpdateToolbar)
  ON_COMMAND(32992, OnShowTaskPaneCommand)
  ON_UPDATE_COMMAND_UI(32992, OnUpdateShowTaskPane)
  ON_UPDATE_COMMAND_UI(33043, OnUpdateOnlineOnly)
  ON_COMMAND(33083, OnListTimeService)
  ON_COMMAND(33084, OnRateService)
  ON_COMMAND_RANGE(33080, 33082, OnHiddenServiceFrame)
  ON_UPDATE_COMMAND_UI_RANGE(33080, 33084, OnUpdateOnlineOnly)
  ON_COMMAND(33119, OnDeleteOnlineGoods)
  ON_COMMAND(33079, OnFindDuplicates)
  ON_COMMAND(33073, OnToggleDescModeFrame)
  ON_UPDATE_COMMAND_UI(33073, OnUpdateDescModeFrame)
  ON_COMMAND(33099, OnClearLocalDatabase)
  ON_COMMAND(33120, OnImageMarkWater)
  ON_COMMAND(33134, OnMarkWaterImgDir)
  ON_COMMAND(33138, OnImageSize211)
  ON_COMMAND(33139, OnImageSize234)
  ON_COMMAND(33140, OnImageUpload)
  ON_COMMAND(33151, OnImageBuildGoods)
  ON_COMMAND(33121, OnQueryDatabase)
  ON_COMMAND(33135, OnExportInstock)
  ON_COMMAND(33136, OnExportOnsale)
  ON_COMMAND(33153, OnPlatformVerification)
  ON_COMMAND(33077, OnResetSystem)
  ON_COMMAND(33076, OnSystemSettings)
  ON_COMMAND_RANGE(33102, 33118, OnOpenSellerPage)
  ON_COMMAND(33088, OnHelpPage)
  ON_COMMAND(33089, OnHomePage)
  ON_COMMAND(33092, OnCreateShortcuts)
  ON_COMMAND(33093, OnRemoveShortcuts)
  ON_COMMAND(33094, OnCheckVersion)
  ON_COMMAND(33122, OnPlugLieBian)
  ON_COMMAND(33124, OnShowPictureFrame)
  ON_UPDATE_COMMAND_UI(33124, OnUpdateShowPictureFrame)
  ON_COMMAND(33146, OnImgFolderBuilder)
  ON_COMMAND(33147, OnNothing)
  ON_COMMAND(33031, OnExit)
END_MESSAGE_MAP()

CShopManageFrame::CShopManageFrame() = default;
CShopManageFrame::~CShopManageFrame() = default;

// ---- creation ----------------------------------------------------------------------------

BOOL CShopManageFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CXTPFrameWnd::PreCreateWindow(cs)) return FALSE;
  if (!(cs.style & WS_CHILD)) cs.hMenu = nullptr;  // a child's is its control id
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return TRUE;
}

BOOL CShopManageFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // The report tabs tell this frame about tab changes; the store's notices go to the goods frame.
  if (m_pApp) m_pApp->SetItemListWindows(m_hWnd, nullptr);
  m_pGoodsFrame = static_cast<CGoodsFrame*>(CGoodsFrame::CreateObject());
  // Child frames are made with their control ids, so that the layout never takes them for bars.
  if (!static_cast<CWnd*>(m_pGoodsFrame)->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                                 CRect(0, 0, 0, 0), this, ID_GOODS_FRAME))
    m_pGoodsFrame = nullptr;  // a frame that failed deleted itself
  if (m_pApp && m_pGoodsFrame) m_pApp->SetItemListWindows(m_hWnd, m_pGoodsFrame->GetSafeHwnd());
  CreateTaskPane();
  m_commandHost.Attach(this, m_pApp);
  SetShellCommandHost(&m_commandHost);
  CreateShortcutBar(ID_SHORTCUT_BAR);
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

void CShopManageFrame::CreateTaskPane() {
  m_pTaskFrame = new CDownloadTaskFrame;
  if (!static_cast<CWnd*>(m_pTaskFrame)->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                                                ID_TASK_FRAME)) {
    m_pTaskFrame = nullptr;
    return;
  }
  CDownloadTaskFrame::SetShowTaskPaneHook([this] { ShowTaskPane(); });
}

BOOL CShopManageFrame::CreateShortcutBar(UINT nID) {
  if (!m_wndShortcutBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID)) return FALSE;
  // Icons of bitmaps 163 (16 pixels) and 164 (24 pixels).
  static const UINT kIconIds[] = {32846, 32847, 32848, 32849, 32850, 32784, 32785, 32786};
  for (UINT id : kIconIds) {
    m_wndShortcutBar.GetImageManager()->SetIcons(163, &id, 1, CSize(16, 16));
    m_wndShortcutBar.GetImageManager()->SetIcons(164, &id, 1, CSize(24, 24));
  }
  SetProgramCommandIcons(m_wndShortcutBar.GetImageManager());
  m_paneLocal.Create("　库存宝贝　", &m_wndShortcutBar);
  m_paneOnsale.Create("　出售中　", &m_wndShortcutBar);
  m_paneInstock.Create("　线上仓库　", &m_wndShortcutBar);
  m_paneSystem.Create("  系统管理  ", &m_wndShortcutBar);
  const std::pair<UINT, CXTPShortcutBarPane*> items[] = {{ID_SHORTCUT_LOCAL, &m_paneLocal},
                                                           {ID_SHORTCUT_ONSALE, &m_paneOnsale},
                                                           {ID_SHORTCUT_INSTOCK, &m_paneInstock},
                                                           {ID_SHORTCUT_SYSTEM, &m_paneSystem}};
  for (const auto& [id, pane] : items) {
    CXTPShortcutBarItem* item = m_wndShortcutBar.AddItem(id, pane);
    item->SetCaption(pane->GetCaption());
    item->SetExpanded(TRUE);
  }
  m_wndShortcutBar.SetExpandedLinesCount(4);
  m_wndShortcutBar.SelectItem(m_wndShortcutBar.FindItem(ID_SHORTCUT_LOCAL));
  return TRUE;
}

int CShopManageFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  // The panes are made and the closed ones closed before any gets its content.
  m_bCreatingPanes = TRUE;
  m_paneManager.InstallDockingPanes(this);
  m_paneManager.SetClientMargin(2);
  m_pNavigationPane = m_paneManager.CreatePane(ID_PANE_NAVIGATION, CRect(0, 0, 200, 120), xtpPaneDockLeft);
  m_pNavigationPane->SetTitle("    导航栏    ");
  m_pNavigationPane->SetOptions(xtpPaneNoCloseable | xtpPaneNoFloatable);
  m_pLogPane = m_paneManager.CreatePane(ID_PANE_LOG, CRect(0, 0, 250, 120), xtpPaneDockBottom);
  m_pLogPane->SetTitle("    操作日志    ");
  m_pTaskPane = m_paneManager.CreatePane(ID_PANE_TASKS, CRect(0, 0, 250, 120), xtpPaneDockBottom);
  m_pTaskPane->SetTitle("    网络下载任务    ");
  m_paneManager.ClosePane(m_pLogPane);
  m_paneManager.ClosePane(m_pTaskPane);
  m_bCreatingPanes = FALSE;
  m_pNavigationPane->Attach(&m_wndShortcutBar);
  RecalcLayout();
  CreateServiceFrames();
  return 0;
}

// Centred over the same window the service frames would stand exactly one over the other:
// each next one is a cascade step (a caption and a frame) further down and to the right, as
// Windows places a new frame.
CAutoServiceFrame* CShopManageFrame::MakeServiceFrame(CAutoServiceFrame* frame, const char* title) {
  if (frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, this)) {
    frame->UpdateWindow();
    frame->CenterWindow();
    CRect place;
    frame->GetWindowRect(&place);
    frame->SetWindowPos(nullptr, place.left + m_nServiceFrameOffset, place.top + m_nServiceFrameOffset, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_nServiceFrameOffset += GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  }
  return frame;
}

void CShopManageFrame::CreateServiceFrames() {
  m_pListTimeFrame = MakeServiceFrame(
      static_cast<CAutoServiceFrame*>(CIntelligentGoodsListTimeServiceFrame::CreateObject()),
      "线上在售宝贝智能调整上架时间服务");
  m_pRateFrame = MakeServiceFrame(static_cast<CAutoServiceFrame*>(CAutoTradeRateFrame::CreateObject()), "自动评价服务");
  m_pDescModeFrame = static_cast<CGoodsDescModeManageFrame*>(CGoodsDescModeManageFrame::CreateObject());
  if (m_pDescModeFrame->Create(nullptr, "宝贝描述模板管理", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600))) {
    m_pDescModeFrame->UpdateWindow();
    m_pDescModeFrame->CenterWindow();
  }
}

// ---- layout and panes --------------------------------------------------------------------

void CShopManageFrame::RecalcLayout(BOOL) {
  if (!m_hWnd || m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  RepositionBars(0, 0xFFFF, ID_GOODS_FRAME);
  m_bInRecalcLayout = FALSE;
}

LRESULT CShopManageFrame::OnPaneNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == XTP_DPN_SHOWWINDOW && !m_bCreatingPanes) {
    auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
    if (pane && !pane->GetChild()) {
      if (pane->GetID() == ID_PANE_NAVIGATION) {
        pane->Attach(&m_wndShortcutBar);
      } else if (pane->GetID() == ID_PANE_LOG) {
        if (!m_wndLogEdit.GetSafeHwnd())
          m_wndLogEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(0, 0, 0, 0), this, IDC_LOG_EDIT);
        pane->Attach(&m_wndLogEdit);
      } else if (pane->GetID() == ID_PANE_TASKS && m_pTaskFrame) {
        pane->Attach(m_pTaskFrame);
      }
    }
    RecalcLayout();
    return 1;
  }
  if (wParam == XTP_DPN_ACTION && !m_bCreatingPanes) {
    auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(lParam);
    if (action && RefitsAfter(action->action)) RecalcLayout();
  }
  return 0;
}

void CShopManageFrame::ShowTaskPane() {
  if (m_paneManager.IsPaneClosed(ID_PANE_TASKS) || m_paneManager.IsPaneHidden(ID_PANE_TASKS))
    m_paneManager.ShowPane(ID_PANE_TASKS, TRUE);
  RecalcLayout();
}

// ---- views -------------------------------------------------------------------------------

void CShopManageFrame::ShowGoodsView(UINT nViewId, LPCSTR lpszTitle) {
  if (!m_pGoodsFrame) return;
  m_pGoodsFrame->ShowView(nViewId, lpszTitle);
  m_pGoodsFrame->SetOperationMenu(m_pGoodsFrame->GetCurrentView());
}

void CShopManageFrame::ShowLocalGoods() {
  if (CXTPShortcutBarItem* item = m_wndShortcutBar.FindItem(ID_SHORTCUT_LOCAL)) m_wndShortcutBar.SelectItem(item);
  ShowGoodsView(ID_VIEW_LOCAL, "库存宝贝");
}

UINT CShopManageFrame::ViewOfShortcut(UINT nShortcutId) {
  switch (nShortcutId) {
    case 32846: return 32861;
    case 32847: return ID_VIEW_LOCAL;
    case 32848: return ID_VIEW_INSTOCK;
    case 32849: return ID_VIEW_ONSALE;
    default: return 0;
  }
}

LRESULT CShopManageFrame::OnSelectShortcut(WPARAM wParam, LPARAM) {
  UINT id = static_cast<UINT>(wParam);
  if (id < ID_SHORTCUT_FIRST || id > ID_SHORTCUT_SYSTEM) return 0;
  if (CXTPShortcutBarItem* item = m_wndShortcutBar.FindItem(id)) m_wndShortcutBar.SelectItem(item);
  int menu = id == ID_SHORTCUT_LOCAL ? 1 : id == ID_SHORTCUT_INSTOCK ? 16 : id == ID_SHORTCUT_ONSALE ? 4096 : 0;
  if (m_pGoodsFrame) m_pGoodsFrame->SetOperationMenu(menu);
  return 0;
}

LRESULT CShopManageFrame::OnMessage10215(WPARAM, LPARAM) { return 0; }

void CShopManageFrame::OnShopCategoriesChanged() {
  m_paneOnsale.RefreshShopCategoryTree();
  if (CTBService* service = m_pApp ? m_pApp->GetService() : nullptr)
    service->LoadShopCats(m_pApp->LocalDB());
}

void CShopManageFrame::OnStoredItemsChanged() { m_paneOnsale.RefreshShopCategoryTree(); }

void CShopManageFrame::OnDeliveryTemplatesChanged() {
  if (m_pGoodsFrame) m_pGoodsFrame->RefreshPostageTemplateCombo();
}

CGoodsReportCtrl* CShopManageFrame::GetGoodsReport(int itemState) {
  return m_pGoodsFrame ? m_pGoodsFrame->GetReportCtrl(itemState) : nullptr;
}

// ---- automated services ----------------------------------------------------------------

void CShopManageFrame::RestartAutoServices() {
  CLocalDB* db = m_pApp ? m_pApp->LocalDB() : nullptr;
  if (!db) return;
  // Items the fast relist took off sale are listed at every start, whether it was stopped or
  // not: its frame lists them as it is made.
  COwedListings owed;
  if (!m_pFastRelistFrame && owed.Load() && !owed.Empty())
    m_pFastRelistFrame = static_cast<CAutoSpeedShelfFrame*>(
        MakeServiceFrame(static_cast<CAutoServiceFrame*>(CAutoSpeedShelfFrame::CreateObject()), "急速上下架服务"));
  CppSQLite3Table rows = db->UserGetTable("select servicetype,status from autoservice;");
  for (int row = 0; row < rows.NumRows(); ++row) {
    rows.SetRow(row);
    if (rows.GetIntField(1, 0) != 1) continue;  // not running when the program last stopped
    switch (rows.GetIntField(0, 0)) {
      case 1:
        if (m_pRateFrame) m_pRateFrame->StartService();
        break;
      case 2:
        if (m_pListTimeFrame) m_pListTimeFrame->StartService();
        break;
      case 4:
        if (m_pFastRelistFrame) m_pFastRelistFrame->StartService();
        break;
      case 5:
        if (m_pListTimeChangeFrame) m_pListTimeChangeFrame->StartService();
        break;
      default:
        break;
    }
  }
}

// ---- clearing and duplicates -----------------------------------------------------------

void CShopManageFrame::ClearLocalDatabase() {
  if (MessageBox("是否确认清除本地数据库中所有宝贝信息？", "操作提示", MB_YESNO) != IDYES) return;
  if (m_pGoodsFrame) m_pGoodsFrame->ClearAllReports();
  if (CLocalDB* db = m_pApp ? m_pApp->LocalDB() : nullptr) {
    db->UserExecDML("delete from items;");
    db->UserExecDML("delete from local_items;");
  }
  // Without an account folder the picture folders would be taken from the root.
  CString account = m_pApp ? m_pApp->GetUserDataDir() : CString();
  if (account.IsEmpty()) return;
  for (const char* folder : {"/tmp_image", "/local_image", "/image"}) DeleteFilesInFolder(account + folder);
}

namespace {
CShopManageFrame::DuplicateKeyHook g_duplicateKeyHook;
}

void CShopManageFrame::SetDuplicateKeyHook(DuplicateKeyHook hook) { g_duplicateKeyHook = std::move(hook); }

INT_PTR CShopManageFrame::AskDuplicateKey(BOOL& bCheckAll) {
  if (g_duplicateKeyHook) return g_duplicateKeyHook(bCheckAll);
  // The key comes apart from the result: a cancel or a close is IDCANCEL, which is also the
  // number of the outer-id key, and must search nothing.
  CSearchRepeatgoodsDlg dlg(this);
  if (dlg.DoModal() != IDOK) return 0;
  bCheckAll = dlg.GetCheckAll();
  return dlg.GetKey();
}

void CShopManageFrame::FindDuplicateOnlineGoods() {
  CGoodsReportCtrl* report = GetGoodsReport(ITEM_STATE_MULTI);
  if (!report) return;
  report->SetView(ITEM_STATE_MULTI);
  BOOL checkAll = TRUE;
  INT_PTR key = AskDuplicateKey(checkAll);
  CString sql;
  int column = kColumnDynamicField;
  switch (key) {
    case 1:
      sql = "select * from items where title in (select title from items group by title having count(title)>1);";
      column = kColumnTitle;
      break;
    case 2:
      sql = "select * from items where outer_id in (select outer_id from items group by outer_id having "
            "count(outer_id)>1);";
      column = kColumnOuterId;
      break;
    case 3: sql = DynamicFieldQuery("sku_outer_ids"); break;
    case 4: sql = DynamicFieldQuery("props"); break;
    case 5: sql = DynamicFieldQuery("pic_md5"); break;
    default: return;
  }
  report->SetQuery(sql);
  // The sort order becomes the one column.
  CXTPReportColumnOrder* order = report->GetColumns()->GetSortOrder();
  order->Clear();
  if (CXTPReportColumn* sortColumn = report->GetColumns()->Find(column)) order->Add(sortColumn);
  ShowGoodsView(ID_VIEW_MULTI, "线上重复宝贝查询结果");
  if (checkAll) report->CheckGroupDuplicates();
}


// ---- seller pages ------------------------------------------------------------------------

CString CShopManageFrame::SellerPageAddress(UINT nID) const {
  CString host = m_pApp ? m_pApp->m_marketplaceHost : CString();
  for (const SellerPage& page : kSellerPages)
    if (page.id == nID) return host + page.path;
  return host;
}

void CShopManageFrame::OnOpenSellerPage(UINT nID) { ShellOpen(SellerPageAddress(nID)); }
void CShopManageFrame::OnHelpPage() { if (m_pApp) ShellOpen(m_pApp->m_helpAddress); }
void CShopManageFrame::OnHomePage() { if (m_pApp) ShellOpen(m_pApp->m_homeAddress); }

// ---- commands ----------------------------------------------------------------------------

BOOL CShopManageFrame::IsOnline() const { return m_pApp && m_pApp->m_nOnlineLogin != 0; }

CWnd* CShopManageFrame::GetMainWnd() const { return m_pApp ? m_pApp->GetMainFrame() : nullptr; }

void CShopManageFrame::OnUpdateOnlineOnly(CCmdUI* pCmdUI) { pCmdUI->Enable(IsOnline()); }

void CShopManageFrame::OnNewGoods() {
  ShowLocalGoods();
  if (m_pGoodsFrame) m_pGoodsFrame->SendMessage(WM_GOODS_OPENDETAIL, 0, 1);
}

void CShopManageFrame::OnDownloadShopGoods() { ::DownloadShopGoods(); }
void CShopManageFrame::OnDownloadItemList() { ::DownloadItemList(); }
void CShopManageFrame::OnDownloadNumIids() { RunModal<CDownloadNumIIDsDlg>(this); }
void CShopManageFrame::OnNothing() {}
void CShopManageFrame::OnHiddenServiceFrame(UINT nID) {
  CAutoServiceFrame* frame = nID == 33080   ? static_cast<CAutoServiceFrame*>(m_pListTimeChangeFrame)
                             : nID == 33081 ? static_cast<CAutoServiceFrame*>(m_pFastRelistFrame)
                                            : nullptr;
  if (frame && frame->GetSafeHwnd()) frame->ShowWindow(SW_RESTORE);
}
void CShopManageFrame::OnImportTaobaoCsvAdd() { if (m_pApp) m_pApp->ImportTaobaoCsv(1); }
void CShopManageFrame::OnImportTaobaoCsvOverwrite() { if (m_pApp) m_pApp->ImportTaobaoCsv(0); }
void CShopManageFrame::OnImportCustomCsv() { RunModal<CImportCSVDlg>(this); }

void CShopManageFrame::OnToggleToolbar(UINT nID) {
  if (!m_pGoodsFrame) return;
  int toolbar = static_cast<int>(nID - 33095);
  m_pGoodsFrame->ShowToolbar(toolbar, !m_pGoodsFrame->IsToolbarVisible(toolbar));
}

void CShopManageFrame::OnUpdateToolbar(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(m_pGoodsFrame && m_pGoodsFrame->IsToolbarVisible(static_cast<int>(pCmdUI->m_nID - 33095)));
}

void CShopManageFrame::OnShowTaskPaneCommand() { ShowTaskPane(); }

void CShopManageFrame::OnUpdateShowTaskPane(CCmdUI* pCmdUI) { pCmdUI->SetCheck(!m_paneManager.IsPaneClosed(ID_PANE_TASKS)); }

void CShopManageFrame::OnListTimeService() {
  if (m_pListTimeFrame && m_pListTimeFrame->GetSafeHwnd()) m_pListTimeFrame->ShowWindow(SW_RESTORE);
}

void CShopManageFrame::OnRateService() {
  if (m_pRateFrame && m_pRateFrame->GetSafeHwnd()) m_pRateFrame->ShowWindow(SW_RESTORE);
}

void CShopManageFrame::OnDeleteOnlineGoods() { DeleteOnlineGoods(); }
void CShopManageFrame::OnFindDuplicates() { FindDuplicateOnlineGoods(); }

void CShopManageFrame::OnToggleDescModeFrame() {
  if (!m_pDescModeFrame || !m_pDescModeFrame->GetSafeHwnd()) return;
  m_pDescModeFrame->ShowWindow(m_pDescModeFrame->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CShopManageFrame::OnUpdateDescModeFrame(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(m_pDescModeFrame && m_pDescModeFrame->GetSafeHwnd() && m_pDescModeFrame->IsWindowVisible());
}

void CShopManageFrame::OnClearLocalDatabase() { ClearLocalDatabase(); }
// The local picture tools and the folder builder open without a parent (the main window owns
// them).
void CShopManageFrame::OnImageMarkWater() { RunModal<CImageMarkWaterDlg>(nullptr); }
void CShopManageFrame::OnMarkWaterImgDir() { RunModal<CMarkWaterImgDirDlg>(nullptr); }
void CShopManageFrame::OnImageSize211() { RunModal<CImageSize211Dlg>(nullptr); }
void CShopManageFrame::OnImageSize234() { RunModal<CImageSize234Dlg>(nullptr); }
void CShopManageFrame::OnImageUpload() { RunModal<CImageUploadDlg>(this); }

void CShopManageFrame::OnImageBuildGoods() {
  CImageBuildGoodsDlg dlg(this);
  dlg.DoModal();
  if (dlg.m_nBuilt > 0 && m_pGoodsFrame) {
    CGoodsReportCtrl* report = m_pGoodsFrame->GetReportCtrl(1);  // the local view's, once shown
    if (report && report->IsLoaded()) report->Reload(FALSE);
  }
}

void CShopManageFrame::OnQueryDatabase() {
  CQueryDBDlg dlg(this, m_pApp ? m_pApp->LocalDB() : nullptr);
  dlg.DoModal();
}

void CShopManageFrame::OnExportInstock() { ::ExportAllGoodsToCsv(16); }
void CShopManageFrame::OnExportOnsale() { ::ExportAllGoodsToCsv(4096); }

void CShopManageFrame::OnPlatformVerification() {
  if (CTBService* service = m_pApp ? m_pApp->GetService() : nullptr) service->CheckPlatformVerification(nullptr);
  MessageBox("人脸核验完成！", "提示", MB_OK | MB_ICONINFORMATION);
}

void CShopManageFrame::OnResetSystem() {
  if (CTBService* service = m_pApp ? m_pApp->GetService() : nullptr) service->ClearBlockers();
  MessageBox("重置系统完成！", "提示", MB_OK | MB_ICONINFORMATION);
}

void CShopManageFrame::OnSystemSettings() {
  CSystemSetDlg dialog(m_pApp ? m_pApp->GetService() : nullptr, this);
  dialog.DoModal();
}
void CShopManageFrame::OnCreateShortcuts() { if (m_pApp) m_pApp->CreateShortcuts(); }
void CShopManageFrame::OnRemoveShortcuts() { if (m_pApp) m_pApp->RemoveShortcuts(); }

void CShopManageFrame::OnCheckVersion() {
  if (CTBService* service = m_pApp ? m_pApp->GetService() : nullptr) service->CheckSoftVersion(1, nullptr);
}

void CShopManageFrame::OnPlugLieBian() { RunModal<CPlugLieBianDlg>(this); }
void CShopManageFrame::OnImgFolderBuilder() { RunModal<CImgFolderBuilder>(nullptr); }

CTaobaoPictureManageFrame* CShopManageFrame::PictureFrame() const {
  auto* main = dynamic_cast<CMainFrame*>(GetMainWnd());
  return main ? main->GetPictureFrame() : nullptr;
}

void CShopManageFrame::OnShowPictureFrame() {
  CTaobaoPictureManageFrame* frame = PictureFrame();
  if (frame && frame->GetSafeHwnd()) frame->ShowWindow(SW_SHOW);
}

void CShopManageFrame::OnUpdateShowPictureFrame(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsOnline());
  CTaobaoPictureManageFrame* frame = PictureFrame();
  pCmdUI->SetCheck(IsOnline() && frame && frame->GetSafeHwnd() && frame->IsWindowVisible());
}

void CShopManageFrame::OnExit() {
  if (CWnd* main = GetMainWnd()) main->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
}

// ---- destruction -------------------------------------------------------------------------

void CShopManageFrame::OnDestroy() {
  CXTPFrameWnd::OnDestroy();
  if (&GetShellCommandHost() == &m_commandHost) SetShellCommandHost(nullptr);
  CDownloadTaskFrame::SetShowTaskPaneHook(nullptr);
  if (m_pTaskFrame) {
    if (m_pTaskFrame->GetSafeHwnd()) m_pTaskFrame->DestroyWindow();  // deletes itself
    m_pTaskFrame = nullptr;
  }
  if (m_pApp) m_pApp->SetItemListWindows(nullptr, nullptr);
  if (m_pGoodsFrame) {
    if (m_pGoodsFrame->GetSafeHwnd()) m_pGoodsFrame->DestroyWindow();
    m_pGoodsFrame = nullptr;
  }
  auto drop = [](auto*& frame) {
    if (!frame) return;
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    frame = nullptr;
  };
  drop(m_pListTimeFrame);
  drop(m_pRateFrame);
  drop(m_pFastRelistFrame);
  drop(m_pListTimeChangeFrame);
  drop(m_pDescModeFrame);
}
