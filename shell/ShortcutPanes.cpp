/*
 * Builds the navigation trees of a shortcut bar and turns a pick in one of them into a goods view,
 * a tree refresh or a download. The base class catches the tree notifications and passes them to
 * OnTreeSelChange, where each pane reads the selected node's number and its parent to decide what
 * was meant. A node either names a view outright or leads to a SQL text, which goes to the host
 * with SetGoodsQuery before the view is shown. Database, service and application are reached
 * through GetShellCommandHost, and much of the code tolerates their absence. Editing local groups
 * keeps the tree, the localgroup table and local_groupid of the items in step.
 */
#include "shell/ShortcutPanes.h"

#include "foundation/NotifyContext.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Window.h"
#include "service/TBService.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ProgramIcons.h"
#include "shell/ShellCommandHost.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

#include <cstdlib>
#include <functional>

// Label editing of the trees, as Windows' tree control speaks it.
#ifndef TVM_EDITLABEL
#define TVM_EDITLABEL (TV_FIRST + 14)
#endif
#ifndef TVN_ENDLABELEDIT
// This is the ANSI form of the code, matching the char text that OnEndLabelEdit receives; the wide
// form has a different number.
#define TVN_ENDLABELEDIT (TVN_FIRST - 11)
#endif

namespace {

// The end-of-edit notification: the item, with the edited text (NULL when cancelled).
struct TreeLabelEditInfo {
  // Has to stay the first member: the notification pointer is read as a plain NMHDR before it is
  // cast to this struct.
  NMHDR hdr;
  TVITEM item;
};

// TVIF_PARAM stores the number by which the handlers recognise a node. Without TVIF_SELECTEDIMAGE
// a selected node would switch to image 0.
const UINT kNodeMask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
const int kGroupImage = 0;
const int kLeafImage = 1;
const int kToggleImage = 7;

// The host's own database wins over the application's. The result is null when neither exists, so
// callers test it.
CLocalDB* Db() {
  IShellCommandHost& host = GetShellCommandHost();
  if (CLocalDB* db = host.LocalDB()) return db;
  return host.App() ? host.App()->LocalDB() : nullptr;
}

// Gives 0 for a missing database, an empty result or a NULL field as well, so a caller can't tell
// these from a true count of zero.
int UserCount(const CString& sql) {
  CLocalDB* db = Db();
  if (!db) return 0;
  CppSQLite3Table t = db->UserGetTable(sql);
  return t.NumRows() > 0 ? atoi(t.GetStringField(0, "0")) : 0;
}

// Without a database the statement is dropped silently, and the caller's changes to the tree go
// ahead unsaved.
void UserExec(const CString& sql) {
  if (CLocalDB* db = Db()) db->UserExecDML(sql);
}

// The next sibling is looked up after the visit, from the node just visited. A visit may therefore
// change a node's text or walk its children, but must not delete the node.
void ForEachChild(CTreeCtrl& tree, HTREEITEM parent, const std::function<void(HTREEITEM)>& visit) {
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
    visit(child);
}

void ShowView(int viewId, const CString& title) { GetShellCommandHost().ShowGoodsView(viewId, title); }

}  // namespace

// Commas are put around both the stored list and the id, so only whole ids match. With seller_cids
// '12,345' the searched text is ',12,345,': id 12 looks for ',12,' and matches, id 34 looks for
// ',34,' and doesn't. The doubled percent signs come out as single wildcards, so the finished term
// must be passed to a later Format as an argument and not as the format itself.
CString ShopCategoryTerm(long long id) {
  CString term;
  term.Format("(','||seller_cids||',') like '%%,%lld,%%'", id);
  return term;
}

// ---- the base --------------------------------------------------------------------------------

CImageList& CShortcutPanelBase::SharedImages() {
  // One list serves the trees of all panes; the handle test lets it be filled on first use only.
  static CImageList images;
  if (!images.GetSafeHandle()) {
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    RegisterProgramIcons();
    // A node's image number is a position in this order: 146 is 0 (kGroupImage), 145 is 1
    // (kLeafImage) and 143 is 7 (kToggleImage). Inserting an icon in the middle would shift the
    // images of existing nodes.
    for (int icon : {146, 145, 214, 213, 215, 216, 217, 143})
      images.Add(LoadIcon(nullptr, MAKEINTRESOURCE(icon)));
  }
  return images;
}

