/*
 * Runs a window that shows the pictures linked to each item: a category tree on the left, and on
 * the right the items (list or thumbnails), the chosen item's links and an HTML preview. A double
 * click in the tree fills the item views through ShowNodeItems; choosing an item calls
 * BuildPicLinksHtml, which sets m_strCurrentItem, the item the menu commands then work on. Adding,
 * clearing and replacing write to CGoodsPicLinkTable first and rebuild the view from it.
 * Notifications of the panes reach OnNotify because PaneWndProc subclasses the splitters and the
 * tab, from OnCreateClient until OnDestroy.
 */
#include "pictures/windows/GoodsMulPicManageFrame.h"

#include <cstdlib>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/ItemListMessages.h"
#include "pictures/FindAndReplaceStrDlg.h"
#include "pictures/GoodsPicLinkUrlDlg.h"
#include "pictures/GoodsPicLinks.h"
#include "pictures/PicturesHost.h"
#include "platform/base/AtlRegExp.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// The marketplace item table's on-sale state, as the manager reads items.
const int kMulPicItemState = 4096;
const UINT kMulPicTreeId = AFX_IDW_PANE_FIRST;
const UINT kMulPicThumbnailsId = 4661;
const int kMulPicTabBar = 25;  // the pages start below the tabs
const char kMulPicSearchGaveUp[] = "表达式过于复杂或文本过长，未完成查找";

struct MulPicColumn {
  const char* caption;
  int width;
};
const MulPicColumn kMulPicItemColumns[] = {
    {"序号", 80}, {"编码", 120}, {"宝贝名称", 300}, {"淘宝主图个数", 120}, {"外网图片个数", 120}};
const MulPicColumn kMulPicLinkColumns[] = {
    {"序号", 80}, {"名称", 200}, {"图片链接地址", 300}, {"图片来源", 120}, {"编号", 80}, {"编号2", 80}};

// Link-list columns.
enum { kLinkName = 1, kLinkUrl = 2, kLinkId = 4 };
// Item-list columns.
enum { kItemNumIid = 1, kItemMainCount = 3, kItemLinkCount = 4 };

CString MulPicNumber(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

void MulPicInfo(CWnd* owner, const char* text) { owner->MessageBox(text, nullptr, MB_OK | MB_ICONINFORMATION); }

// Adds a row of texts at the end of the list.
void MulPicAddRow(CListCtrl& list, std::initializer_list<const char*> texts) {
  // The row index is taken before InsertItem adds the row; the first text creates it and the
  // others fill columns 1, 2 and so on.
  const int row = list.GetItemCount();
  int column = 0;
  for (const char* text : texts) {
    if (column == 0) list.InsertItem(row, text);
    else list.SetItemText(row, column, text);
    ++column;
  }
}

BOOL MulPicCreateList(CListCtrl& list, CWnd* parent, UINT id, DWORD visible, const MulPicColumn* columns, int count) {
  // LVS_SINGLESEL limits a list to one selected row, which SelectedLinkRow relies on.
  const DWORD style = WS_CHILD | visible | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  if (!list.Create(style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  for (int c = 0; c < count; ++c) list.InsertColumn(c, columns[c].caption, LVCFMT_LEFT, columns[c].width);
  return TRUE;
}

bool MulPicIsWebAddress(const CString& address) {
  CString scheme = address.Left(8);
  scheme.MakeLower();
  return scheme.Left(7) == "http://" || scheme == "https://";
}

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsMulPicManageFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsMulPicManageFrame, CFrameWnd)
  ON_WM_DESTROY()
  ON_COMMAND(ID_PICLINK_ADD_WEB, OnAddWebLink)
  ON_COMMAND(ID_PICLINK_ADD_LOCAL, OnAddLocalFiles)
  ON_COMMAND(ID_PICLINK_EDIT, OnEditLink)
  ON_COMMAND(ID_PICLINK_DELETE, OnDeleteLink)
  ON_COMMAND(ID_PICLINK_CLEAR, OnClearLinks)
  ON_COMMAND(ID_PICLINK_REPLACE_ITEM, OnReplaceInItem)
  ON_COMMAND(ID_PICLINK_REPLACE_ALL, OnReplaceInAll)
  ON_COMMAND(ID_PICLINK_OPEN_PAGE, OnOpenItemPage)
  ON_COMMAND(ID_PICLINK_SHOW_DETAIL, OnShowItemDetail)
  ON_UPDATE_COMMAND_UI(ID_PICLINK_EDIT, OnUpdateLinkRowCommand)
  ON_UPDATE_COMMAND_UI(ID_PICLINK_DELETE, OnUpdateLinkRowCommand)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnThumbnailClick)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnThumbnailDoubleClick)
  ON_MESSAGE(WM_GOODS_SWITCH_MODE, OnSwitchMode)
