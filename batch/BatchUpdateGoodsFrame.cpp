#include "batch/BatchUpdateGoodsFrame.h"

#include <algorithm>
#include <iterator>

#include "batch/BatchDescScan.h"
#include "batch/BatchEditTabs.h"
#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsOperateWnd.h"
#include "itemlists/GoodsReportCtrl.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// The editor's tabs in order: the caption (its blanks included), the class that fills it and
// the mode a sub-frame takes (below 0: none). Each class is registered in batch/BatchEditTabs.
struct BatchEditTabPlace {
  const char* caption;
  const char* className;
  int mode;
};
const BatchEditTabPlace kBatchEditTabPlaces[] = {
    {"  标题  ", "CBatchUpdateGoodsTitleFrame", 0},
    {"   价格   ", "CBatchUpdateGoodsPriceView", -1},
    {"   数量   ", "CBatchUpdateGoodsNumView", -1},
    {" 返点比例 ", "CBatchUpdateGoodsAuctionPointView", -1},
    {"  类目属性  ", "CBatchUpdateGoodsCategroyFrame", -1},
    {" 店铺内分类 ", "CBatchUpdateGoodsSellcatView", -1},
    {"   图片   ", "CBatchUpdateGoodsPicView", -1},
    {"   邮费   ", "CBatchUpdateGoodsPostageView", -1},
    {"  发布方式  ", "CBatchUpdateGoodsApprovestatusView", -1},
    {"  宝贝描述  ", "CBatchUpdateGoodsDescFrame", 0},
    {" 宝贝描述图片搬家 ", "CBatchUpdateGoodsDescPicView", -1},
    {"  无线描述  ", "CBatchUpdateGoodsWirelessDescView", -1},
    {"  商家编码  ", "CBatchUpdateGoodsOuteridView", -1},
    {"  宝贝卖点  ", "CBatchUpdateGoodsTitleFrame", 1},
    {" 其他基本信息 ", "CBatchUpdateGoodsBaseInfoView", -1},
};

// The report's columns (of the item lists' column table) while no layout is saved: 标题, 价格,
// 数量, 操作状态, 本地修改时间.
const int kBatchReportColumns[] = {0, 13, 6, 30, 31};

constexpr int kBatchBarHeight = 25;
constexpr int kBatchReportHeight = 300;
// Where the work area is too low for the list and the tallest tab page, the list gives up
// rows down to this height (its header and four rows).
constexpr int kBatchReportLeast = 120;
// The widest tab page (the picture page) and the frame around it.
constexpr int kBatchFrameWidth = 1000;
// The titles a box of failed writes names at most.
constexpr int kBatchMostFailedTitles = 10;

// Restoring a record from the store keeps what identifies the loaded one and what the store's
// copy may not carry.
void RestoreStoredValues(CGoodsInfo& loaded, const CGoodsInfo& stored) {
  const int id = loaded.id;
  const CGoodsNumIID numIid = loaded.num_iid;
  const CString detailUrl = loaded.detail_url, alias = loaded.property_alias, validThru = loaded.valid_thru;
  const CString skuIds = loaded.sku_ids, picMd5 = loaded.pic_md5, dynamicField = loaded.dynamic_field;
  const int soldQuantity = loaded.sold_quantity;
  loaded.CopyFrom(stored);
  loaded.id = id;
  loaded.num_iid = numIid;
  loaded.detail_url = detailUrl;
  loaded.property_alias = alias;
  loaded.valid_thru = validThru;
  loaded.sku_ids = skuIds;
  loaded.pic_md5 = picMd5;
  loaded.sold_quantity = soldQuantity;
  loaded.dynamic_field = dynamicField;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_QUERYCLOSE, OnQueryClose)
  ON_NOTIFY(NM_DBLCLK, AFX_IDW_PANE_FIRST, OnReportDblClick)
  ON_NOTIFY(NM_RCLICK, AFX_IDW_PANE_FIRST, OnReportRClick)
  ON_COMMAND(kFieldChooser, OnToggleFieldChooser)
  ON_COMMAND(kGroupBox, OnToggleGroupBox)
  ON_COMMAND(kFilter, OnToggleFilter)
  ON_COMMAND(kShowDetail, OnShowDetail)
  ON_COMMAND(kShowOriginal, OnShowOriginal)
  ON_COMMAND(kRestoreOriginal, OnRestoreOriginal)
  ON_COMMAND(kRemoveFromBatch, OnRemoveFromBatch)
