/*
 * Shows a set of items, the rows of a query or a list of keys, as picture tiles spread over pages.
 * SetQuery and ShowItems fetch the source and its total; the rest runs later through one-shot
 * timers, first ComputePages for the tiles per row and per page, then LoadPage for the tiles of
 * the current page. Zooming and a changed width enter at ComputePages, the pager at LoadPage,
 * which relies on the figures ComputePages left. Tile clicks arrive as messages and go on to the
 * owner frame, while the return to the report goes to the parent.
 */
#include "itemlists/GoodsICONFrame.h"

#include <algorithm>

#include "foundation/TextList.h"
#include "itemlists/GoodsICONView.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/ScrollICONView.h"
#include "platform/ui/StringTable.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const UINT kIconButtons[] = {ID_ICON_ZOOM_DEFAULT, 0, ID_ICON_ZOOM_IN, ID_ICON_ZOOM_OUT, 0,
                             ID_GOODSBAR_CHECKALL, ID_GOODSBAR_INVERTALL, 0, ID_ICON_REFRESH, 0,
                             ID_ICON_BACK_TO_REPORT};
const ToolBarTemplate kIconToolBar = {IDR_GOODS_ICON_TOOLBAR, 16, 15, kIconButtons,
                                      static_cast<int>(sizeof(kIconButtons) / sizeof(kIconButtons[0]))};
REGISTER_TOOLBAR_TEMPLATE(kIconToolBar);

// The text before the newline is the prompt, the text after it the tooltip; the three zoom entries
// leave the prompt empty. The pane entries matter too: SetIndicators loads a string for each pane
// id, and OnCreate gives up when it fails.
const StringTableEntry kIconStrings[] = {
    {ID_ICON_ZOOM_DEFAULT, "\n宝贝缩略图120X120像素显示"},
    {ID_ICON_ZOOM_IN, "\n放大宝贝图像显示"},
    {ID_ICON_ZOOM_OUT, "\n缩小宝贝图像显示"},
    {ID_ICON_REFRESH, "刷新\n刷新显示"},
    {ID_ICON_BATCHEDIT, "批量修改\n批量修改"},
    {ID_ICON_CLOSE, "关闭缩略图\n关闭缩略图"},
    {ID_ICON_BACK_TO_REPORT, "返回报表模式\n返回宝贝报表显示模式"},
    {ID_ICON_PANE_INFO, " "},
    {ID_ICON_PANE_PREVIOUS, "上一页"},
    {ID_ICON_PANE_PAGES, " "},
    {ID_ICON_PANE_NEXT, "下一页"},
    {ID_ICON_PANE_PROGRESS, " "},
};
REGISTER_STRING_TABLE(kIconStrings);

// The layout of the thumbnail frames is not re-entered, whichever frame asks.
bool g_inIconFrameLayout = false;

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsICONFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsICONFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_XTP_CREATECONTROL, OnCreateControl)
  ON_COMMAND(ID_ICON_ZOOM_DEFAULT, OnZoomDefault)
  ON_COMMAND(ID_ICON_ZOOM_IN, OnZoomIn)
  ON_COMMAND(ID_ICON_ZOOM_OUT, OnZoomOut)
  ON_UPDATE_COMMAND_UI(ID_ICON_ZOOM_OUT, OnUpdateZoomOut)
  ON_COMMAND(ID_GOODSBAR_CHECKALL, OnCheckAll)
  ON_COMMAND(ID_GOODSBAR_INVERTALL, OnInvertAll)
  ON_COMMAND(ID_ICON_REFRESH, OnRefresh)
  ON_COMMAND(ID_ICON_BACK_TO_REPORT, OnBackToReport)
  ON_COMMAND(ID_ICON_PANE_PREVIOUS, OnPreviousPage)
  ON_COMMAND(ID_ICON_PANE_NEXT, OnNextPage)
  ON_CBN_SELCHANGE(ID_ICON_PANE_PAGES, OnPageSelected)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnForwardItemMessage)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnForwardItemMessage)