// Does nothing by itself; panes override it to act on a pick. An override may be reached for a
// selection change, a repeated click or a double click, and tells them apart by the header's code
// where that matters.
void CShortcutPanelBase::OnTreeSelChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
}

// Handles clicks, selection changes and double clicks of the trees before the toolkit's own
// dispatch and leaves everything else to it. A tree is recognised by its control id, so a new tree
// needs an id between IDC_PANE_TREE and IDC_PANE_ONSALE_TREE or its picks go unnoticed.
BOOL CShortcutPanelBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY && lParam) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    bool fromTree = hdr->idFrom >= IDC_PANE_TREE && hdr->idFrom <= IDC_PANE_ONSALE_TREE;
    if (fromTree && hdr->code == UINT(NM_CLICK)) {
      OnTreeClick(hdr, pResult);
      return TRUE;
    }
    if (fromTree && (hdr->code == TVN_SELCHANGED || hdr->code == UINT(NM_DBLCLK))) {
      // The seller's own pick is followed by its click; the program's selection is not.
      if (hdr->code == TVN_SELCHANGED && reinterpret_cast<NMTREEVIEW*>(lParam)->action == TVC_BYMOUSE)
        m_bSelectedSinceClick = TRUE;
      LRESULT result = 0;
      OnTreeSelChange(hdr, &result);
      if (pResult) *pResult = result;
      return TRUE;
    }
  }
  return CXTPShortcutBarPane::OnWndMsg(message, wParam, lParam, pResult);
}

// A click on the node that is already selected causes no selection change, so one is imitated
// here; that lets a refresh node run twice in a row. The first click on it arrives as a mouse
// selection, which runs the node and sets the flag, and this method then swallows the click that
// follows. A second click finds the flag clear and runs the node again.
void CShortcutPanelBase::OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  const BOOL selectedByThisClick = m_bSelectedSinceClick;
  // Cleared before any return, so one selection swallows no more than one click.
  m_bSelectedSinceClick = FALSE;
  if (selectedByThisClick) return;
  HWND tree = pNMHDR->hwndFrom;
  // NM_CLICK carries no position, so the cursor is read and converted to the tree's own
  // coordinates for the hit test.
  TVHITTESTINFO hit{};
  ::GetCursorPos(&hit.pt);
  ::ScreenToClient(tree, &hit.pt);
  auto item = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  auto selected = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  // TVHT_ONITEM covers icon and label but not the expand button, so opening or closing a branch
  // doesn't run its node.
  if (!item || !(hit.flags & TVHT_ONITEM) || item != selected) return;
  // A copy is altered, leaving the tree's header as it was. The changed code makes the click look
  // like a selection, which the system pane, waiting for double clicks, ignores.
  NMHDR selection = *pNMHDR;
  selection.code = TVN_SELCHANGED;
  LRESULT result = 0;
  OnTreeSelChange(&selection, &result);
}

// The tree starts with an empty rectangle and gets its place when AddItem puts it into a section.
// The pane's window must already exist, as it becomes the tree's parent.
BOOL CShortcutPanelBase::CreateTree(CTreeCtrl& tree, UINT id) {
  CRect empty(0, 0, 0, 0);
  if (!tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, empty, this, id))
    return FALSE;
  // A tree control doesn't destroy its normal image list, so the shared one outlives any single
  // tree.
  tree.SendMessage(TVM_SETIMAGELIST, 0 /* TVSIL_NORMAL */, LPARAM(SharedImages().GetSafeHandle()));
  return TRUE;
}

// The number is kept as the item's data and need not be unique: 0 or 2 can mean different things
// on different levels, so the handlers look at the parent too.
HTREEITEM CShortcutPanelBase::AddNode(CTreeCtrl& tree, const char* text, int data, int image,
                                      HTREEITEM parent, HTREEITEM after) {
  return tree.InsertItem(kNodeMask, text, image, image, 0, 0, LPARAM(data), parent, after);
}

// Appends to whatever text the node has, so it suits freshly filled nodes: a second run would turn
// "Shoes(3)" into "Shoes(3)(3)". The count also becomes part of the view title, which is built
// from the node's text.
void CShortcutPanelBase::AppendCount(CTreeCtrl& tree, HTREEITEM item, const CString& countSql) {
  CLocalDB* db = Db();
  if (!db) return;
  CppSQLite3Table t = db->UserGetTable(countSql);
  if (t.NumRows() == 0) return;  // no row: the text stays without a count
  tree.SetItemText(item, tree.GetItemText(item) + "(" + t.GetStringField(0, "0") + ")");
}