END_MESSAGE_MAP()

CBatchUpdateGoodsFrame::CBatchUpdateGoodsFrame() = default;

CBatchUpdateGoodsFrame::~CBatchUpdateGoodsFrame() { ReleaseParts(); }

// ---- creation and layout -------------------------------------------------------------------

int CBatchUpdateGoodsFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_nState = kClean;
  BuildContextMenu();
  OpenAtFittingSize();
  CenterWindow();
  return 0;
}

// Laid out once at a trial size, the frame's parts tell what surrounds a tab page; the frame
// then takes the height that shows the list and the tallest tab page whole, inside the work
// area. Where the work area is too low, the list gives up rows first.
void CBatchUpdateGoodsFrame::OpenAtFittingSize() {
  CRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::min(kBatchFrameWidth, int(work.Width()));
  MoveWindow(0, 0, width, kBatchReportHeight * 2, TRUE);
  CWnd* page = m_wndTab.GetItemCount() > 0 ? reinterpret_cast<CWnd*>(m_wndTab.GetItem(0)->GetData()) : nullptr;
  if (!page) return;
  CRect frame, shown;
  GetWindowRect(&frame);
  page->GetWindowRect(&shown);
  int report = 0, least = 0;
  m_wndSplitter.GetRowInfo(0, report, least);
  const int around = frame.Height() - shown.Height() - report;
  const int tallest = TallestTabPage();
  const int height = std::min(around + kBatchReportHeight + tallest, int(work.Height()));
  m_wndSplitter.SetRowInfo(0, std::clamp(height - around - tallest, kBatchReportLeast, kBatchReportHeight), 0);
  MoveWindow(0, 0, width, height, TRUE);
}

// The height the tallest view among the tabs needs, its border included.
int CBatchUpdateGoodsFrame::TallestTabPage() {
  int tallest = 0;
  for (int i = 0; i < m_wndTab.GetItemCount(); ++i) {
    auto* view = dynamic_cast<CScrollView*>(reinterpret_cast<CWnd*>(m_wndTab.GetItem(i)->GetData()));
    if (view) tallest = std::max(tallest, int(view->GetTotalSize().cy) + 2 * GetSystemMetrics(SM_CYBORDER));
  }
  return tallest;
}

BOOL CBatchUpdateGoodsFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  CRect none(0, 0, 0, 0);
  if (!m_pReport) {
    auto* report = static_cast<CGoodsReportCtrl*>(CGoodsReportCtrl::CreateObject());
    if (!report->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, none, &m_wndSplitter, m_wndSplitter.IdFromRowCol(0, 0))) {
      delete report;
      return FALSE;
    }
    m_pReport = report;
    m_pReport->InitView(0, kBatchReportColumns, static_cast<int>(std::size(kBatchReportColumns)), 0);
    m_pReport->SetMouseActionsEnabled(0);
  }
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, &m_wndSplitter,
                       m_wndSplitter.IdFromRowCol(1, 0)))
    return FALSE;
  m_wndTab.SetAppearance(xtpTabAppearanceVisualStudio2005);
  m_wndTab.SetColor(xtpTabColorOffice2003);
  CreateEditTabs();
  m_wndSplitter.SetRowInfo(0, kBatchReportHeight, 0);
  auto* bar = new CBatchUpdateGoodsOperateWnd;
  if (bar->Create(this)) {
    m_pOperate = bar;
    m_pOperate->SetOwnerFrame(this);
  } else {
    delete bar;
  }
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

void CBatchUpdateGoodsFrame::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  CRect client;
  GetClientRect(&client);
  if (m_pOperate && m_pOperate->GetSafeHwnd() && client.Height() > kBatchBarHeight) {
    m_pOperate->MoveWindow(client.left, client.bottom - kBatchBarHeight, client.Width(), kBatchBarHeight, TRUE);
    if (m_wndSplitter.GetSafeHwnd())
      m_wndSplitter.MoveWindow(client.left, client.top, client.Width(), client.Height() - kBatchBarHeight, TRUE);
  }
  m_bInRecalcLayout = FALSE;
}

