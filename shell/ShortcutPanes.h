#pragma once
// The four panes of the shop frame's navigation bar, one per shortcut item: local items
// (32847), items on sale (32849), the online warehouse (32848) and system operations (32850).
// Each pane is a stack of captioned sections; a tree's selection tells the shop frame which
// item list to show. So far the panes carry their captions only.

#include "platform/ui/ShortcutBar.h"



class CShortcutPanelBase : public CXTPShortcutBarPane {
 public:
  // A tree's selection changed or a node was double-clicked; every pane works on the tree's
  // selected node and sets the result to 0.
  virtual void OnTreeSelChange(NMHDR* pNMHDR, LRESULT* pResult) { *pResult = 0; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CShortcutPaneLocalGoods : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent) { return CXTPShortcutBarPane::Create(lpszCaption, pParent); }
};

class CShortcutPaneInstockGoods : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent) { return CXTPShortcutBarPane::Create(lpszCaption, pParent); }
};

class CShortcutPaneOnsaleGoods : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent) { return CXTPShortcutBarPane::Create(lpszCaption, pParent); }
  // Refills the shop-category node after a shop-category download.
  void RefreshShopCategoryTree() {}
};

class CShortcutPaneSystemManage : public CShortcutPanelBase {
 public:
  BOOL Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent) { return CXTPShortcutBarPane::Create(lpszCaption, pParent); }
};