// ---- local items -----------------------------------------------------------------------------

CShortcutPaneLocalGoods::CShortcutPaneLocalGoods() = default;

BOOL CShortcutPaneLocalGoods::Create(LPCSTR caption, CXTPShortcutBar* bar) {
  // The pane's own window comes first because the trees are created as its children.
  if (!CXTPShortcutBarPane::Create(caption, bar)) return FALSE;
  if (!CreateTree(m_tree, IDC_PANE_TREE)) return FALSE;
  m_allNode = AddNode(m_tree, "库存的所有宝贝", 32859, kGroupImage);
  HTREEITEM history = AddNode(m_tree, "上传历史", 0, kGroupImage);
  AddNode(m_tree, "今天", 11, kLeafImage, history);
  AddNode(m_tree, "最近三天", 12, kLeafImage, history);
  AddNode(m_tree, "最近七天", 13, kLeafImage, history);
  AddNode(m_tree, "所有历史记录", 14, kLeafImage, history);
  m_catNode = AddNode(m_tree, "按宝贝分类显示", 2, kGroupImage);
  AddNode(m_tree, "刷新使用的宝贝分类", 1, kLeafImage);
  AddNode(m_tree, "[ X ]显示已上传的宝贝", 3, kToggleImage);
  if (CMerchoraApp* app = GetShellCommandHost().App()) app->LoadLocalGroupTree(&m_tree, m_allNode);
  // Read once; OnAddGroup then counts on from this value in memory.
  if (CLocalDB* db = Db()) m_nextGroupId = db->NextLocalGroupId();
  m_tree.Expand(history, TVE_EXPAND);
  AddItem("库存宝贝报表显示", &m_tree, 300);
  // Built once and kept; OnTreeRightClick only enables or greys its entries.
  m_groupMenu.CreatePopupMenu();
  m_groupMenu.AppendMenu(MF_STRING, ID_LOCAL_GROUP_ADD, "添加分组");
  m_groupMenu.AppendMenu(MF_STRING, ID_LOCAL_GROUP_DELETE, "删除分组");
  m_groupMenu.AppendMenu(MF_STRING, ID_LOCAL_GROUP_RENAME, "重命名分组");
  return TRUE;
}

// The first moment of the period's first day: today, or two or six days before today.
CString CShortcutPaneLocalGoods::UploadHistoryStart(int node) const {
  // Today counts as one of the days, hence 2 and 6 for three and seven days. On 2 March of a
  // common year node 13 gives day -4, which becomes 24 February: seven days including today.
  int daysBack = node == 12 ? 2 : node == 13 ? 6 : 0;
  time_t now = Now();
  // Days of the local zone the upload times are stored in (platform/base/SystemTime.h).
  struct tm day;
  LocalTimeFromSeconds(now, &day);
  day.tm_mday -= daysBack;  // the conversion carries into the previous month and year
  // Called for its effect on the struct, which it puts into a valid date; the returned seconds
  // aren't needed.
  SecondsFromLocalTime(&day);
  CString text;
  // Zero-padded fields of fixed width make the text comparison with edit_dt agree with the order
  // in time.
  text.Format("%04d-%02d-%02d 00:00:00", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  return text;
}

// A childless node below a parent becomes a query, and the parent's number tells which kind;
// top-level nodes open a view, refresh or toggle. A group that has child groups does nothing when
// picked, because items belong to groups without children.
void CShortcutPaneLocalGoods::OnTreeSelChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  HTREEITEM parent = m_tree.GetParentItem(item);
  int data = Data(m_tree, item);
  CString text = m_tree.GetItemText(item);
  if (!m_tree.ItemHasChildren(item) && parent) {
    // The parent's number picks the branch: 0 is the upload history, 2 the category branch,
    // anything else the group tree. A group with children must therefore not have the id 0 or 2.
    int parentData = Data(m_tree, parent);
    CString sql, title;
    if (parentData == 0) {  // a period of the upload history
      if (data == 14)
        sql.Format("select * from local_items where item_state=%d;", 8);
      else
        sql.Format("select * from local_items where item_state=%d and edit_dt >= '%s';", 8,
                   UploadHistoryStart(data).GetString());
      title = "上传历史(" + text + ")宝贝";
    } else if (parentData == 2) {  // a category
      sql.Format("select * from local_items where item_state<%d and cid='%d';", LocalBand(), data);
      title = "库存宝贝 分类(" + text + ")";
    } else {  // a local group
      // Number 0 stands for the items without a group, the same value that deleting a group writes
      // back to its items.
      if (data == 0)
        sql.Format("select * from local_items where item_state<%d and local_groupid=0;", LocalBand());
      else
        sql.Format("select * from local_items where item_state<%d and local_groupid=%d;", LocalBand(), data);
      title = "库存宝贝 分组(" + text + ")";
    }
    // The query is handed over before the view is shown, so it is in place when the view opens.
    GetShellCommandHost().SetGoodsQuery(8, sql);
    ShowView(32885, title);
    return;
  }
  if (parent) return;
  if (data == 32859) {
    ShowView(32859, text);
  } else if (!m_tree.ItemHasChildren(item) && data == 1) {
    RefreshCategoryTree();
  } else if (!m_tree.ItemHasChildren(item) && data == 3) {
    // Takes effect at the next query or count; the counts shown stay as they are.
    m_showUploaded = !m_showUploaded;
    m_tree.SetItemText(item, m_showUploaded ? "[√]显示已上传的宝贝" : "[ X ]显示已上传的宝贝");
  }
}