END_MESSAGE_MAP()

// As Windows' bars do, the commands of the controls the bar holds go on to its frame.
BOOL CGoodsICONStatusBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CXTPStatusBar::OnCommand(wParam, lParam)) return TRUE;
  // lParam carries the control's window in a control notification and is zero for menu and
  // accelerator commands, which are therefore not passed on.
  CWnd* target = lParam ? GetCommandTarget() : nullptr;
  if (!target) return FALSE;
  target->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

CGoodsICONFrame::CGoodsICONFrame() = default;
CGoodsICONFrame::~CGoodsICONFrame() = default;

// ---- creation and layout -----------------------------------------------------------------------

int CGoodsICONFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  static const UINT kPanes[] = {ID_ICON_PANE_INFO, ID_ICON_PANE_PREVIOUS, ID_ICON_PANE_PAGES, ID_ICON_PANE_NEXT,
                                ID_ICON_PANE_PROGRESS};
  if (!m_wndStatusBar.Create(this, 0x56008200, AFX_IDW_STATUS_BAR) || !m_wndStatusBar.SetIndicators(kPanes, 5))
    return -1;
  m_wndStatusBar.SetPaneText(0, "");
  m_wndStatusBar.SetPaneInfo(0, ID_ICON_PANE_INFO, SBPS_NORMAL, 180);
  m_wndPrevious.Create("上一页", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &m_wndStatusBar,
                       ID_ICON_PANE_PREVIOUS);
  m_wndStatusBar.SetPaneInfo(1, ID_ICON_PANE_PREVIOUS, SBPS_NORMAL, 50);
  m_wndStatusBar.AddControl(&m_wndPrevious, ID_ICON_PANE_PREVIOUS);
  m_wndPageList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 80, 300), &m_wndStatusBar,
                       ID_ICON_PANE_PAGES);
  m_wndStatusBar.SetPaneInfo(2, ID_ICON_PANE_PAGES, SBPS_NORMAL, 80);
  m_wndStatusBar.AddControl(&m_wndPageList, ID_ICON_PANE_PAGES);
  m_wndNext.Create("下一页", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &m_wndStatusBar,
                   ID_ICON_PANE_NEXT);
  m_wndStatusBar.SetPaneInfo(3, ID_ICON_PANE_NEXT, SBPS_NORMAL, 50);
  m_wndStatusBar.AddControl(&m_wndNext, ID_ICON_PANE_NEXT);
  m_wndProgress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, 0, 100, 16), &m_wndStatusBar,
                       ID_ICON_PANE_PROGRESS);
  m_wndProgress.SetRange32(0, 100);
  m_wndProgress.SetPos(0);
  m_wndProgress.SetStep(1);
  m_wndStatusBar.SetPaneInfo(4, ID_ICON_PANE_PROGRESS, SBPS_NORMAL, 100);
  m_wndStatusBar.AddControl(&m_wndProgress, ID_ICON_PANE_PROGRESS);
  // The pager and the progress bar stay hidden until LoadPage knows whether they are needed.
  for (UINT id : {ID_ICON_PANE_PREVIOUS, ID_ICON_PANE_PAGES, ID_ICON_PANE_NEXT, ID_ICON_PANE_PROGRESS}) ShowPane(id, FALSE);
  if (!InitCommandBars()) return -1;
  m_pToolBar = GetCommandBars()->Add("Standard", xtpBarTop);
  if (!m_pToolBar || !m_pToolBar->LoadToolBar(IDR_GOODS_ICON_TOOLBAR)) return -1;
  RecalcLayout();
  return 0;
}

