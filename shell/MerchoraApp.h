#pragma once
// The application object: what the whole program shares through `theApp`. So far it holds
// the account folder and the seller's answers the marketplace service asks for, the naming
// and copying of item picture files, the picture-space category of uploads, the fillers of
// the database trees and the postage combo box, and the HTML preview. It answers the
// service host's and the store host's questions.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "service/ServiceHost.h"
#include "store/StoreHost.h"

#include <atomic>
#include <set>

class CComboBox;
class CLocalDB;
class CTreeCtrl;
class CWnd;
class CWorkThread;
class CHtmlBrowse;
class CTBService;

// The service worker's job that fills the shared category tree (a zeroed 20-byte block).
#define WORK_RELOAD_ITEM_CATEGORIES 13632

class CMerchoraApp : public IServiceHost, public IStoreHost {
 public:
  CMerchoraApp();
  ~CMerchoraApp() override;

  // ---- the account ------------------------------------------------------------------------
  // The account folder: the program folder followed by the seller's nick, without a trailing
  // separator; set by start-up when the user database is opened.
  CString GetUserDataDir() const { return m_userDataDir; }
  void SetUserDataDir(const char* dir) { m_userDataDir = dir ? dir : ""; }
  void SetSeller(const char* nick, const char* userId, const char* shopType);
  // The database manager and the service worker the fillers and jobs use.
  void SetLocalDB(CLocalDB* db) { m_db = db; }
  void SetServiceWorker(CWorkThread* worker) { m_worker = worker; }

  // ---- picture files ----------------------------------------------------------------------
  // The main picture of an item of the state; empty above 0x20000 and for a number that is
  // not all digits.
  CString MakePicturePath(int itemState, const char* numIid) const override;
  CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const override;
  // kind 1: a property picture; otherwise a row of the item's picture list (the main picture
  // for the id 0). Empty for an id or number that is not all digits.
  CString MakePropPicturePath(int itemState, const char* numIid, int kind,
                              const char* id) const override;
  // Copies every picture row of the source item (itemimg or local_itemimg by its state) and
  // its file to the target item.
  void CopyItemPictures(const char* sourceNumIid, int sourceState, const char* targetNumIid,
                        int targetState);
  // The same for the property pictures.
  void CopyItemPropPictures(const char* sourceNumIid, int sourceState,
                            const char* targetNumIid, int targetState);
  // The picture-space category uploads go to; "0" (the root) when none is set.
  CString GetPictureCategoryId() const;
  void SetPictureCategoryId(const char* id) { m_pictureCategoryId = id ? id : ""; }