// Refills the category branch and then runs one count query per category. The limit from LocalBand
// is taken at this moment, so the counts reflect the toggle for uploaded items as it stands now.
void CShortcutPaneLocalGoods::RefreshCategoryTree() {
  if (CMerchoraApp* app = GetShellCommandHost().App()) app->FillLeafCategoryTree(&m_tree, m_catNode);
  m_tree.Expand(m_catNode, TVE_EXPAND);
  ForEachChild(m_tree, m_catNode, [&](HTREEITEM child) {
    CString sql;
    sql.Format("select count(*) from local_items where item_state<%d and cid='%d';", LocalBand(),
               Data(m_tree, child));
    AppendCount(m_tree, child, sql);
  });
}

BOOL CShortcutPaneLocalGoods::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Choices from the group menu arrive here with a high word of 0, because TrackPopupMenu names
  // this pane as the menu's owner.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    switch (LOWORD(wParam)) {
      case ID_LOCAL_GROUP_ADD: OnAddGroup(); return TRUE;
      case ID_LOCAL_GROUP_DELETE: OnDeleteGroup(); return TRUE;
      case ID_LOCAL_GROUP_RENAME: OnRenameGroup(); return TRUE;
      default: break;
    }
  }
  if (message == WM_NOTIFY && lParam) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->idFrom == IDC_PANE_TREE && hdr->code == UINT(NM_RCLICK)) {
      OnTreeRightClick();
      // A nonzero result tells the tree that the right click is dealt with, so it skips its
      // default handling.
      if (pResult) *pResult = 1;
      return TRUE;
    }
    if (hdr->idFrom == IDC_PANE_TREE && hdr->code == TVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<TreeLabelEditInfo*>(lParam);
      LRESULT accepted = OnEndLabelEdit(info->item.hItem, info->item.pszText);
      // This result decides whether the tree keeps the edited text: TRUE keeps it, FALSE brings
      // the old label back.
      if (pResult) *pResult = accepted;
      return TRUE;
    }
  }
  return CShortcutPanelBase::OnWndMsg(message, wParam, lParam, pResult);
}

// The menu applies to the selected node, not to the one under the cursor.
void CShortcutPaneLocalGoods::OnTreeRightClick() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  HTREEITEM parent = m_tree.GetParentItem(item);
  int data = Data(m_tree, item);
  // A group is a node below the all-items branch other than the ungrouped one; the parent numbers
  // 0 and 2 rule out history periods and categories. Top-level nodes that pass the next test can
  // only be given a new group.
  bool group = parent && Data(m_tree, parent) != 0 && Data(m_tree, parent) != 2 && data != 0;
  bool root = !parent && (data == 5 || data == 32859);
  if (!group && !root) return;
  m_groupMenu.EnableMenuItem(ID_LOCAL_GROUP_ADD, MF_ENABLED);
  m_groupMenu.EnableMenuItem(ID_LOCAL_GROUP_RENAME, group ? MF_ENABLED : MF_GRAYED);
  // A group with child groups can't be deleted, as its children would be left without a parent.
  m_groupMenu.EnableMenuItem(ID_LOCAL_GROUP_DELETE,
                             group && !m_tree.ItemHasChildren(item) ? MF_ENABLED : MF_GRAYED);
  // Remembered before the menu opens, since the chosen command arrives as a separate message that
  // doesn't name the node.
  m_menuNode = item;
  POINT cursor{};
  GetCursorPos(&cursor);
  m_groupMenu.TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
}