END_MESSAGE_MAP()

CGoodsMulPicManageFrame::CGoodsMulPicManageFrame() = default;
CGoodsMulPicManageFrame::~CGoodsMulPicManageFrame() = default;

CGoodsMulPicManageFrame* CGoodsMulPicManageFrame::Open(CWnd* parent) {
  auto* frame = static_cast<CGoodsMulPicManageFrame*>(CreateObject());
  if (!frame) return nullptr;
  // A window that fails to come up deletes its object.
  if (!frame->Create(nullptr, "宝贝多图管理", WS_OVERLAPPEDWINDOW, rectDefault, parent)) return nullptr;
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->UpdateWindow();
  return frame;
}

// ---- the client area ---------------------------------------------------------------------------

BOOL CGoodsMulPicManageFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // A splitter finds its panes by child id, so each pane is created with the id from IdFromRowCol,
  // or gets it before RecalcLayout runs.
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!m_wndTree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
                        CRect(0, 0, 0, 0), &m_wndSplitter, static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 0))))
    return FALSE;
  HTREEITEM root = m_wndTree.InsertItem("店内分类显示");
  // Item data 0 marks both this root and the ungrouped node below it; ShowNodeItems tells them
  // apart by whether the node has a parent.
  m_wndTree.SetItemData(root, 0);
  if (IPicturesHost* host = GetPicturesHost()) host->LoadShopCatTree(&m_wndTree, root);
  HTREEITEM ungrouped = m_wndTree.InsertItem("未分组宝贝", root, TVI_FIRST);
  m_wndTree.SetItemData(ungrouped, 0);
  m_wndTree.Expand(root, TVE_EXPAND);

  if (!m_wndRightSplitter.CreateStatic(&m_wndSplitter, 3, 1, WS_CHILD | WS_VISIBLE,
                                       static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 1))))
    return FALSE;
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, CRect(0, 0, 0, 0), &m_wndRightSplitter,
                       static_cast<UINT>(m_wndRightSplitter.IdFromRowCol(0, 0))))
    return FALSE;
  m_wndTab.InsertItem(0, "列表");
  m_wndTab.InsertItem(1, "缩略图");
  if (!CreateLists()) return FALSE;
  // The preview is created without a pane id and is given the one of row 2 afterwards; without it
  // the splitter could not find the pane.
  m_pPreview = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  if (!m_pPreview->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                          &m_wndRightSplitter)) {
    m_pPreview = nullptr;  // gone with its window
    return FALSE;
  }
  ::SetWindowLongPtr(m_pPreview->m_hWnd, GWLP_ID, m_wndRightSplitter.IdFromRowCol(2, 0));
  m_pPreview->SetWrapHtml(1);
  m_pPreview->SetAllowPictures(TRUE);

  m_wndSplitter.SetColumnInfo(0, 120, 50);
  m_wndRightSplitter.SetRowInfo(0, 300, 120);
  m_wndRightSplitter.SetRowInfo(1, 200, 100);
  m_wndRightSplitter.SetRowInfo(2, 100, 50);
  BuildMenus();
  // The hooks go in once all the panes exist. From here on a resize of the tab places the item
  // views; the explicit PlaceUpperViews below also covers a layout that left the tab's size
  // unchanged.
  HookPane(m_wndSplitter, m_pfnSplitterProc);
  HookPane(m_wndRightSplitter, m_pfnRightSplitterProc);
  HookPane(m_wndTab, m_pfnTabProc);
  m_wndSplitter.RecalcLayout();
  m_wndRightSplitter.RecalcLayout();
  PlaceUpperViews();
  (void)lpcs, (void)pContext;
  return TRUE;
}