LRESULT CGoodsICONFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  switch (create->nID) {
    case ID_ICON_REFRESH:
    case ID_ICON_BATCHEDIT:
    case ID_ICON_CLOSE:
    case ID_ICON_BACK_TO_REPORT:
      create->controlType = xtpControlButton;
      create->buttonStyle = xtpButtonIconAndCaption;
      break;
    default: create->buttonStyle = xtpButtonIcon; break;
  }
  return FALSE;
}

BOOL CGoodsICONFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  m_pClientView = new CScrollICONView;
  if (!m_pClientView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL,
                             CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
    delete m_pClientView;
    m_pClientView = nullptr;
    return FALSE;
  }
  m_pClientView->ShowScrollBar(SB_VERT, TRUE);
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

void CGoodsICONFrame::OnDestroy() {
  CXTPFrameWnd::OnDestroy();
  // The pointer is cleared once the window is gone, so the methods that test m_pClientView do
  // nothing if they are still called afterwards.
  if (m_pClientView && m_pClientView->GetSafeHwnd()) m_pClientView->DestroyWindow();
  m_pClientView = nullptr;
}

void CGoodsICONFrame::RecalcLayout(BOOL bNotify) {
  // The base layout can resize children and so ask for another layout before this one has ended;
  // the flag ends that recursion. Each way out below this line has to reset it, or no thumbnail
  // frame would be laid out again.
  if (g_inIconFrameLayout || !m_hWnd) return;
  g_inIconFrameLayout = true;
  CXTPFrameWnd::RecalcLayout(bNotify);
  if (m_pClientView && m_pClientView->GetSafeHwnd() && m_nTotal > 0) {
    CRect client;
    m_pClientView->GetClientRect(&client);
    // Only a changed width can alter the tiles per row, so a change of height alone starts
    // nothing. The rebuild waits for the timer and runs outside the layout.
    if (client.Width() != m_nLastWidth) {
      m_nLastWidth = client.Width();
      StartTimer(ICON_TIMER_RELAYOUT);
    }
  }
  g_inIconFrameLayout = false;
}

