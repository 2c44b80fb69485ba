#pragma once
// The navigation panes of the shop frame's navigation bar: local items, items on sale, the
// online warehouse and system operations. Each is a stack of captioned sections, each section
// a tree; choosing a node tells the shop frame which item list to show (a fixed view, or a
// view filled by a query the pane builds from the node). The local pane also manages the
// seller's local item groups; the system pane starts the repair downloads as task rows.

#include <ctime>

#include "platform/ui/Controls.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ShortcutBar.h"

#define IDC_PANE_TREE 32787
#define IDC_PANE_REPAIR_TREE 32788
#define IDC_PANE_ONSALE_TREE 32789

// Commands of the local pane's group menu.
#define ID_LOCAL_GROUP_ADD 2025
#define ID_LOCAL_GROUP_DELETE 2026
#define ID_LOCAL_GROUP_RENAME 2027

class CShortcutPanelBase : public CXTPShortcutBarPane {
 public:
  // A tree's selection change or double click, on the tree's selected node. Sets *pResult 0.
  virtual void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The image list every tree shares, made by the first pane.
  static CImageList& SharedImages();

 protected:
  BOOL CreateTree(CTreeCtrl& tree, UINT id);
  static HTREEITEM AddNode(CTreeCtrl& tree, const char* text, int data, int image,
                           HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  int Data(CTreeCtrl& tree, HTREEITEM item) const { return int(tree.GetItemData(item)); }
  // Appends "(count)" to the node's text from the count query's first row.
  static void AppendCount(CTreeCtrl& tree, HTREEITEM item, const CString& countSql);

 private:
  // A click on the node already selected changes no selection: it shows the node's view
  // again (its tab may have been left or closed). The click that selects a node shows it once.
  void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL m_bSelectedSinceClick = FALSE;
};

class CShortcutPaneLocalGoods : public CShortcutPanelBase {
 public:
  CShortcutPaneLocalGoods();
  BOOL Create(LPCSTR caption, CXTPShortcutBar* bar);
  void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void RefreshCategoryTree();
  // The group menu for the selected node (the right click).
  void OnTreeRightClick();
  void OnAddGroup();
  void OnDeleteGroup();
  void OnRenameGroup();
  // The end of a label edit: TRUE accepts the text (and stores a group's new name).
  BOOL OnEndLabelEdit(HTREEITEM item, const char* text);

  CTreeCtrl& GetTree() { return m_tree; }
  int GetShowUploaded() const { return m_showUploaded; }
  int GetNextGroupId() const { return m_nextGroupId; }
  HTREEITEM GetAllItemsNode() const { return m_allNode; }
  HTREEITEM GetCategoryNode() const { return m_catNode; }
  HTREEITEM GetMenuNode() const { return m_menuNode; }
  void SetMenuNode(HTREEITEM item) { m_menuNode = item; }

 protected:
  // The present moment; the upload history counts its days from it.
  virtual time_t Now() const { return time(nullptr); }

 private:
  CString UploadHistoryStart(int node) const;
  int LocalBand() const { return m_showUploaded ? 16 : 8; }

  CTreeCtrl m_tree;
  CMenu m_groupMenu;
  int m_showUploaded = 0;
  int m_nextGroupId = 100;
  HTREEITEM m_menuNode = nullptr;
  HTREEITEM m_allNode = nullptr;
  HTREEITEM m_catNode = nullptr;
};

class CShortcutPaneInstockGoods : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR caption, CXTPShortcutBar* bar);
  void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;
  CTreeCtrl& GetTree() { return m_tree; }

 private:
  CTreeCtrl m_tree;
};

class CShortcutPaneOnsaleGoods : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR caption, CXTPShortcutBar* bar);
  void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;
  void RefreshShopCategoryTree();
  void RefreshCategoryTree();
  // The query of a shop-category node (its own id, or its children's when it has any).
  CString MakeShopCategoryQuery(HTREEITEM item);

  CTreeCtrl& GetTree() { return m_tree; }
  HTREEITEM GetShopCategoryNode() const { return m_shopCatNode; }
  HTREEITEM GetCategoryNode() const { return m_catNode; }

 private:
  CTreeCtrl m_tree;
  CTreeCtrl m_unplacedTree;  // node 32860 only; never placed in a section
  HTREEITEM m_shopCatNode = nullptr;
  HTREEITEM m_catNode = nullptr;
};

class CShortcutPaneSystemManage : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR caption, CXTPShortcutBar* bar);
  void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;
  CTreeCtrl& GetTree() { return m_tree; }
  CTreeCtrl& GetRepairTree() { return m_repairTree; }

 private:
  void RunRepair(int node);

  CTreeCtrl m_tree;
  CTreeCtrl m_repairTree;  // only after a login with a live marketplace session
};

// The category counts of both category panes, refreshed at once.
void RefreshCategoryCounts(CShortcutPaneLocalGoods& local, CShortcutPaneOnsaleGoods& onsale);

// The whole-id test of a shop category on items.seller_cids (a comma-separated id list):
// "5" matches ",3,5," and "5", never "15" or "50".
CString ShopCategoryTerm(long long id);