// The item list and the thumbnails are both children of the tab and share its page area, with only
// the list visible at first. The link list is a pane of the right splitter, hence its id from
// IdFromRowCol.
BOOL CGoodsMulPicManageFrame::CreateLists() {
  if (!MulPicCreateList(m_wndItemList, &m_wndTab, IDC_MULPIC_ITEMLIST, WS_VISIBLE, kMulPicItemColumns,
                        int(std::size(kMulPicItemColumns))))
    return FALSE;
  m_pIconFrame = static_cast<CGoodsICONFrame*>(CGoodsICONFrame::CreateObject());
  m_pIconFrame->SetOwnerFrame(this);
  // The cast selects CWnd's Create, which takes a child id, where the frame class has its own
  // Create with other parameters.
  if (!static_cast<CWnd*>(m_pIconFrame)->Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                                CRect(0, 0, 0, 0), &m_wndTab, kMulPicThumbnailsId)) {
    m_pIconFrame = nullptr;  // a frame that failed deleted itself
    return FALSE;
  }
  return MulPicCreateList(m_wndLinkList, &m_wndRightSplitter, static_cast<UINT>(m_wndRightSplitter.IdFromRowCol(1, 0)),
                          WS_VISIBLE, kMulPicLinkColumns, int(std::size(kMulPicLinkColumns)));
}

void CGoodsMulPicManageFrame::BuildMenus() {
  m_linksMenu.CreatePopupMenu();
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_ADD_WEB, "添加网络图片");
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_ADD_LOCAL, "添加本地图片");
  m_linksMenu.AppendMenu(MF_SEPARATOR);
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_REPLACE_ITEM, "批量替换图片路径字符串");
  m_linksMenu.AppendMenu(MF_SEPARATOR);
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_EDIT, "修改图片");
  m_linksMenu.AppendMenu(MF_SEPARATOR);
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_DELETE, "删除图片");
  m_linksMenu.AppendMenu(MF_SEPARATOR);
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_CLEAR, "清空图片链接");
  m_linksMenu.AppendMenu(MF_SEPARATOR);
  m_linksMenu.AppendMenu(MF_STRING, ID_PICLINK_REPLACE_ALL, "批量替换所有宝贝外链图片路径字符串");
  m_itemMenu.CreatePopupMenu();
  m_itemMenu.AppendMenu(MF_STRING, ID_PICLINK_OPEN_PAGE, "打开宝贝淘宝链接");
  m_itemMenu.AppendMenu(MF_STRING, ID_PICLINK_SHOW_DETAIL, "显示宝贝明细");
}

void CGoodsMulPicManageFrame::PlaceUpperViews() {
  if (!m_wndTab.GetSafeHwnd()) return;
  CRect rect;
  m_wndTab.GetClientRect(&rect);
  // A tab 300 high leaves 275 for the page; one of 25 or less gives 0 and not a negative height.
  const int height = rect.Height() > kMulPicTabBar ? rect.Height() - kMulPicTabBar : 0;
  if (m_wndItemList.GetSafeHwnd()) m_wndItemList.MoveWindow(0, kMulPicTabBar, rect.Width(), height, TRUE);
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd())
    m_pIconFrame->MoveWindow(0, kMulPicTabBar, rect.Width(), height, TRUE);
}

// The frame pointer is stored before the procedure is switched, because PaneWndProc reads it on
// every message and falls back to DefWindowProc without it. The previous procedure goes to the
// caller's member, for forwarding and for UnhookPane.
void CGoodsMulPicManageFrame::HookPane(CWnd& pane, WNDPROC& original) {
  ::SetWindowLongPtr(pane.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  original = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(pane.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaneWndProc)));
}

