#pragma once
// What the item editor and its windows need of the application and the marketplace service,
// reached through an interface that the shell implements and registers at start-up (tests
// register fakes): the shared category tree, the online flag and the interface font, popup
// placement, the service's category readiness list, name map and schema fetch, the item
// picture paths, the rewrite of the marketplace's picture addresses, the address of the
// outside redirect service and the user database. Every member has a neutral answer, the one
// an application without that piece would give, so a fake overrides only what it plays.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <map>
#include <string>

namespace TopSchema {
class CField;
}

class CCatsTreeCtrl;
class CFont;
class CLocalDB;
class CTBService;
class CWnd;

class IItemEditorHost {
 public:
  virtual ~IItemEditorHost() = default;
  // The main frame's one category tree (hidden while nobody borrows it); NULL when none.
  virtual CCatsTreeCtrl* GetCategoryTree() { return nullptr; }
  // 1 when a marketplace session exists.
  virtual int IsOnline() { return 0; }
  // The application's normal interface font (its 12-pixel font); NULL leaves the controls'
  // own (the toolkit's default).
  virtual CFont* GetNormalFont() { return nullptr; }
  // Where a width x height popup beside the anchor (screen rectangle) stays on the screen;
  // without a screen to fit, right below the anchor.
  virtual POINT FitPopupToScreen(const RECT& anchor, int width, int height) {
    (void)width;
    (void)height;
    return POINT{anchor.left, anchor.bottom};
  }
  // CPropsAndPropValuesManageOfUsed::CheckCategory / CheckCategoryShort: 1 while the
  // category's properties are not ready.
  virtual int CheckCategory(const char* cid) { (void)cid; return 1; }
  virtual int CheckCategoryShort(const char* cid) { (void)cid; return 1; }
  // CPropsAndPropValuesManage::LookupNodeName: the category's name, empty when unknown.
  virtual CString LookupNodeName(DWORD cid) { (void)cid; return CString(); }
  // CTBService::FetchCategorySchemaIfNeeded run in the calling thread.
  virtual int FetchCategorySchemaIfNeeded(const char* cid, const char* productId) {
    (void)cid;
    (void)productId;
    return 0;
  }
  // CMerchoraApp::MakePropPicturePath: kind 1 a property picture, otherwise a row of the
  // item's picture list.
  virtual CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) {
    (void)itemState;
    (void)numIid;
    (void)kind;
    (void)id;
    return CString();
  }
  // PrefixCdnImageUrls: appends the HTML with every marketplace picture address prefixed
  // to `out`; the number of addresses changed.
  virtual int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) const {
    (void)prefix;
    out += html;
    return 0;
  }
  // The base address of the outside service that lifts the picture space's referrer limit
  // (a setting, empty by default: then the editor changes nothing).
  virtual CString GetImageRedirectBase() const { return CString(); }
  // The program's database manager (the user database holds the templates and phrases);
  // NULL before one is open.
  virtual CLocalDB* GetLocalDB() const { return nullptr; }
  // ---- the item detail window ----
  // The marketplace service (the item reload, the shop-category names, picture downloads);
  // NULL before there is one.
  virtual CTBService* GetService() const { return nullptr; }
  // CTBService::StartNetDataUpdate: queues the online update of the stored item (its edit
  // schema first); 0 or 1 when queued. Without the service's update, nothing is queued.
  virtual int StartNetDataUpdate(const char* numIid) {
    (void)numIid;
    return -1;
  }
  // CSellerCatDlg: the shop-category picker at the placement rectangle (screen), starting
  // from the id list; IDOK (1) with the chosen ids in `cids`, anything else leaves it.
  virtual int PickSellerCats(CWnd* parent, const RECT& placement, CString& cids) {
    (void)parent;
    (void)placement;
    (void)cids;
    return 2;
  }
  // CMerchoraApp::ShowHtmlPreview: an HTML window of its own with the text.
  virtual void ShowHtmlPreview(CWnd* parent, const char* title, const char* html) {
    (void)parent;
    (void)title;
    (void)html;
  }

  // ---- recommendation templates and their editors --------------------------------------------
  // The product's help-page address that ends an advanced recommendation block (a setting).
  virtual CString GetHelpAddress() const { return CString(); }
  // The application's tip switch: dialogs relay mouse moves to their tip windows while it is 1.
  virtual int GetTipSwitch() const { return 1; }

  // ---- the upstream-source dialog ------------------------------------------------------------
  // CTBService::GetEditSchemaFieldMap run in the calling thread: a listed item's edit schema as
  // a field map the caller frees (CTopSchemaUtil::FreeFieldMapPtr); NULL when it could not be
  // read.
  virtual std::map<std::string, TopSchema::CField*>* GetEditSchemaFieldMap(const char* itemId) {
    (void)itemId;
    return nullptr;
  }
  // The seller's shop id and seller type ("C..." an ordinary shop) and the marketplace's
  // item-page base address (scheme and host).
  virtual CString EditorShopId() const { return CString(); }
  virtual CString EditorSellerType() const { return CString(); }
  virtual CString EditorItemPageBase() const { return CString(); }
};

// Registration, done once by the application before the first editor window is made; NULL
// removes it.
void SetItemEditorHost(IItemEditorHost* host);
IItemEditorHost* GetItemEditorHost();
// The registered host's database manager; NULL without a host or a database.
CLocalDB* EditorLocalDB();
