/*
 * Shows the offered items in a report beside a tree of shop categories, under a bar with a menu
 * and a thumbnail button. SetQueryAndLoad gives the report its query and keeps a copy without the
 * closing semicolon. A double-click in the tree reaches SplitterProc, and FilterByCategory then
 * joins that copy with the category's condition and reloads the report. Menu commands are passed
 * on to the report, and the thumbnail button asks the owner dialog to switch views. The report can
 * be missing if its window could not be made, so its users check m_pReport.
 */
#include "batch/SelectGoodsReportFrame.h"

#include <cstdlib>
#include <iterator>

#include "batch/BatchHost.h"
#include "batch/SelectGoodsReportDlg.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// The report's columns while no layout is saved: 标题, 数量, 价格, 橱窗, 结束时间, 交易方式,
// 操作状态, 本地修改时间.
const int kSelectGoodsColumns[] = {0, 6, 13, 18, 9, 3, 30, 31};
constexpr int kSelectGoodsView = 8192;
// The report's context-menu commands the bar's menu passes on.
constexpr UINT kSelectGoodsFirstReportCommand = ID_REPORT_FIELDCHOOSER;
constexpr UINT kSelectGoodsLastReportCommand = ID_REPORT_COPYPICLINK;

// Only the text is lowered, and in a copy, so part must be given in lower case.
bool ContainsNoCase(const CString& text, const char* part) {
  CString lower = text;
  lower.MakeLower();
  return lower.Find(part) >= 0;
}

}  // namespace

// The condition goes on the end, so the base query must carry no semicolon and no clause after its
// where part. "select * from items" with "seller_cids=''" gives "select * from items where
// seller_cids='';", while a base that already has " where " gets " and " instead.
CString JoinSelectGoodsCondition(const CString& baseQuery, const CString& condition) {
  return baseQuery + (ContainsNoCase(baseQuery, " where ") ? " and " : " where ") + condition + ";";
}

// The commas put around both sides make the match fit whole numbers: for 12, the list "123,12"
// becomes ",123,12," and contains ",12,", while "123" becomes ",123," and does not. Each %% comes
// out of Format as a single %.
CString SellerCidsContain(unsigned long long cid) {
  CString term;
  term.Format("(','||seller_cids||',') like '%%,%llu,%%'", cid);
  return term;
}

IMPLEMENT_DYNCREATE(CSelectGoodsReportFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CSelectGoodsReportFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_COMMAND_RANGE(kSelectGoodsFirstReportCommand, kSelectGoodsLastReportCommand, OnReportCommand)
  ON_UPDATE_COMMAND_UI(ID_REPORT_FIELDCHOOSER, OnUpdateReportCommand)
  ON_UPDATE_COMMAND_UI(ID_REPORT_GROUPBOX, OnUpdateReportCommand)
  ON_UPDATE_COMMAND_UI(ID_REPORT_FILTERDLG, OnUpdateReportCommand)
  ON_COMMAND(ID_SELECTGOODS_MENU, OnListMenu)
  ON_COMMAND(ID_SELECTGOODS_THUMBNAILS, OnThumbnails)
END_MESSAGE_MAP()

CSelectGoodsReportFrame::CSelectGoodsReportFrame() = default;

// Covers a report that OnDestroy has not already freed; OnDestroy clears the pointer, so it is not
// deleted twice.
CSelectGoodsReportFrame::~CSelectGoodsReportFrame() {
  if (m_pReport) {
    if (m_pReport->GetSafeHwnd()) m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
}

// ---- creation ------------------------------------------------------------------------------------

BOOL CSelectGoodsReportFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  const CRect none(0, 0, 0, 0);
  // The tree is created even when it is not to be shown, because a static splitter needs a window
  // in each pane before it can lay them out.
  if (!m_wndTree.Create(WS_CHILD | WS_VISIBLE | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS, none, &m_wndSplitter,
                        m_wndSplitter.IdFromRowCol(0, 0)))
    return FALSE;
  auto* report = static_cast<CGoodsReportCtrl*>(CGoodsReportCtrl::CreateObject());
  if (report->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, none, &m_wndSplitter, m_wndSplitter.IdFromRowCol(0, 1))) {
    m_pReport = report;
    // The owner dialog must be set before this frame is created, or the report gets no window to
    // notify.
    m_pReport->SetNotifyWnd(m_pOwnerDlg);
    m_pReport->InitView(kSelectGoodsView, kSelectGoodsColumns, static_cast<int>(std::size(kSelectGoodsColumns)), 1);
  } else {
    delete report;  // the frame goes on without a list
  }
  if (m_bShowTree) {
    FillCategoryTree();
    m_wndSplitter.SetColumnInfo(0, kTreeWidth, kTreeMinWidth);
    // Tree notices go to the splitter, its parent, and are caught by replacing the splitter's
    // procedure. A hidden tree needs no such hook.
    m_pfnSplitterProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterProc)));
  } else {
    // Width and minimum width 0 fold the tree's pane away.
    m_wndSplitter.SetColumnInfo(0, 0, 0);
  }
  m_wndSplitter.RecalcLayout();
  return TRUE;
}

int CSelectGoodsReportFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base class calls OnCreateClient, so m_pReport is already set, or known to be missing, when
  // the menu is built below.
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  m_pToolBar = GetCommandBars()->Add("选择宝贝", xtpBarTop);
  if (m_pToolBar) {
    CXTPControl* menu = m_pToolBar->GetControls()->Add(xtpControlPopup, ID_SELECTGOODS_MENU, " 列表操作菜单 ");
    if (menu) {
      menu->SetStyle(xtpButtonCaption);
      // The bar's popup is the report's own context menu. Commands picked from it arrive at this
      // frame and go back to the report through OnReportCommand.
      if (m_pReport) menu->SetCommandBar(m_pReport->GetContextMenu());
    }
    if (CXTPControl* icons = m_pToolBar->GetControls()->Add(xtpControlButton, ID_SELECTGOODS_THUMBNAILS, " 缩略图显示 "))
      icons->SetStyle(xtpButtonCaption);
    m_pToolBar->OnRecalcLayout();
  }
  RecalcLayout();
  return 0;
}

// The root and "未分组宝贝" are both inserted with item data 0. CategoryCondition tells them apart by
// whether the node has a parent, so the second must stay below the root.
void CSelectGoodsReportFrame::FillCategoryTree() {
  const UINT mask = TVIF_TEXT | TVIF_PARAM;
  HTREEITEM root = m_wndTree.InsertItem(mask, "店内分类显示", 0, 0, 0, 0, 0, TVI_ROOT, TVI_FIRST);
  if (!root) return;
  GetBatchHost().LoadShopCatTree(&m_wndTree, root);
  m_wndTree.InsertItem(mask, "未分组宝贝", 0, 0, 0, 0, 0, root, TVI_LAST);
  m_wndTree.Expand(root, TVE_EXPAND);
}

void CSelectGoodsReportFrame::OnDestroy() {
  // The splitter gets its own procedure back while its window still exists, and clearing the
  // pointer marks the hook as removed.
  if (m_pfnSplitterProc && ::IsWindow(m_wndSplitter.m_hWnd))
    SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSplitterProc));
  m_pfnSplitterProc = nullptr;
  if (m_pReport) {
    if (m_pReport->GetSafeHwnd()) m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
  CXTPFrameWnd::OnDestroy();
}

// The report's floating windows come and go with the list.
void CSelectGoodsReportFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CXTPFrameWnd::OnShowWindow(bShow, nStatus);
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

LRESULT CSelectGoodsReportFrame::SplitterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame is found as the splitter's parent. FromHandlePermanent yields only objects already
  // attached to a window and makes no temporary one, so an unknown parent gives null and the
  // message takes the default path.
  auto* frame = dynamic_cast<CSelectGoodsReportFrame*>(CWnd::FromHandlePermanent(::GetParent(hwnd)));
  if (!frame || !frame->m_pfnSplitterProc) return ::DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_NOTIFY && lParam) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->hwndFrom == frame->m_wndTree.m_hWnd && hdr->code == UINT(NM_DBLCLK)) {
      frame->FilterByCategory(frame->m_wndTree.GetSelectedItem());
      // Returning 0 leaves the tree's own double-click action, opening or closing the node, in
      // force.
      return 0;
    }
  }
  return CallWindowProc(frame->m_pfnSplitterProc, hwnd, message, wParam, lParam);
}

// ---- the report ----------------------------------------------------------------------------------

void CSelectGoodsReportFrame::SetQueryAndLoad(const char* query, const CArray<CGoodsNumIID>& checked) {
  if (m_pReport) {
    m_pReport->SetQuery(query);
    if (checked.GetSize() == 0) {
      m_pReport->Reload(0);
    } else {
      // Rows load in the background; those to tick must be there first, so they load now.
      CLocalDB* db = GetStoreLocalDB();
      // Without a database or a query an empty table is loaded, and there is nothing to tick.
      CppSQLite3Table rows = db && query ? db->UserGetTable(query) : CppSQLite3Table();
      m_pReport->LoadRowsNow(rows);
      m_pReport->CheckItems(checked, 0);
    }
  }
  m_strBaseQuery = query ? query : "";
  m_strBaseQuery.Trim();
  // One closing semicolon is cut so that conditions can be appended: "select * from items ; " is
  // trimmed, loses the semicolon and then the space before it. The test for an empty string comes
  // first because the index would otherwise be -1.
  if (!m_strBaseQuery.IsEmpty() && m_strBaseQuery[m_strBaseQuery.GetLength() - 1] == ';') {
    m_strBaseQuery.Truncate(m_strBaseQuery.GetLength() - 1);
    m_strBaseQuery.TrimRight();
  }
}