void CGoodsMulPicManageFrame::UnhookPane(CWnd& pane, WNDPROC& original) {
  // A pane that was never created or hooked is passed over, so this also suits a window whose
  // creation stopped halfway. Clearing the saved procedure makes a second call do nothing.
  if (pane.GetSafeHwnd() && original) {
    ::SetWindowLongPtr(pane.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    ::SetWindowLongPtr(pane.m_hWnd, GWLP_USERDATA, 0);
  }
  original = nullptr;
}

LRESULT CGoodsMulPicManageFrame::PaneWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsMulPicManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  // One procedure serves three windows, so the handle decides which saved procedure continues the
  // message; a handle that is neither the tab nor the right splitter counts as the outer splitter.
  WNDPROC original = hWnd == frame->m_wndTab.m_hWnd            ? frame->m_pfnTabProc
                     : hWnd == frame->m_wndRightSplitter.m_hWnd ? frame->m_pfnRightSplitterProc
                                                                : frame->m_pfnSplitterProc;
  // Controls notify their direct parent: the tree the outer splitter, the link list and the tab
  // the right one, the item list the tab. Sending these on to the frame lets OnNotify deal with
  // them all, and the frame's answer goes back as the result.
  if (message == WM_NOTIFY || (message == WM_GOODS_SWITCH_MODE && hWnd == frame->m_wndTab.m_hWnd))
    return frame->SendMessage(message, wParam, lParam);
  LRESULT result = ::CallWindowProc(original, hWnd, message, wParam, lParam);
  if (message == WM_SIZE && hWnd == frame->m_wndTab.m_hWnd) frame->PlaceUpperViews();
  return result;
}

void CGoodsMulPicManageFrame::OnDestroy() {
  // A parent gets WM_DESTROY before its children, so the panes still have handles here. The two
  // created objects are destroyed first and their pointers cleared, since PlaceUpperViews and the
  // handlers test them; then the procedures are restored while the windows still exist.
  if (m_pPreview && m_pPreview->GetSafeHwnd()) m_pPreview->DestroyWindow();
  m_pPreview = nullptr;
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd()) m_pIconFrame->DestroyWindow();
  m_pIconFrame = nullptr;
  UnhookPane(m_wndTab, m_pfnTabProc);
  UnhookPane(m_wndRightSplitter, m_pfnRightSplitterProc);
  UnhookPane(m_wndSplitter, m_pfnSplitterProc);
  CFrameWnd::OnDestroy();
}

// ---- notifications -----------------------------------------------------------------------------

BOOL CGoodsMulPicManageFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return CFrameWnd::OnNotify(wParam, lParam, pResult);
  const HWND from = header->hwndFrom;
  const UINT code = header->code;
  if (pResult) *pResult = 0;
  if (from == m_wndTree.m_hWnd && code == NM_DBLCLK) {
    ShowNodeItems(m_wndTree.GetSelectedItem());
    return TRUE;
  }
  if (from == m_wndItemList.m_hWnd) {
    if (code == LVN_ITEMCHANGED) {
      // Only the row that gains the selection counts, not the one that loses it.
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        SelectItemRow(change->iItem);
      return TRUE;
    }
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    // Double-clicking a row that is already selected gains no selection, so this is how its links
    // are read again.
    if (code == NM_DBLCLK && activate->iItem >= 0) SelectItemRow(activate->iItem);
    if (code == NM_RCLICK && activate->iItem >= 0) {
      CPoint cursor;
      ::GetCursorPos(&cursor);
      m_itemMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
    return TRUE;
  }
  if (from == m_wndLinkList.m_hWnd) {
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    if (code == NM_DBLCLK && activate->iItem >= 1) EditLinkRow(activate->iItem);
    if (code == NM_RCLICK) {
      // m_nMenuRow holds the clicked row only while the menu is open, as TrackPopupMenu returns
      // after it closes. A click on empty space gives -1, for which OnUpdateLinkRowCommand
      // disables edit and delete, as it does for row 0.
      m_nMenuRow = activate->iItem;
      CPoint cursor;
      ::GetCursorPos(&cursor);
      m_linksMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
      m_nMenuRow = -1;
    }
    return TRUE;
  }
  if (from == m_wndTab.m_hWnd && code == TCN_SELCHANGE) {
    const int tab = m_wndTab.GetCurSel();
    if (m_wndItemList.GetSafeHwnd()) m_wndItemList.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    if (m_pIconFrame) m_pIconFrame->ShowWindow(tab == 0 ? SW_HIDE : SW_SHOW);
    return TRUE;
  }
  return CFrameWnd::OnNotify(wParam, lParam, pResult);
}

void CGoodsMulPicManageFrame::OnUpdateLinkRowCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nMenuRow >= 1); }