// Creates a group below the remembered node, first settling what happens to the items that sit
// directly in that node, then opens its label for editing. The row and the node start with the
// default name, so a cancelled edit leaves both usable and equal.
void CShortcutPaneLocalGoods::OnAddGroup() {
  HTREEITEM node = m_menuNode;
  if (!node) return;
  // The all-items node carries a view id as its number, so it is translated to 0, the parent of
  // top-level groups.
  int parent = node == m_allNode ? 0 : Data(m_tree, node);
  int newId = m_nextGroupId++;
  if (!m_tree.ItemHasChildren(node)) {
    // Items belong only to groups without child groups: the parent's items move to the new
    // group, or become ungrouped.
    CString sql;
    sql.Format("select count(num_iid) from local_items where local_groupid=%d;", parent);
    if (UserCount(sql) > 0) {
      // With parent group 5 and new group 9, yes moves the items from 5 to 9 and no sets them to
      // 0. Directly below the all-items node the parent is 0, so yes gathers the ungrouped items
      // into the new group and no leaves them as they are.
      int answer = ::MessageBox(m_hWnd,
                              "是否将当前分组下宝贝，设定到新建分组下，\r\n"
                              "如果你选取消，当前分组下宝贝分组状态将设定为未分组",
                              "操作提示", MB_YESNO);
      if (answer == IDYES)
        sql.Format("update local_items set local_groupid=%d where local_groupid=%d;", newId, parent);
      else
        sql.Format("update local_items set local_groupid=0 where local_groupid=%d;", parent);
      UserExec(sql);
    }
  }
  CString insert;
  insert.Format("insert into localgroup(cid,parent_cid,name,createtime) values (%d,%d,'%s','');", newId,
                parent, "新建分组");
  UserExec(insert);
  HTREEITEM added = AddNode(m_tree, "新建分组", newId, kLeafImage, node);
  m_tree.Expand(node, TVE_EXPAND);
  m_tree.SelectItem(added);
  // Label editing is switched on just for this edit; left on, an ordinary click on a selected
  // label could start one. OnEndLabelEdit switches it off again.
  m_tree.ModifyStyle(0, TVS_EDITLABELS);
  m_tree.SendMessage(TVM_EDITLABEL, 0, LPARAM(added));
}

void CShortcutPaneLocalGoods::OnRenameGroup() {
  if (!m_menuNode) return;
  m_tree.ModifyStyle(0, TVS_EDITLABELS);
  m_tree.SendMessage(TVM_EDITLABEL, 0, LPARAM(m_menuNode));
}

// Ends the edit begun by adding or renaming. The style goes first, so it is removed on a cancelled
// edit too; a null or empty text then keeps the old name in both tree and table.
BOOL CShortcutPaneLocalGoods::OnEndLabelEdit(HTREEITEM item, const char* text) {
  m_tree.ModifyStyle(TVS_EDITLABELS, 0);
  if (!item || !text || !*text) return FALSE;
  m_tree.SetItemText(item, text);
  int group = Data(m_tree, item);
  // Number 0 has no row in localgroup, so there is nothing to rename there.
  if (group != 0) {
    // The name is stored as typed: quoted byte by byte, so a quote after a GBK lead byte is
    // doubled too.
    CString sql;
    sql.Format("update localgroup set name=%s where cid=%d;", SqlQuote(text).GetString(), group);
    UserExec(sql);
  }
  return TRUE;
}

