#pragma once
// The application's side of the item editor's host interface: the shared category tree, the
// online flag, the normal font, popup placement, the service's category readiness list, name
// map and schema fetch, picture paths, the picture-address rewrite and redirect service, and
// the database; the service and the HTML preview of the item detail window.
#include "itemeditor/ItemEditorHost.h"

class CEditorHost : public IItemEditorHost {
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
  int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) const override;
  CString GetImageRedirectBase() const override;
  CLocalDB* GetLocalDB() const override;
  // the item detail window
  CTBService* GetService() const override;
  void ShowHtmlPreview(CWnd* parent, const char* title, const char* html) override;
  CString GetHelpAddress() const override;
  int GetTipSwitch() const override;

  // ---- the upstream-source dialog (ListCommandHost.cpp) -----------------------------------
  std::map<std::string, TopSchema::CField*>* GetEditSchemaFieldMap(const char* itemId) override;
  CString EditorShopId() const override;
  CString EditorSellerType() const override;
  CString EditorItemPageBase() const override;
  // the shop-category picker
  int PickSellerCats(CWnd* parent, const RECT& placement, CString& cids) override;

  // ---- the online update of a stored item ------------------------------------------------
  int StartNetDataUpdate(const char* numIid) override;
};

// Registers the one host of the process with the editor (once, at start-up).
void RegisterEditorHost();
