// CCatsTreeCtrl: the one tree of the marketplace's item categories that the whole program
// shares. The main frame makes it once, hidden; category pickers borrow it as a drop-down of
// their own window and give it back. It tells whoever owns it at the moment about a new
// selection (message 0x2003), ends an owning dialog with IDOK when a leaf is double-clicked,
// and is refilled as a whole after a category download.
#pragma once

#include <functional>

#include "platform/ui/Controls.h"

class CLocalDB;

// The item data of every node; allocated by the filler, owned by the tree.
struct CCatTreeItemData {
  int32_t cid = 0;
  int32_t parent_cid = 0;
  int32_t is_parent = 0;  // 1: the category has sub-categories
};

#ifndef TVS_DISABLEDRAGDROP
#define TVS_DISABLEDRAGDROP 0x0010
#endif

// Sent to the owner when the selection changed (wParam 0, lParam 0).
#define WM_CATSTREE_SELCHANGED 0x2003
// The control id under which the main frame creates the tree.
#define IDC_CATS_TREE 9000

class CCatsTreeCtrl : public CTreeCtrl {
 public:
  CCatsTreeCtrl();
  ~CCatsTreeCtrl() override;

  // Child, border, tab stop, buttons, lines, lines at root, no drag and drop, selection
  // always shown; not visible.
  static const DWORD kStyle;
  // Creates the hidden tree with an empty rectangle as a child of parent.
  BOOL CreateTree(CWnd* parent, UINT id = IDC_CATS_TREE);

  CCatTreeItemData* GetSelectedCategory() const;
  // Names from the top level down to the selected node joined with ">>"; ends with ">>" when
  // the selected node has children; empty when nothing is selected.
  CString GetSelectedPath() const;
  // Makes wnd the tree's parent and owner, moves the tree to rect (wnd's client coordinates)
  // and shows it.
  void ShowDropDown(CWnd* wnd, const RECT& rect);
  // Hides the tree and clears its parent and owner.
  void HideDropDown();
  // Selects the first node, depth-first, that carries cid; nothing for 0 or an unknown cid.
  void SelectCategory(int32_t cid);
  // The next node after `after` (0: from the start), depth-first, whose name contains text.
  HTREEITEM FindItemByText(LPCSTR text, HTREEITEM after);
  // Deletes every node and asks the application to fill the tree again.
  void ReloadCategories();
  // Deletes every node with its item data.
  void DeleteAllCategoryItems();
  HWND GetOwnerWnd() const { return m_hOwner; }

  // The application's category-reload job (posted to the service worker); tests set their own.
  using ReloadJob = std::function<void(CCatsTreeCtrl* tree)>;
  static void SetReloadJob(ReloadJob job);

  DECLARE_DYNCREATE(CCatsTreeCtrl)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnDestroy();
  void OnDblClick(NMHDR* hdr, LRESULT* result);
  void OnSelChanged(NMHDR* hdr, LRESULT* result);

 private:
  // Visits nodes depth-first, top-level nodes in order and each node before its children,
  // until visit returns false; returns the node it stopped at, or NULL.
  HTREEITEM FindDepthFirst(HTREEITEM first, const std::function<bool(HTREEITEM)>& visit) const;

  HWND m_hOwner = nullptr;
};

// Fills the tree below parent from the system database's itemcate rows whose parent_cid is
// parentCid, recursively below every parent category; a category is expanded once only and
// no deeper than 32 levels, so damaged rows (a parent of itself, a cycle) end their branch.
// Runs on any thread: the nodes go in through the tree's window messages. Returns 0.
// onNode, when given, hears of each node inserted (its data and decoded name) before the
// node's children are filled, so a caller can keep paths built from the parent's.
using CategoryNodeInserted = std::function<void(const CCatTreeItemData& data, const CString& name)>;
int FillCategoryTree(CTreeCtrl* tree, HTREEITEM parent, LPCSTR parentCid, CLocalDB& db,
                     const CategoryNodeInserted& onNode = {});
// Deletes the node's descendants depth-first, freeing each one's item data, then frees the
// node's own item data; the node itself stays. NULL does nothing.
void DeleteCategoryBranch(CTreeCtrl* tree, HTREEITEM node);