// Without a report the result is 0 and the array is left as it was.
int CSelectGoodsReportFrame::GetCheckedItems(CArray<CGoodsNumIID>& items) {
  return m_pReport ? m_pReport->GetCheckedItems(items) : 0;
}

int CSelectGoodsReportFrame::GetAllItems(CArray<CGoodsNumIID>& items) {
  return m_pReport ? m_pReport->GetAllItems(items) : 0;
}

void CSelectGoodsReportFrame::CheckItems(const CArray<CGoodsNumIID>& items, int uncheckFirst) {
  if (m_pReport) m_pReport->CheckItems(items, uncheckFirst);
}

int CSelectGoodsReportFrame::GetViewState() const { return m_pReport ? m_pReport->GetView() : 0; }

void CSelectGoodsReportFrame::OnReportCommand(UINT nID) {
  // The command goes as a plain WM_COMMAND with its ID, as if chosen from the report's own menu.
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->SendMessage(WM_COMMAND, nID);
}

// The three commands mapped here get a check mark while the window or box they toggle is visible,
// and are disabled when there is no report.
void CSelectGoodsReportFrame::OnUpdateReportCommand(CCmdUI* pCmdUI) {
  BOOL on = FALSE;
  if (m_pReport) {
    switch (pCmdUI->m_nID) {
      case ID_REPORT_FIELDCHOOSER: on = m_pReport->IsFieldChooserVisible(); break;
      case ID_REPORT_GROUPBOX: on = m_pReport->IsGroupByVisible(); break;
      case ID_REPORT_FILTERDLG: on = m_pReport->IsFilterDlgVisible(); break;
      default: break;
    }
  }
  pCmdUI->Enable(m_pReport != nullptr);
  pCmdUI->SetCheck(on ? 1 : 0);
}

void CSelectGoodsReportFrame::OnThumbnails() {
  // SendMessage returns after the dialog has switched, so this frame is already hidden by then.
  if (m_pOwnerDlg && m_pOwnerDlg->GetSafeHwnd()) m_pOwnerDlg->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
}

// ---- the category filter -------------------------------------------------------------------------

// "" for the root (every offered item).
CString CSelectGoodsReportFrame::CategoryCondition(HTREEITEM node) const {
  // The item data is taken as the category number. Zero means the root, with no condition, or
  // below it the items whose seller_cids is empty.
  const unsigned long long cid = m_wndTree.GetItemData(node);
  const bool hasParent = m_wndTree.GetParentItem(node) != nullptr;
  if (cid == 0) return hasParent ? CString("seller_cids=''") : CString();
  // A leaf needs no database lookup; a node with children in the tree is resolved through shopcat
  // below.
  if (!m_wndTree.ItemHasChildren(node)) return SellerCidsContain(cid);
  CString sql;
  sql.Format("select cid from shopcat where parent_cid='%llu';", cid);
  CLocalDB* db = GetStoreLocalDB();
  CppSQLite3Table children = db ? db->UserGetTable(sql) : CppSQLite3Table();
  // With no child rows, or no database, the node's own number is used. With child rows the
  // condition names the children and not the node itself.
  if (children.NumRows() == 0) return SellerCidsContain(cid);
  // Children 11 and 12 give "(A or B)", A testing for 11 and B for 12. The brackets are needed
  // because "and" binds tighter than "or" once this is joined to the base query.
  CString any = "(";
  for (int row = 0; row < children.NumRows(); ++row) {
    children.SetRow(row);
    if (row) any += " or ";
    // Reading the field as a number and printing it again puts nothing but digits into the SQL; a
    // null field counts as 0.
    any += SellerCidsContain(strtoull(children.GetStringField(0, "0"), nullptr, 10));
  }
  return any + ")";
}

// An empty result means no node was given, and FilterByCategory then leaves the report alone. The
// root gives the base query with its semicolon put back.
CString CSelectGoodsReportFrame::CategoryQuery(HTREEITEM node) const {
  if (!node) return CString();
  const CString condition = CategoryCondition(node);
  return condition.IsEmpty() ? m_strBaseQuery + ";" : JoinSelectGoodsCondition(m_strBaseQuery, condition);
}

// Each filter starts from the unchanged base query, so a second category replaces the first and
// does not narrow it.
void CSelectGoodsReportFrame::FilterByCategory(HTREEITEM node) {
  const CString query = CategoryQuery(node);
  if (query.IsEmpty() || !m_pReport) return;
  m_pReport->SetQuery(query);
  m_pReport->Reload(0);
}
