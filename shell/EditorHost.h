#pragma once
// The application's side of the item lists' and the item editor's host interfaces: the
// shared category tree, the online flag, the normal font, popup placement, the service's
// category readiness list, name map and schema fetch, picture paths and the local groups.
#include "itemeditor/ItemEditorHost.h"
#include "itemlists/ItemListsHost.h"

class CEditorHost : public IItemEditorHost, public IItemListsHost {
 public:
  CCatsTreeCtrl* GetCategoryTree() override;
  int IsOnline() override;
  CFont* GetNormalFont() override;
  POINT FitPopupToScreen(const RECT& anchor, int width, int height) override;
  int CheckCategory(const char* cid) override;
  int CheckCategoryShort(const char* cid) override;
  CString LookupNodeName(DWORD cid) override;
  int FetchCategorySchemaIfNeeded(const char* cid, const char* productId) override;
  CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) override;
  void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) override;
};

// Registers the one host of the process with both layers (once, at start-up).
void RegisterEditorHost();