void CGoodsMulPicManageFrame::ShowUpperView(int tab) {
  // SetCurSel sends no TCN_SELCHANGE, so the two views have to be swapped here as well.
  m_wndTab.SetCurSel(tab == 0 ? 0 : 1);
  if (m_wndItemList.GetSafeHwnd()) m_wndItemList.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
  if (m_pIconFrame) m_pIconFrame->ShowWindow(tab == 0 ? SW_HIDE : SW_SHOW);
}

LRESULT CGoodsMulPicManageFrame::OnSwitchMode(WPARAM wParam, LPARAM) {
  ShowUpperView(wParam == 0 ? 0 : 1);
  return 0;
}

LRESULT CGoodsMulPicManageFrame::OnThumbnailClick(WPARAM wParam, LPARAM) {
  // wParam carries a pointer to the key, which is turned into text at once and not kept.
  const auto* key = reinterpret_cast<const CGoodsNumIID*>(wParam);
  if (!key) return 0;
  CString numIid = key->ToString();
  if (!numIid.IsEmpty()) BuildPicLinksHtml(numIid);
  return 0;
}

LRESULT CGoodsMulPicManageFrame::OnThumbnailDoubleClick(WPARAM wParam, LPARAM) {
  if (const auto* key = reinterpret_cast<const CGoodsNumIID*>(wParam)) OpenItemDetail(key->ToString());
  return 0;
}

// ---- items and links ---------------------------------------------------------------------------

void CGoodsMulPicManageFrame::ShowNodeItems(HTREEITEM node) {
  if (!node) return;
  const unsigned long long value = m_wndTree.GetItemData(node);
  GoodsPicLinkNode kind = GoodsPicLinkNode::kShopCategory;
  // Data 0 means the root (all items) when the node has no parent, otherwise the ungrouped node;
  // other values are passed on as the category. For example, 0 under the root gives kUngrouped,
  // while 57 gives kShopCategory with value 57.
  if (value == 0) kind = m_wndTree.GetParentItem(node) ? GoodsPicLinkNode::kUngrouped : GoodsPicLinkNode::kAll;
  std::vector<GoodsPicLinkItem> items = CGoodsPicLinkTable::ReadNodeItems(kind, value);
  m_wndItemList.DeleteAllItems();
  CArray<CGoodsNumIID> keys;
  keys.SetSize(0, static_cast<INT_PTR>(items.size()));
  CString number, links;
  for (size_t i = 0; i < items.size(); ++i) {
    const GoodsPicLinkItem& item = items[i];
    number.Format("%d", int(i + 1));
    links.Format("%d", item.links);
    MulPicAddRow(m_wndItemList, {number, item.numIid, item.title, item.hasMainPicture ? "1" : "0", links});
    keys.Add(CGoodsNumIID(atoll(item.numIid)));
  }
  // The thumbnails get the same ids in the same order, so both tabs stand for one set of items.
  if (m_pIconFrame) m_pIconFrame->ShowItems(kMulPicItemState, keys);
}

void CGoodsMulPicManageFrame::SelectItemRow(int row) {
  if (row < 0 || row >= m_wndItemList.GetItemCount()) return;
  int mainPictures = 0, links = 0;
  BuildPicLinksHtml(m_wndItemList.GetItemText(row, kItemNumIid), &mainPictures, &links);
  m_wndItemList.SetItemText(row, kItemMainCount, MulPicNumber(mainPictures));
  m_wndItemList.SetItemText(row, kItemLinkCount, MulPicNumber(links));
}