const BatchEditTabClass* CBatchUpdateGoodsFrame::FindTabClass(const char* className) const {
  return FindBatchEditTabClass(className);
}

void CBatchUpdateGoodsFrame::CreateEditTabs() {
  for (const BatchEditTabPlace& place : kBatchEditTabPlaces) {
    const BatchEditTabClass* tab = FindTabClass(place.className);
    if (!tab) continue;
    if (tab->runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)))
      AddFrameTab(*tab, place.caption, place.mode);
    else
      AddEditTab(*tab, place.caption);
  }
}

BOOL CBatchUpdateGoodsFrame::AddEditTab(const BatchEditTabClass& tab, LPCSTR caption) {
  CObject* made = tab.runtimeClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(made);
  if (!view) {
    delete made;
    return FALSE;
  }
  const int index = m_wndTab.GetItemCount();
  // A view that cannot be created deletes itself with its failed window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0),
                    &m_wndTab, AFX_IDW_PANE_FIRST + index, nullptr))
    return FALSE;
  // The initial update runs before the view knows its frame: views read it only on an apply.
  view->SendMessage(WM_INITIALUPDATE);
  m_wndTab.InsertItem(index, caption, view->m_hWnd)->SetData(reinterpret_cast<DWORD_PTR>(view));
  tab.setBatchFrame(view, this);
  return TRUE;
}

BOOL CBatchUpdateGoodsFrame::AddFrameTab(const BatchEditTabClass& tab, LPCSTR caption, int mode) {
  CObject* made = tab.runtimeClass->CreateObject();
  auto* sub = dynamic_cast<CFrameWnd*>(made);
  if (!sub) {
    delete made;
    return FALSE;
  }
  if (mode >= 0 && tab.setMode) tab.setMode(sub, mode);
  // A frame that cannot be created deletes itself with its failed window.
  if (!sub->Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), &m_wndTab))
    return FALSE;
  CXTPTabManagerItem* item = m_wndTab.InsertItem(m_wndTab.GetItemCount(), caption, sub->m_hWnd);
  item->SetData(reinterpret_cast<DWORD_PTR>(sub));
  // The tab control shows the page while its tab is the selected one.
  sub->InitialUpdateFrame(nullptr, FALSE);
  sub->UpdateWindow();
  tab.setBatchFrame(sub, this);
  return TRUE;
}

void CBatchUpdateGoodsFrame::BuildContextMenu() {
  m_menu.DestroyMenu();
  if (!m_menu.CreatePopupMenu()) return;
  m_menu.AppendMenu(MF_STRING, kFieldChooser, "报表字段");
  m_menu.AppendMenu(MF_STRING, kGroupBox, "报表分组");
  m_menu.AppendMenu(MF_STRING, kFilter, "报表搜索");
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING, kShowDetail, "显示选择的商品详细信息");
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING, kShowOriginal, "显示选择的商品原始详细信息");
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING, kRestoreOriginal, "恢复选择的商品为原始信息");
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING, kRemoveFromBatch, "删除选择的商品(取消该商品修改)");
}

// ---- the records -----------------------------------------------------------------------------

void CBatchUpdateGoodsFrame::SetGoodsList(const CArray<CGoodsNumIID>& ids, int band) {
  m_ids.Copy(ids);
  m_nBand = band;
  SetTimer(kLoadTimer, kLoadDelayMs, nullptr);
}

void CBatchUpdateGoodsFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kLoadTimer) {
    CFrameWnd::OnTimer(nIDEvent);
    return;
  }
  // The records may not be replaced under a run: the timer tries again afterwards.
  if (IsBusy()) return;
  KillTimer(kLoadTimer);
  LoadGoods();
}

void CBatchUpdateGoodsFrame::LoadGoods() {
  FreeAllGoods();
  if (m_pReport) m_pReport->Clear();
  const INT_PTR count = m_ids.GetSize();
  m_records.SetSize(count);
  ShowProgress(count);
  CLocalDB* db = GetStoreLocalDB();
  for (INT_PTR i = 0; i < count; ++i) {
    auto* goods = new CGoodsInfo;
    if (db && db->GetItem(m_ids[i], m_nBand, goods) == 1) {
      goods->edit_state = 1;
      m_records[i] = goods;
      if (m_pReport) m_pReport->AddItemRow(goods);
    } else {
      delete goods;
    }
    if (m_pOperate) m_pOperate->GetProgressCtrl().StepIt();
  }
  if (m_pReport) m_pReport->Populate();
  HideProgress();
}