// Makes the group's items ungrouped, then removes its row and its node. The checks for children
// and for group 0 are repeated here, so the method doesn't depend on the menu having greyed the
// entry.
void CShortcutPaneLocalGoods::OnDeleteGroup() {
  HTREEITEM node = m_menuNode;
  // Forgotten at once because the node is about to go; a later command needs a new right click to
  // name its node.
  m_menuNode = nullptr;
  if (!node || m_tree.ItemHasChildren(node)) return;
  int group = node == m_allNode ? 0 : Data(m_tree, node);
  if (group == 0) return;
  CString sql;
  // Items are released before the row is deleted, so they don't point at a group that is gone if
  // the second statement fails.
  sql.Format("update local_items set local_groupid=0 where local_groupid=%d;", group);
  UserExec(sql);
  sql.Format("delete from localgroup where cid=%d;", group);
  UserExec(sql);
  m_tree.DeleteItem(node);
}

// ---- the online warehouse --------------------------------------------------------------------

BOOL CShortcutPaneInstockGoods::Create(LPCSTR caption, CXTPShortcutBar* bar) {
  if (!CXTPShortcutBarPane::Create(caption, bar)) return FALSE;
  if (!CreateTree(m_tree, IDC_PANE_TREE)) return FALSE;
  // Numbers in this tree are view ids. The heading and its first child share 32851 and open the
  // same view, differing only in the title.
  HTREEITEM waiting = AddNode(m_tree, "等待上架的宝贝", 32851, kGroupImage);
  AddNode(m_tree, "所有等待上架的", 32851, kLeafImage, waiting);
  AddNode(m_tree, "我下架的", 32854, kLeafImage, waiting);
  AddNode(m_tree, "定时上架的", 32855, kLeafImage, waiting);
  AddNode(m_tree, "从未上架的", 32856, kLeafImage, waiting);
  AddNode(m_tree, "全部卖完的宝贝", 32857, kLeafImage);
  AddNode(m_tree, "待您处理的违规宝贝", 32858, kLeafImage);
  m_tree.Expand(waiting, TVE_EXPAND);
  AddItem("线上仓库中的宝贝报表显示", &m_tree, 130);
  return TRUE;
}

// Needs no query and no look at the parent, since a node's number is the view to show; headings
// work like leaves.
void CShortcutPaneInstockGoods::OnTreeSelChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (item) ShowView(Data(m_tree, item), "线上仓库(" + m_tree.GetItemText(item) + ")");
}

// ---- items on sale ---------------------------------------------------------------------------

BOOL CShortcutPaneOnsaleGoods::Create(LPCSTR caption, CXTPShortcutBar* bar) {
  if (!CXTPShortcutBarPane::Create(caption, bar)) return FALSE;
  if (!CreateTree(m_tree, IDC_PANE_ONSALE_TREE)) return FALSE;
  AddNode(m_tree, "线上出售中宝贝", 0, kLeafImage);
  // The handles of the two branches are kept because picks and refreshes find their branch by
  // handle. Number 0 opens the whole list at the top level but means items without a shop category
  // below this node.
  m_shopCatNode = AddNode(m_tree, "按店内分类显示", 1, kGroupImage);
  AddNode(m_tree, "未分组宝贝", 0, kLeafImage, m_shopCatNode);
  AddNode(m_tree, "刷新店内分类", 3, kLeafImage);
  m_catNode = AddNode(m_tree, "按宝贝分类显示", 2, kGroupImage);
  AddNode(m_tree, "刷新使用的宝贝分类", 4, kLeafImage);
  AddItem("线上出售中宝贝报表显示", &m_tree, 300);
  // A second tree with one node that no section shows.
  if (CreateTree(m_unplacedTree, IDC_PANE_TREE)) AddNode(m_unplacedTree, "线上出售中宝贝", 32860, kLeafImage);
  return TRUE;
}

// Builds the list query for a shop category. A leaf matches its own id, or an empty seller_cids
// for number 0; a category with children matches the items of any of them. The host's row limit
// caps the list, so it can be shorter than the count shown at the node.
CString CShortcutPaneOnsaleGoods::MakeShopCategoryQuery(HTREEITEM item) {
  const int onSale = 8192;
  const int limit = GetShellCommandHost().RowLimit();
  long long id = Data(m_tree, item);
  CString sql;
  if (!m_tree.ItemHasChildren(item)) {
    if (id == 0)
      sql.Format("select * from items where item_state>=%d and seller_cids='' limit %d;", onSale, limit);
    else
      sql.Format("select * from items where item_state>=%d and %s limit %d;", onSale,
                 ShopCategoryTerm(id).GetString(), limit);
    return sql;
  }
  // A category with sub-categories shows the items of its sub-categories.
  CString children;
  // Sub-categories come from the shopcat table rather than from the tree, and one level down only.
  children.Format("select cid from shopcat where parent_cid='%lld';", id);
  CString terms;
  if (CLocalDB* db = Db()) {
    CppSQLite3Table t = db->UserGetTable(children);
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      if (!terms.IsEmpty()) terms += " or ";
      terms += ShopCategoryTerm(strtoll(t.GetStringField(0, "0"), nullptr, 10));
    }
  }
  // With no database or no stored sub-categories the category's own id is used. Otherwise,
  // children 11 and 12 give "(term 11 or term 12)"; the brackets matter because "and" binds
  // tighter than "or", and without them the second term would also let in items that aren't on
  // sale.
  if (terms.IsEmpty())
    sql.Format("select * from items where item_state>=%d and %s limit %d;", onSale,
               ShopCategoryTerm(id).GetString(), limit);
  else
    sql.Format("select * from items where item_state>=%d and (%s) limit %d;", onSale, terms.GetString(), limit);
  return sql;
}