  // ---- trees and the postage combo box ------------------------------------------------------
  // One entry per postage template (the id text, a copy the next fill frees, as item data);
  // an empty table leaves the box as it was.
  void FillPostageCombo(CComboBox* combo);
  // The shop categories below parent (TVI_ROOT: the whole tree); parents are expanded.
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent);
  // The local item groups; below a node first "未分组的宝贝" (item data 0).
  void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent);
  // The shared item-category tree (the service worker's job 13632).
  int FillCategoryTree(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid);
  // ",id,id," of the checked leaves (the marks of nodes with children are ignored); empty
  // when none is checked.
  CString GetCheckedTreeIds(CTreeCtrl* tree) const;
  // Frees the item data below and of the item, deleting its descendants; the item stays.
  void DeleteTreeBranch(CTreeCtrl* tree, HTREEITEM item);
  // Posts job 13632 to the service worker.
  void ReloadItemCategories();

  // ---- windows ------------------------------------------------------------------------------
  // An HTML display frame of its own with the text; NULL when it could not be made.
  CHtmlBrowse* ShowHtmlPreview(CWnd* parent, const char* title, const char* html);

  // ---- IServiceHost -----------------------------------------------------------------------
  CString SellerNick() const override { return m_nick; }
  CString SellerUserId() const override { return m_userId; }
  CString ShopType() const override { return m_shopType; }
  CString UserDataDir() const override { return m_userDataDir; }
  CWnd* MainFrame() const override { return m_mainFrame; }
  bool IsExiting() const override { return m_exiting; }
  CString VerificationPageHost() const override { return CString(); }
  CString AuthorizePageAddress() const override { return CString(); }
  CString ContainerAddress() const override { return CString(); }
  CLocalDB* LocalDB() const override { return m_db ? m_db : IServiceHost::LocalDB(); }

  // ---- IStoreHost -------------------------------------------------------------------------
  HWND GetGoodsFrameWnd() const override { return nullptr; }
  CString GetShopType() const override { return m_shopType; }

 private:
  void CopyPictureRows(bool props, const char* sourceNumIid, int sourceState,
                       const char* targetNumIid, int targetState);
  void LoadShopCatLevel(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid,
                        std::set<CString>& seen);
  void LoadLocalGroupLevel(CTreeCtrl* tree, HTREEITEM parent, int parentCid,
                           std::set<int>& seen);
  void CollectCheckedIds(CTreeCtrl* tree, HTREEITEM first, CString& out) const;

  CString m_userDataDir;
  CString m_nick, m_userId, m_shopType;
  CString m_pictureCategoryId = "0";
  CLocalDB* m_db = nullptr;
  CWorkThread* m_worker = nullptr;
  CWnd* m_mainFrame = nullptr;
  bool m_exiting = false;

  // main window
 public:
  // What the main window reads and writes of the context. The login sets the online flag
  // (1: a live marketplace session) and the session state (0 offline, 2 online); the
  // transport writes the time of the last signed request; the exit command sets the exit
  // flag, which long database loops test.
  void SetMainFrame(CWnd* frame) { m_mainFrame = frame; }
  CWnd* GetMainFrame() const { return m_mainFrame; }
  void SetService(CTBService* service) { m_service = service; }
  CTBService* GetService() const { return m_service; }
  void SetExiting() { m_exiting = true; }
  std::atomic<int> m_nOnlineLogin{0};
  std::atomic<int> m_nSessionState{0};
  std::atomic<int> m_nLastRequestTime{0};
  // The interface fonts: 12-pixel regular and 14-pixel bold (made on first use).
  HFONT GetUiFont(bool bold);
  // The program's identity: the version text of the program file's version block ("," made
  // "."), the MD5 of the program file, both computed once; the build id (16 digits).
  CString GetVersionText();
  CString GetProgramFileMd5();
  CString m_buildId = "2025091311301235";
  // Credentials from the key file (the ribbon names the key), and the request app key.
  bool m_bKeyFileCredentials = false;
  CString m_appKey;
  // The support contacts of the customer-contact line and the program's web pages (settings
  // of the deployment).
  CString m_supportQQGroup, m_supportEmail;
  CString m_homeAddress, m_helpAddress;
  // The marketplace's web site the seller pages open on.
  CString m_marketplaceHost = "https://www.taobao.com";
  // The service's status texts go to the main frame's panes; its session state is ours.
  void SetStatusPaneText(int paneId, const char* text) override;
  void SetSessionState(int state) override { m_nSessionState = state; }
  // Command 57664: the about box, modal, without parent.
  void OnAppAbout();
  // The build id the version notice is compared with.
  CString BuildId() const override { return m_buildId; }
  // The main window's exit road without its question (any thread); the flag alone while
  // there is no main window.
  void ExitProgram() override;

 private:
  CTBService* m_service = nullptr;
  HFONT m_uiFonts[2] = {nullptr, nullptr};
  CString m_versionText, m_programMd5;

 public:
  // shell commands (their bodies live in the launcher, shortcut and table-browser files)
  // ---- exports and imports handed to the service worker; nothing happens when cancelled ----
  void ExportGoodsToCsv(int itemState, const CArray<CGoodsNumIID>& items, int format);
  void ExportGoodsPictures(int itemState, const CArray<CGoodsNumIID>& items);
  void ExportMainPictureLinks(int itemState, const CArray<CGoodsNumIID>& items);
  void ExportSkuPictureLinks(int itemState, const CArray<CGoodsNumIID>& items);
  // mode 1: every row a new item; 0: overwrite existing items. One task row per file.
  void ImportTaobaoCsv(int mode);
  // The CSV files chosen (several from one folder): the folder with its trailing separator
  // and the names; the number of names, 0 when cancelled.
  int PickCsvFile(CString& folder, CStringArray& names);
  // Removes this program's recommendation blocks from the items' descriptions; 0 for no items.
  int RemoveCommendTemplates(int itemState, const CArray<CGoodsNumIID>& items);
  // The desktop and menu entries of the program and its web pages.
  HRESULT CreateShortcuts();
  HRESULT RemoveShortcuts();
  // The leaf categories whose properties and values are stored, by their full paths (item
  // data: the category id), below the parent.
  void FillLeafCategoryTree(CTreeCtrl* tree, HTREEITEM parent);
  // The database table browser, a window of its own.
  void ShowTableViewer();
};