void CBatchUpdateGoodsFrame::ApplyToAllGoods(BatchGoodsCallback callback, void* view) {
  if (IsBusy()) return;
  const int givenUpBefore = BatchPatternSearchesGivenUp();
  m_bInApply = TRUE;
  if (m_pReport) m_pReport->BeginUpdate();
  for (INT_PTR i = 0; callback && i < m_records.GetSize(); ++i) {
    CGoodsInfo* goods = m_records[i];
    if (!goods) continue;
    const BOOL changed = callback(goods, view);
    // The window went while the callback ran: what it changed is discarded with the rest.
    if (m_bWindowGone) break;
    if (!changed) continue;
    goods->edit_state = 8;
    if (m_pReport) m_pReport->UpdateItemRow(goods, 0);
  }
  m_bInApply = FALSE;
  if (m_bWindowGone) {
    ReleaseParts();
    delete this;
    return;
  }
  if (m_pReport) m_pReport->EndUpdate();
  m_nState = kEditsPending;
  // The items whose search gave up were left as they were: the seller is told, not left to
  // think the pattern found nothing.
  if (BatchPatternSearchesGivenUp() != givenUpBefore)
    AfxMessageBox("表达式过于复杂或文本过长，未完成查找", MB_ICONINFORMATION);
}

CGoodsInfo* CBatchUpdateGoodsFrame::FindGoods(CGoodsNumIID numIid) {
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
    if (m_records[i] && m_records[i]->num_iid == numIid) return m_records[i];
  return nullptr;
}

void CBatchUpdateGoodsFrame::RemoveGoods(CGoodsNumIID numIid) {
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
    if (!m_records[i] || m_records[i]->num_iid != numIid) continue;
    delete m_records[i];
    m_records.RemoveAt(i);
    return;
  }
}

void CBatchUpdateGoodsFrame::FreeAllGoods() {
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i) delete m_records[i];
  m_records.RemoveAll();
}

CBatchGoodsReportRecord* CBatchUpdateGoodsFrame::GetSelectedRecord() {
  return m_pReport ? dynamic_cast<CBatchGoodsReportRecord*>(m_pReport->GetFirstSelectedRecord()) : nullptr;
}

void CBatchUpdateGoodsFrame::RefreshReport() {
  if (!m_pReport) return;
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
    if (m_records[i]) m_pReport->AddItemRow(m_records[i]);
  m_pReport->Populate();
}

// ---- saving and closing -------------------------------------------------------------------------

void CBatchUpdateGoodsFrame::SaveAllChanges() {
  if (IsBusy()) return;
  m_nState = kSaving;
  m_bInSave = TRUE;
  const int band = m_nBand;
  const BOOL hadEntries = m_records.GetSize() > 0;
  int failed = 0;
  CStringArray failedTitles;
  if (hadEntries) {
    ShowProgress(m_records.GetSize());
    CLocalDB* db = GetStoreLocalDB();
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
      if (CGoodsInfo* goods = m_records[i]) {
        if (goods->edit_state == 8 && (!db || db->UpdateItemAndNotify(goods, 0) <= 0)) {
          if (failed++ < kBatchMostFailedTitles) failedTitles.Add(goods->title);
        }
        m_records[i] = nullptr;
        delete goods;
      }
      if (m_pOperate && m_pOperate->GetSafeHwnd()) m_pOperate->GetProgressCtrl().StepIt();
      // A close or quit ends the loop; the records not reached yet are discarded.
      if (GetBatchHost().PumpWindowMessages(nullptr) || m_bWindowGone) break;
    }
    HideProgress();
  }
  if (failed > 0) TellSaveFailures(failed, failedTitles);
  m_nState = kClean;
  if (m_bWindowGone)
    ReleaseParts();
  else
    DestroyWindow();
  if (hadEntries)
    if (IStoreHost* store = GetStoreHost()) ::SendMessage(store->GetGoodsFrameWnd(), kReloadListsMessage, WPARAM(band), 0);
  m_bInSave = FALSE;
  if (m_bWindowGone) delete this;
}