void CShortcutPaneOnsaleGoods::OnTreeSelChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  HTREEITEM parent = m_tree.GetParentItem(item);
  CString text = m_tree.GetItemText(item);
  if (parent) {
    CString sql, title;
    // Compared by handle, so shop categories at any depth take the other branch. Unlike in the
    // local pane, a node with children runs a query too.
    if (parent == m_catNode) {
      sql.Format("select * from items where item_state>=%d and cid='%d' limit %d;", 8192,
                 Data(m_tree, item), GetShellCommandHost().RowLimit());
      title = "线上在售 宝贝分类(" + text + ")";
    } else {
      sql = MakeShopCategoryQuery(item);
      title = "线上在售 店内分类(" + text + ")";
    }
    GetShellCommandHost().SetGoodsQuery(0x4000, sql);
    ShowView(32883, title);
    return;
  }
  // The two branch headings, numbers 1 and 2, fall through to the default and do nothing.
  switch (Data(m_tree, item)) {
    case 0: ShowView(32860, text); break;
    case 3: RefreshShopCategoryTree(); break;
    case 4: RefreshCategoryTree(); break;
    default: break;
  }
}

void CShortcutPaneOnsaleGoods::RefreshShopCategoryTree() {
  if (CMerchoraApp* app = GetShellCommandHost().App()) app->LoadShopCatTree(&m_tree, m_shopCatNode);
  else while (HTREEITEM child = m_tree.GetChildItem(m_shopCatNode)) m_tree.DeleteItem(child);
  // TVI_FIRST puts the node for items without a shop category ahead of the loaded ones.
  AddNode(m_tree, "未分组宝贝", 0, kLeafImage, m_shopCatNode, TVI_FIRST);
  m_tree.Expand(m_shopCatNode, TVE_EXPAND);
  // A std::function is used because the lambda calls itself to go down the levels. Counts are
  // attached to leaves only, and an item filed under two categories is counted at both, so the
  // numbers can add up to more than the items on sale.
  std::function<void(HTREEITEM)> count = [&](HTREEITEM node) {
    if (m_tree.ItemHasChildren(node)) {
      ForEachChild(m_tree, node, count);
      return;
    }
    long long id = Data(m_tree, node);
    CString sql;
    if (id == 0)
      sql.Format("select count(*) from items where item_state>=%d and seller_cids='';", 8192);
    else
      sql.Format("select count(*) from items where item_state>=%d and %s;", 8192, ShopCategoryTerm(id).GetString());
    AppendCount(m_tree, node, sql);
  };
  ForEachChild(m_tree, m_shopCatNode, count);
}

// Same steps as in the local pane, but counted over the items table from state 8192 up and without
// the row limit.
void CShortcutPaneOnsaleGoods::RefreshCategoryTree() {
  if (CMerchoraApp* app = GetShellCommandHost().App()) app->FillLeafCategoryTree(&m_tree, m_catNode);
  m_tree.Expand(m_catNode, TVE_EXPAND);
  ForEachChild(m_tree, m_catNode, [&](HTREEITEM child) {
    CString sql;
    sql.Format("select count(*) from items where item_state>=%d and cid='%d';", 8192, Data(m_tree, child));
    AppendCount(m_tree, child, sql);
  });
}