void CGoodsICONFrame::ShowPane(UINT nID, BOOL bShow) {
  int index = m_wndStatusBar.CommandToIndex(nID);
  if (index < 0) return;
  m_wndStatusBar.SetPaneVisible(index, bShow);
  // The control is a window of its own and does not vanish with its pane, so both are switched
  // together.
  if (CWnd* control = m_wndStatusBar.GetPaneControl(index)) control->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CGoodsICONFrame::IsPaneShown(UINT nID) const {
  int index = m_wndStatusBar.CommandToIndex(nID);
  return index >= 0 && m_wndStatusBar.IsPaneVisible(index);
}

CString CGoodsICONFrame::GetInfoText() const { return m_wndStatusBar.GetPaneText(0); }

// ---- what is shown -------------------------------------------------------------------------------

void CGoodsICONFrame::RemoveAllTiles() {
  if (m_pClientView) m_pClientView->RemoveAllTiles();
}

void CGoodsICONFrame::SetQuery(int view, LPCSTR sql, int force) {
  m_nSource = 1;
  m_keys.RemoveAll();
  // Without force, asking again for the view already set keeps the rows and tiles as they are; a
  // caller that knows the data has changed must pass force.
  if (!force && view == m_nView) return;
  m_nView = view;
  RunQuery(sql);
}

int CGoodsICONFrame::RunQuery(LPCSTR sql) {
  if (!sql || !*sql) {
    RemoveAllTiles();
    return 0;
  }
  m_strQuery = sql;
  // The old rows are dropped before the database is looked up, so that they cannot pass for the
  // result of the new query when there is none.
  m_rows = CppSQLite3Table();
  CLocalDB* db = GetStoreLocalDB();
  if (db) m_rows = db->UserGetTable(m_strQuery);
  m_nTotal = m_rows.NumRows();
  if (m_nTotal > 0) {
    StartTimer(ICON_TIMER_RECOMPUTE);
    return 1;
  }
  RemoveAllTiles();
  return 0;
}

void CGoodsICONFrame::ShowItems(int view, const CArray<CGoodsNumIID>& keys) {
  m_nSource = 2;
  m_nView = view;
  // A copy, because LoadPage reads the keys by index on a later timer and for each page turned,
  // when the caller's array may be gone.
  m_keys.Copy(keys);
  m_nTotal = static_cast<int>(m_keys.GetSize());
  if (m_nTotal == 0) RemoveAllTiles();
  else StartTimer(ICON_TIMER_RECOMPUTE);
}

// Takes effect with the next page load, not at once. The list stays until another call replaces
// it, so each later load checks these items again.
void CGoodsICONFrame::SetCheckedKeys(const CArray<CGoodsNumIID>& keys) { m_keysToCheck.Copy(keys); }

int CGoodsICONFrame::GetCheckedItems(CArray<CGoodsNumIID>& keys, int& view) {
  view = m_nView;
  return m_pClientView ? m_pClientView->GetCheckedItems(keys) : 0;
}

void CGoodsICONFrame::DeleteCheckedItems() {
  CArray<CGoodsNumIID> keys;
  if (!m_pClientView || m_pClientView->GetCheckedItems(keys) == 0) return;
  if (CLocalDB* db = GetStoreLocalDB()) db->DeleteItems(keys, m_nView);
  // Sent after the deletion, so that an owner which reads the database again no longer finds the
  // items. View 0x20000 sends no such message.
  if (m_nView != 0x20000 && m_pOwnerFrame) m_pOwnerFrame->SendMessage(WM_GOODS_RELOAD_VIEWS, m_nView, 0);
  for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
    // Runs from the end because RemoveAt moves the later entries down: with matches at 2 and 3,
    // going upwards would remove 2 and then step over the other, now at 2. A key listed twice is
    // removed twice.
    for (INT_PTR i = m_keys.GetSize(); i-- > 0;) {
      if (m_keys[i] == keys[k]) m_keys.RemoveAt(i);
    }
  }
  m_nTotal = static_cast<int>(m_keys.GetSize());
  if (m_nTotal == 0) RemoveAllTiles();
  else StartTimer(ICON_TIMER_RECOMPUTE);
}

void CGoodsICONFrame::ClearAndReturn() {
  RemoveAllTiles();
  m_rows = CppSQLite3Table();
  for (UINT id : {ID_ICON_PANE_PREVIOUS, ID_ICON_PANE_PAGES, ID_ICON_PANE_NEXT}) ShowPane(id, FALSE);
  m_wndStatusBar.SetPaneText(0, "请刷新");
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_GOODS_SWITCH_MODE, 0, 0);
}

CGoodsNumIID CGoodsICONFrame::GetCurrentKey() const {
  // The current tile is kept by the tile class, not by this frame. With none clicked yet, or once
  // that tile is destroyed, a default key comes back.
  CGoodsICONView* tile = CGoodsICONView::GetCurrentTile();
  return tile ? tile->GetKey() : CGoodsNumIID();
}

// ---- pages -------------------------------------------------------------------------------------

void CGoodsICONFrame::OnTimer(UINT_PTR nIDEvent) {
  // Windows timers repeat, so each is stopped first and works as a single shot. Starting one that
  // is still pending only replaces it, which folds several quick requests into one run.
  KillTimer(nIDEvent);
  switch (nIDEvent) {
    case ICON_TIMER_RELAYOUT:
      // Not forced: the page figures and the current page survive when the new width gives the
      // same number of tiles per row. The page is loaded again in either case.
      ComputePages(0);
      StartTimer(ICON_TIMER_LOADPAGE);
      break;
    case ICON_TIMER_RECOMPUTE:
      // Forced, because a new total or tile height changes the pages even when the tiles per row
      // stay the same.
      ComputePages(1);
      StartTimer(ICON_TIMER_LOADPAGE);
      break;
    case ICON_TIMER_LOADPAGE:
      LoadPage();
      if (m_keysToCheck.GetSize() > 0 && m_pClientView) m_pClientView->CheckItems(m_keysToCheck);
      break;
    default: break;
  }
}