void CBatchUpdateGoodsFrame::TellSaveFailures(int failed, const CStringArray& titles) {
  CString text;
  text.Format("有 %d 个宝贝的修改没有保存到数据库：", failed);
  for (INT_PTR i = 0; i < titles.GetSize(); ++i) text += "\r\n" + titles[i];
  if (failed > titles.GetSize()) text += "\r\n……";
  HWND owner = m_bWindowGone ? nullptr : m_hWnd;
  if (!owner) {
    CWnd* main = GetBatchHost().GetMainWnd();
    owner = main && ::IsWindow(main->GetSafeHwnd()) ? main->GetSafeHwnd() : nullptr;
  }
  ::MessageBox(owner, text, "操作提示", MB_OK | MB_ICONERROR);
}

BOOL CBatchUpdateGoodsFrame::DestroyWindow() {
  if (m_nState == kSaving) return FALSE;
  return CFrameWnd::DestroyWindow();
}

LRESULT CBatchUpdateGoodsFrame::OnQueryClose(WPARAM, LPARAM) {
  if (m_nState != kEditsPending) return TRUE;
  HWND self = m_hWnd;
  int answer = ::MessageBox(self, "是否放弃所有批量修改操作？", "操作提示", MB_YESNO | MB_ICONQUESTION);
  // The window (and with it this object) may have gone with its owner meanwhile.
  if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this) return TRUE;
  return answer == IDYES;
}