// Rebuilds the category branches themselves as well as their counts; the shop category branch of
// the on-sale pane isn't touched.
void RefreshCategoryCounts(CShortcutPaneLocalGoods& local, CShortcutPaneOnsaleGoods& onsale) {
  local.RefreshCategoryTree();
  onsale.RefreshCategoryTree();
}

// ---- system operations -----------------------------------------------------------------------

BOOL CShortcutPaneSystemManage::Create(LPCSTR caption, CXTPShortcutBar* bar) {
  if (!CXTPShortcutBarPane::Create(caption, bar)) return FALSE;
  if (!CreateTree(m_tree, IDC_PANE_TREE)) return FALSE;
  AddNode(m_tree, "显示下载任务框", 32863, kLeafImage);
  AddItem("日志显示", &m_tree, 30);
  // Whether the repair section exists is settled here, by the login state when the pane is
  // created. If its tree can't be made the pane still counts as created.
  if (GetShellCommandHost().IsOnlineLogin() && CreateTree(m_repairTree, IDC_PANE_REPAIR_TREE)) {
    AddNode(m_repairTree, "下载 标准地区码", 32872, kLeafImage);
    AddNode(m_repairTree, "下载 发布宝贝的标准宝贝类目", 32873, kLeafImage);
    AddNode(m_repairTree, "下载 店铺运费模板", 32877, kLeafImage);
    AddNode(m_repairTree, "下载 店铺内卖家自定义宝贝分类", 32878, kLeafImage);
    AddItem("系统修复操作", &m_repairTree, 120);
  }
  return TRUE;
}

void CShortcutPaneSystemManage::OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // Selection changes and single clicks end here, so a download can't start just from moving
  // through the tree.
  if (!pNMHDR || pNMHDR->code != UINT(NM_DBLCLK)) return;  // double clicks only
  CTreeCtrl& tree = pNMHDR->idFrom == IDC_PANE_REPAIR_TREE ? m_repairTree : m_tree;
  // The repair tree has no window when its section wasn't created.
  if (!tree.m_hWnd) return;
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  int node = Data(tree, item);
  if (node == 32863) GetShellCommandHost().ShowTaskPane();
  else RunRepair(node);
}

// Starts the download a repair node stands for. Each one first gets a row in the task pane, whose
// context is handed to the service; when AddTask returns null, nothing is started.
void CShortcutPaneSystemManage::RunRepair(int node) {
  IShellCommandHost& host = GetShellCommandHost();
  CDownloadTaskFrame* pane = host.TaskPane();
  CTBService* service = host.Service();
  if (!pane || !service) return;
  CWnd* main = host.MainWindow();
  HWND owner = main ? main->m_hWnd : nullptr;
  switch (node) {
    case 32872:
      if (CNotifyContext* context = pane->AddTask("下载标准地区码", 1)) service->DownloadAreas(context);
      break;
    case 32873: {
      // The row is reserved first: a refused row leaves the stored properties as they are
      // and starts no fetch.
      CNotifyContext* context = pane->AddTask("下载 发布宝贝的标准宝贝类目", 2);
      if (!context) break;
      if (CLocalDB* db = Db()) {
        // Both tables are emptied in one transaction, so a property can't be left without its
        // values or the other way round. This comes before the loop below, which fetches the
        // properties anew.
        db->SystemExecDML("begin transaction; delete from itemprop; delete from propvalue; commit;");
        // Limits the fetch to leaf categories in normal status that have both modification marks
        // filled in.
        CppSQLite3Table t = db->SystemGetTable(
            "select cid from itemcate where is_parent=0 and status='normal' and prop_modified <> '' and "
            "value_modified <> '';");
        for (int row = 0; row < t.NumRows(); ++row) {
          t.SetRow(row);
          service->FetchCategorySchemaIfNeeded(t.GetStringField(0, ""));
        }
      }
      // Set before the service gets the context, so the window is known from the moment the
      // download starts.
      context->m_hOwnerWnd = owner;
      service->GetItemCats("", context);
      break;
    }
    case 32877:
      if (CNotifyContext* context = pane->AddTask("下载店铺运费模板", 4)) {
        context->m_hOwnerWnd = owner;
        service->GetDeliveryTemplates(context);
      }
      break;
    case 32878:
      if (CNotifyContext* context = pane->AddTask("下载店铺内卖家自定义店内分类", 8)) {
        context->m_hOwnerWnd = owner;
        service->GetSellerCats(host.SellerNick(), context);
      }
      break;
    default:
      break;
  }
}