int CGoodsICONFrame::ComputePages(int force) {
  CRect client;
  if (m_pClientView) m_pClientView->GetClientRect(&client);
  // The lower limit of 1 keeps the divisions below from dividing by zero, and perRow gives one
  // column even when the window is narrower than a tile.
  int tileWidth = std::max(1, static_cast<int>(m_tileSize.cx));
  int tileHeight = std::max(1, static_cast<int>(m_tileSize.cy));
  int perRow = std::max(1, client.Width() / tileWidth);
  if (!force && perRow == m_nPerRow) return 0;
  m_nPerRow = perRow;
  // Rounds the rows up and adds the height of one more. 3000 items at 6 per row and 150 pixels a
  // tile give (500 + 1) * 150 = 75150 pixels, which the division below rounds up to 3 pages.
  int height = ((m_nTotal + perRow - 1) / perRow + 1) * tileHeight;
  // If everything fits the window, the height and with it the page count become 0: the page list
  // stays empty, and LoadPage hides the pager.
  if (client.Height() >= height) height = 0;
  m_nPages = (height + kPageHeight - 1) / kPageHeight;
  // Whole rows only: tiles 150 pixels high allow 32768 / 150 = 218 rows, so at 6 per row a page
  // holds 1308 items.
  m_nPerPage = (kPageHeight / tileHeight) * perRow;
  m_wndPageList.ResetContent();
  for (int p = 1; p <= m_nPages; ++p) {
    CString line;
    line.Format("第%d页", p);
    m_wndPageList.AddString(line);
  }
  m_nPage = 0;
  return 1;
}

int CGoodsICONFrame::LoadPage() {
  RemoveAllTiles();
  int first = m_nPage * m_nPerPage;
  // Covers an empty set as well as a page past the end. Source 0 means that neither SetQuery nor
  // ShowItems has been called; 1 reads the rows, 2 the keys.
  if (first >= m_nTotal || m_nSource == 0 || !m_pClientView) return 0;
  int last = std::min(first + m_nPerPage, m_nTotal);
  int count = last - first;
  m_wndProgress.SetRange32(0, count);
  m_wndProgress.SetPos(0);
  m_wndProgress.SetStep(1);
  ShowPane(ID_ICON_PANE_PROGRESS, TRUE);
  CLocalDB* db = GetStoreLocalDB();
  IItemListsHost* host = GetItemListsHost();
  int tileWidth = static_cast<int>(m_tileSize.cx);
  int tileHeight = static_cast<int>(m_tileSize.cy);
  int x = 0;
  int y = 0;
  int inRow = 0;
  for (int i = first; i < last; ++i) {
    CGoodsInfo goods;
    if (m_nSource == 1) {
      m_rows.SetRow(i);
      goods.num_iid.SetFromString(m_rows.GetStringFieldByName("num_iid", ""));
      // The query's title column holds Base64 text and is decoded before it reaches the tile.
      goods.title = Base64DecodeString(m_rows.GetStringFieldByName("title", ""));
      goods.price = m_rows.GetStringFieldByName("price", "");
      goods.item_state = m_rows.GetIntFieldByName("item_state", 0);
      goods.picfilepath = m_rows.GetStringFieldByName("picfilepath", "");
    } else {
      goods.num_iid = m_keys[i];
      if (!db || !db->GetItemColumns(m_keys[i], m_nView, "title,price,item_state,picfilepath,iid", &goods)) {
        m_wndProgress.StepIt();
        continue;  // a key whose item is gone takes no place
      }
    }
    if (goods.picfilepath.IsEmpty() && host) goods.picfilepath = host->MakePicturePathByNumIid(goods.item_state, goods.num_iid);
    m_pClientView->AddTile(CRect(x, y, x + tileWidth, y + tileHeight), goods.num_iid, goods.title, goods.price,
                           goods.item_state, goods.picfilepath);
    // Tiles fill a row from the left and then start the next: at 6 per row and 120 by 150 pixels,
    // the seventh lands at x = 0, y = 150.
    x += tileWidth;
    if (++inRow == m_nPerRow) {
      inRow = 0;
      x = 0;
      y += tileHeight;
    }
    m_wndProgress.StepIt();
  }
  ShowPane(ID_ICON_PANE_PROGRESS, FALSE);
  // y is the top of the row in progress, so its height is added to let a partly filled row scroll
  // into sight.
  m_pClientView->SetScrollRange(y + tileHeight, m_tileSize);
  CString info;
  info.Format("共%d 总%d页 当前显示%d条", m_nTotal, m_nPages, count);
  m_wndStatusBar.SetPaneText(0, info);
  if (m_nPages < 2) {
    for (UINT id : {ID_ICON_PANE_PREVIOUS, ID_ICON_PANE_PAGES, ID_ICON_PANE_NEXT}) ShowPane(id, FALSE);
  } else {
    ShowPane(ID_ICON_PANE_PREVIOUS, m_nPage > 0);
    ShowPane(ID_ICON_PANE_NEXT, m_nPage + 1 != m_nPages);
    ShowPane(ID_ICON_PANE_PAGES, TRUE);
    // Setting the selection from code sends no CBN_SELCHANGE, so this does not come back through
    // OnPageSelected and load the page again.
    m_wndPageList.SetCurSel(m_nPage);
  }
  return count;
}

