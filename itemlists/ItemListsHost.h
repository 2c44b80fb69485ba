#pragma once
// What the item lists' windows need of the application, reached through an interface that the
// shell implements and registers at start-up.

#include "platform/base/WinTypes.h"

class CTreeCtrl;

class IItemListsHost {
 public:
  virtual ~IItemListsHost() = default;
  // CMerchoraApp::LoadLocalGroupTree: the local item groups below parent (TVI_ROOT: the
  // whole tree, without the "未分组的宝贝" entry), the group's cid as item data.
  virtual void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) = 0;
};

// Registration, done once by the application; NULL removes it.
void SetItemListsHost(IItemListsHost* host);
IItemListsHost* GetItemListsHost();