void CGoodsMulPicManageFrame::BuildPicLinksHtml(const char* numIid, int* mainPictures, int* links) {
  // The member is assigned first and used from then on; null counts as no item. Callers that
  // refresh the current item pass a copy, so that numIid does not point into the string being
  // assigned.
  m_strCurrentItem = numIid ? numIid : "";
  m_wndLinkList.DeleteAllItems();
  std::vector<CString> addresses;
  int rows = 0, main = 0;
  CGoodsInfo goods;
  CLocalDB* db = GetStoreLocalDB();
  // The main picture comes from the item table and, when the item is found there, takes row 0 with
  // id 0. Stored links follow it.
  if (db && db->GetItemColumns(CGoodsNumIID(atoll(m_strCurrentItem)), kMulPicItemState, "pic_path", &goods) > 0) {
    MulPicAddRow(m_wndLinkList, {"1", "淘宝主图片", goods.pic_path, "淘宝", "0", "0"});
    addresses.push_back(goods.pic_path);
    rows = main = 1;
  }
  std::vector<GoodsPicLinkRow> stored = CGoodsPicLinkTable::ReadLinks(m_strCurrentItem);
  for (const GoodsPicLinkRow& link : stored) {
    // The number strings are temporaries that live until the call ends, which is long enough
    // because the list copies the texts. With a main picture and two links, the rows read 1, 2, 3,
    // and the results are main = 1 and links = 2.
    MulPicAddRow(m_wndLinkList, {MulPicNumber(++rows), link.name, link.url, link.type == 1 ? "网络图片" : "本地图片",
                                 MulPicNumber(link.id), MulPicNumber(link.position)});
    addresses.push_back(link.url);
  }
  m_strHtml = BuildPicLinksBlock(addresses);
  if (m_pPreview) m_pPreview->SetHtml(m_strHtml);
  if (mainPictures) *mainPictures = main;
  if (links) *links = static_cast<int>(stored.size());
}

int CGoodsMulPicManageFrame::SelectedLinkRow() const { return m_wndLinkList.GetNextItem(-1, LVNI_SELECTED); }

// ---- commands ----------------------------------------------------------------------------------

void CGoodsMulPicManageFrame::OnAddWebLink() {
  if (m_strCurrentItem.IsEmpty()) return MulPicInfo(this, "请选择要添加图片链接的宝贝");
  CGoodsPicLinkUrlDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  CGoodsPicLinkTable::AddWebLink(m_strCurrentItem, dialog.m_strName, dialog.m_strUrl);
  // Reading everything back from the table gives the new row its id, which editing and deleting
  // need.
  BuildPicLinksHtml(CString(m_strCurrentItem));
}

void CGoodsMulPicManageFrame::OnAddLocalFiles() {
  if (m_strCurrentItem.IsEmpty()) return MulPicInfo(this, "请选择要添加图片链接的宝贝");
  // With several files chosen, the dialog packs the folder and all the names into this one buffer.
  // It has to outlive the GetNextPathName loop, which still reads from it.
  std::vector<char> buffer(20800, '\0');
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                     "jpg文件(*.jpg)|*.jpg|所有文件(*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "宝贝推荐jpg文件";
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  if (dialog.DoModal() != IDOK) return;
  // Each name with its folder, whatever the folder's length: the text is never cut.
  std::vector<CString> paths;
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos));
  CGoodsPicLinkTable::AddLocalFiles(m_strCurrentItem, paths);
  BuildPicLinksHtml(CString(m_strCurrentItem));
}

void CGoodsMulPicManageFrame::OnEditLink() {
  const int row = SelectedLinkRow();
  if (row < 0) return MulPicInfo(this, "请选择要修改的图片链接");
  if (row == 0) return MulPicInfo(this, "宝贝关联的淘宝主图不能被修改");
  EditLinkRow(row);
}

void CGoodsMulPicManageFrame::EditLinkRow(int row) {
  CGoodsPicLinkUrlDlg dialog(this);
  // The list's texts fill the dialog, and only OK writes them back, to the row and to the table.
  // The table is addressed by the id column, since a row's position says nothing about its id.
  dialog.m_strName = m_wndLinkList.GetItemText(row, kLinkName);
  dialog.m_strUrl = m_wndLinkList.GetItemText(row, kLinkUrl);
  if (dialog.DoModal() != IDOK) return;
  m_wndLinkList.SetItemText(row, kLinkName, dialog.m_strName);
  m_wndLinkList.SetItemText(row, kLinkUrl, dialog.m_strUrl);
  CGoodsPicLinkTable::UpdateLink(atoi(m_wndLinkList.GetItemText(row, kLinkId)), dialog.m_strName, dialog.m_strUrl);
}