void CBatchUpdateGoodsFrame::OnDestroy() {
  // While saving or applying, the loop releases what is left once it has ended.
  if (IsBusy()) return;
  CFrameWnd::OnDestroy();
  ReleaseParts();
  CWnd* main = GetBatchHost().GetMainWnd();
  if (main && ::IsWindow(main->GetSafeHwnd()))
    ::SetWindowPos(main->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CBatchUpdateGoodsFrame::PostNcDestroy() {
  if (m_bInSave || m_bInApply) {
    m_bWindowGone = TRUE;  // the running loop deletes the object when it has ended
    return;
  }
  CFrameWnd::PostNcDestroy();
}

void CBatchUpdateGoodsFrame::ReleaseParts() {
  FreeAllGoods();
  if (m_pReport) {
    if (m_pReport->GetSafeHwnd()) m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
  if (m_pOperate) {
    if (m_pOperate->GetSafeHwnd()) m_pOperate->DestroyWindow();
    delete m_pOperate;
    m_pOperate = nullptr;
  }
}

void CBatchUpdateGoodsFrame::ShowProgress(INT_PTR count) {
  if (!m_pOperate || !m_pOperate->GetSafeHwnd()) return;
  CProgressCtrl& progress = m_pOperate->GetProgressCtrl();
  progress.SetRange32(0, static_cast<int>(count));
  progress.SetPos(0);
  progress.SetStep(1);
  progress.ShowWindow(SW_SHOW);
}

void CBatchUpdateGoodsFrame::HideProgress() {
  if (m_pOperate && m_pOperate->GetSafeHwnd()) m_pOperate->GetProgressCtrl().ShowWindow(SW_HIDE);
}

// ---- the report's notifications and context menu ---------------------------------------------------

void CBatchUpdateGoodsFrame::OnReportDblClick(NMHDR* pNotifyStruct, LRESULT* pResult) {
  if (IsBusy() || !m_pReport || pNotifyStruct->hwndFrom != m_pReport->m_hWnd) return;
  auto* notify = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNotifyStruct);
  auto* row = notify->pRow ? dynamic_cast<CBatchGoodsReportRecord*>(notify->pRow->GetRecord()) : nullptr;
  if (pResult) *pResult = 1;
  if (CGoodsInfo* goods = row ? FindGoods(row->GetNumIid()) : nullptr) {
    CString title;
    title.Format("修改后商品详细信息(%s)", goods->title.GetString());
    GetBatchHost().OpenGoodsDetailFrame(title, goods, this, 0);
  }
}

void CBatchUpdateGoodsFrame::OnReportRClick(NMHDR* pNotifyStruct, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (IsBusy() || !m_pReport || pNotifyStruct->hwndFrom != m_pReport->m_hWnd) return;
  auto* notify = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNotifyStruct);
  if (!notify->pRow) return;
  m_menu.CheckMenuItem(kFieldChooser, m_pReport->IsFieldChooserVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(kGroupBox, m_pReport->IsGroupByVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(kFilter, m_pReport->IsFilterDlgVisible() ? MF_CHECKED : MF_UNCHECKED);
  CPoint at = notify->pt;
  m_pReport->ClientToScreen(&at);
  if (pResult) *pResult = 1;
  // The pick arrives as a command afterwards; this object may be gone when the menu returns.
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, this);
}

void CBatchUpdateGoodsFrame::OnToggleFieldChooser() {
  if (!m_pReport) return;
  CReportFieldsChooserDlg* chooser = m_pReport->GetFieldChooser();
  if (m_pReport->IsFieldChooserVisible()) {
    chooser->ShowAt(0, 0, 0);
    return;
  }
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  chooser->ShowAt(1, origin.x, origin.y);
}

void CBatchUpdateGoodsFrame::OnToggleGroupBox() {
  if (!m_pReport) return;
  m_pReport->ShowGroupBy(!m_pReport->IsGroupByVisible());
  m_pReport->RedrawControl();
}

void CBatchUpdateGoodsFrame::OnToggleFilter() {
  if (!m_pReport) return;
  CReportFilterTextDlg* filter = m_pReport->GetFilterDlg();
  if (m_pReport->IsFilterDlgVisible()) {
    filter->ShowAt(0, 0, 0);
    return;
  }
  CPoint at(5, 5);
  ClientToScreen(&at);
  filter->ShowAt(1, at.x, at.y);
}

// The row commands change or show loaded records: none of them while a loop runs over them.

void CBatchUpdateGoodsFrame::OnShowDetail() {
  CBatchGoodsReportRecord* row = IsBusy() ? nullptr : GetSelectedRecord();
  CGoodsInfo* goods = row ? FindGoods(row->GetNumIid()) : nullptr;
  if (!goods) return;
  CString title;
  title.Format("修改后商品详细信息(%s)", goods->title.GetString());
  GetBatchHost().OpenGoodsDetailFrame(title, goods, this, 0);
}

BOOL CBatchUpdateGoodsFrame::ReadSelectedOriginal(CGoodsInfo& fresh) {
  CBatchGoodsReportRecord* row = IsBusy() ? nullptr : GetSelectedRecord();
  CLocalDB* db = GetStoreLocalDB();
  return row && db && db->GetItem(row->GetNumIid(), m_nBand, &fresh) == 1;
}

void CBatchUpdateGoodsFrame::OnShowOriginal() {
  CGoodsInfo fresh;
  if (!ReadSelectedOriginal(fresh)) return;
  CString title;
  title.Format("原始商品详细信息(%s)", fresh.title.GetString());
  GetBatchHost().OpenGoodsDetailFrame(title, &fresh, this, 0);
}

void CBatchUpdateGoodsFrame::OnRestoreOriginal() {
  CGoodsInfo fresh;
  if (!ReadSelectedOriginal(fresh)) return;
  CGoodsInfo* goods = FindGoods(fresh.num_iid);
  if (!goods) return;
  RestoreStoredValues(*goods, fresh);
  goods->edit_state = 1;
  if (m_pReport) m_pReport->UpdateItemRow(goods, 1);
}

void CBatchUpdateGoodsFrame::OnRemoveFromBatch() {
  CBatchGoodsReportRecord* row = IsBusy() ? nullptr : GetSelectedRecord();
  if (!row) return;
  const CGoodsNumIID numIid = row->GetNumIid();
  m_pReport->RemoveItemRow(numIid);
  RemoveGoods(numIid);
}

// ---- opening ------------------------------------------------------------------------------------------

CBatchUpdateGoodsFrame* OpenBatchUpdateGoodsFrame(const CArray<CGoodsNumIID>& ids, int band) {
  auto* frame = static_cast<CBatchUpdateGoodsFrame*>(CBatchUpdateGoodsFrame::CreateObject());
  CWnd* owner = GetBatchHost().GetMainWnd();
  if (owner && !::IsWindow(owner->GetSafeHwnd())) owner = nullptr;
  // A frame whose window cannot be made deletes itself with it.
  if (!frame->Create(nullptr, "批量修改商品信息", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, owner)) return nullptr;
  frame->SetGoodsList(ids, band);
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOW);
  return frame;
}