void CGoodsICONFrame::Zoom(int mode) {
  if (mode == 1) m_tileSize = CSize(m_tileSize.cx + 30, m_tileSize.cy + 30);
  else if (mode == 2) m_tileSize = CSize(m_tileSize.cx - 30, m_tileSize.cy - 30);
  else m_tileSize = CSize(120, 150);
  // Stops the shrinking at 60 by 90: from 120 by 150 the steps are 90 by 120 and 60 by 90, and a
  // third would give 30 by 60 and is set back here.
  if (m_tileSize.cx < 60) m_tileSize = CSize(60, 90);
  StartTimer(ICON_TIMER_RECOMPUTE);
}

void CGoodsICONFrame::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_tileSize.cx > 60); }

void CGoodsICONFrame::OnCheckAll() {
  if (m_pClientView) m_pClientView->SetCheckAll(1);
}

void CGoodsICONFrame::OnInvertAll() {
  if (m_pClientView) m_pClientView->SetCheckAll(2);
}

void CGoodsICONFrame::OnBackToReport() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_GOODS_SWITCH_MODE, 0, 0);
}

void CGoodsICONFrame::OnPreviousPage() {
  // No range test here: LoadPage shows this button only while a page comes before the current one,
  // and the next button only while one follows.
  --m_nPage;
  StartTimer(ICON_TIMER_LOADPAGE);
}

void CGoodsICONFrame::OnNextPage() {
  ++m_nPage;
  StartTimer(ICON_TIMER_LOADPAGE);
}

void CGoodsICONFrame::OnPageSelected() {
  int line = m_wndPageList.GetCurSel();
  // GetCurSel is negative when nothing is selected; the current page is then kept and loaded
  // again.
  if (line >= 0) m_nPage = line;
  StartTimer(ICON_TIMER_LOADPAGE);
}

LRESULT CGoodsICONFrame::OnForwardItemMessage(WPARAM wParam, LPARAM lParam) {
  // One handler serves both tile messages, so the number is taken from the message being handled.
  // It has to go on by SendMessage, since wParam points to the tile's own key and holds only
  // during the call.
  const MSG* msg = CWnd::GetCurrentMessage();
  if (m_pOwnerFrame && msg) return m_pOwnerFrame->SendMessage(msg->message, wParam, lParam);
  return 0;
}