void CGoodsMulPicManageFrame::OnDeleteLink() {
  const int row = SelectedLinkRow();
  if (row < 0) return MulPicInfo(this, "请选择要删除的图片链接");
  if (row == 0) return MulPicInfo(this, "宝贝关联的淘宝主图不能被删除");
  // The id is read before DeleteItem, after which the row index would mean the next link.
  CString id = m_wndLinkList.GetItemText(row, kLinkId);
  if (id.IsEmpty()) return;
  CGoodsPicLinkTable::DeleteLink(atoi(id));
  m_wndLinkList.DeleteItem(row);
}

void CGoodsMulPicManageFrame::OnClearLinks() {
  if (m_strCurrentItem.IsEmpty()) return MulPicInfo(this, "请选择要清空图片链接的宝贝");
  // A main picture comes from the item table, so the rebuild lists it again after the links are
  // gone.
  CGoodsPicLinkTable::ClearLinks(m_strCurrentItem);
  BuildPicLinksHtml(CString(m_strCurrentItem));
}

void CGoodsMulPicManageFrame::ReplaceInLinks(BOOL allItems) {
  if (!allItems && m_strCurrentItem.IsEmpty()) return MulPicInfo(this, "请选择要清空图片链接的宝贝");
  CFindAndReplaceStrDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  std::vector<GoodsPicLinkRow> rows = CGoodsPicLinkTable::ReadAddresses(allItems ? nullptr : m_strCurrentItem.GetString());
  if (rows.empty()) return;
  std::vector<GoodsPicLinkRow> changed;
  bool gaveUp = false;
  if (dialog.m_bRegex) {
    CAtlRegExp<> pattern;
    // TRUE makes the match case-sensitive. A pattern that is too complex gets its own message, so
    // it is not reported as a syntax error.
    const REParseError parsed = pattern.Parse(dialog.m_strFind, TRUE);
    if (parsed == REPARSE_ERROR_TOO_COMPLEX) return MulPicInfo(this, kMulPicSearchGaveUp);
    if (parsed != REPARSE_ERROR_OK) return MulPicInfo(this, "输入的正则表达式错误");
    for (GoodsPicLinkRow& row : rows)
      if (ReplacePicLinkPattern(row.url, pattern, dialog.m_strReplace, &gaveUp)) changed.push_back(row);
  } else {
    // Replace returns the number of hits and edits the address in place, so a row without a hit is
    // not written. Finding "a" and putting "b" turns "a_a.jpg" into "b_b.jpg" and returns 2.
    for (GoodsPicLinkRow& row : rows)
      if (row.url.Replace(dialog.m_strFind, dialog.m_strReplace) > 0) changed.push_back(row);
  }
  if (!changed.empty()) {
    CGoodsPicLinkTable::UpdateAddresses(changed);
    if (!m_strCurrentItem.IsEmpty()) BuildPicLinksHtml(CString(m_strCurrentItem));
  }
  // The links whose search gave up stay as they were.
  if (gaveUp) MulPicInfo(this, kMulPicSearchGaveUp);
}

void CGoodsMulPicManageFrame::OnOpenItemPage() {
  if (m_strCurrentItem.IsEmpty()) return;
  CGoodsInfo goods;
  CLocalDB* db = GetStoreLocalDB();
  if (!db || db->GetItemColumns(CGoodsNumIID(atoll(m_strCurrentItem)), kMulPicItemState, "detail_url", &goods) <= 0)
    return;
  // The address came from the marketplace's reply: only a web page is opened.
  if (goods.detail_url.IsEmpty() || !MulPicIsWebAddress(goods.detail_url)) return;
  if (IPicturesHost* host = GetPicturesHost()) host->OpenWebPage(goods.detail_url);
}

void CGoodsMulPicManageFrame::OnShowItemDetail() {
  if (!m_strCurrentItem.IsEmpty()) OpenItemDetail(m_strCurrentItem);
}

void CGoodsMulPicManageFrame::OpenItemDetail(const CString& numIid) {
  CGoodsInfo goods;
  CLocalDB* db = GetStoreLocalDB();
  if (!db || db->GetItem(CGoodsNumIID(atoll(numIid)), kMulPicItemState, &goods) <= 0) return;
  // goods lives on this stack frame, so the pointer is good only until this method returns.
  if (IPicturesHost* host = GetPicturesHost()) host->OpenGoodsDetailFrame("宝贝明细", &goods, this);
}
