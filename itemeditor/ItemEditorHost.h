#pragma once
// What the item editor's windows need of the application and the marketplace service, reached
// through an interface that the shell implements and registers at start-up: the shared
// category tree, the online flag and the interface font, popup placement, the service's
// category readiness list and name map, the schema fetch and the item picture paths.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CCatsTreeCtrl;
class CFont;

class IItemEditorHost {
 public:
  virtual ~IItemEditorHost() = default;
  // The main frame's one category tree (hidden while nobody borrows it); NULL when none.
  virtual CCatsTreeCtrl* GetCategoryTree() = 0;
  // 1 when a marketplace session exists.
  virtual int IsOnline() = 0;
  // The application's normal interface font; NULL leaves the controls' own.
  virtual CFont* GetNormalFont() = 0;
  // Where a width x height popup beside the anchor (screen rectangle) stays on the screen.
  virtual POINT FitPopupToScreen(const RECT& anchor, int width, int height) = 0;
  // CPropsAndPropValuesManageOfUsed::CheckCategory / CheckCategoryShort.
  virtual int CheckCategory(const char* cid) = 0;
  virtual int CheckCategoryShort(const char* cid) = 0;
  // CPropsAndPropValuesManage::LookupNodeName: the category's name, empty when unknown.
  virtual CString LookupNodeName(DWORD cid) = 0;
  // CTBService::FetchCategorySchemaIfNeeded run in the calling thread.
  virtual int FetchCategorySchemaIfNeeded(const char* cid, const char* productId) = 0;
  // CMerchoraApp::MakePropPicturePath: kind 1 a property picture, otherwise a row of the
  // item's picture list.
  virtual CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) = 0;
};

// Registration, done once by the application; NULL removes it.
void SetItemEditorHost(IItemEditorHost* host);
IItemEditorHost* GetItemEditorHost();
