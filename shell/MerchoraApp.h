#pragma once
// The application object: what the whole program shares through `TheApp()`. It runs the
// start-up (settings, credentials, login, the account's databases, the main frame) and the
// exit, and holds the seller's context, the settings, the database manager and the
// marketplace service; it names and copies item picture files, fills the database trees and
// the postage combo box and shows the HTML preview. It answers the service host's and the
// store host's questions.

#include "foundation/GoodsNumIID.h"
#include "itemlists/ItemListsHost.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/WinApp.h"
#include "service/SellerUserInfo.h"
#include "service/ServiceHost.h"
#include "service/ShopInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "transport/TBHttp.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class CComboBox;
class CPropsAndPropValuesManage;
class CLocalDB;
class CTBService;
class CFrameWnd;
class CTreeCtrl;
class CWnd;
class CHtmlBrowse;
class CTBService;
class CGoodsDetailFrame;
class CGoodsInfo;

// The watermark record of [water] (filled, used by nothing).
struct CWaterMarkSettings {
  int flag = 0;
  CString path;
  int imgreverse = 0, waterstretch = 1, price = 50, srcprice = 60, pricetype = 1, quality = 80;
};

// The stored login of the seller (CLocalDB::SaveUserLogin after a new login).
struct CUserLoginRecord {
  std::string userName, appKey, appSecret, session, userId, refreshToken;
};

// The credential key file beside the program.
#define CREDENTIAL_FILE_NAME "tzarvikware_tb.key"

class CSentMarksSettling;

class CMerchoraApp : public CWinAppEx, public IServiceHost, public IStoreHost, public IItemListsHost {
 public:
  CMerchoraApp();
  ~CMerchoraApp() override;

  // ---- start-up and exit ------------------------------------------------------------------
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The marketplace service; made from the settings file on first use (tests may hand it
  // transport settings of their own first). GetService() answers NULL until then.
  CTBService& Service();
  void SetServiceSettings(const CTBHttpSettings& settings);
  CLocalDB& GetLocalDB() { return m_localDB; }
  void SetServerTimeOffset(int seconds);
  void CloseLoginDB() { m_localDB.CloseLoginDB(); }

  // The first step of the start-up: the program folder must be spelt exactly in GBK (every
  // path of the program is built on it) and be writable; FALSE after the one box that says
  // why not. From then on every file the program makes is its owner's only, and the
  // program's own files made earlier (login database, settings, key file, logs) are made so.
  BOOL CheckProgramFolder();

  // ---- settings ("tbsystem.ini") ------------------------------------------------------------
  void ReadSettings();
  // [app] AppKey and AppSecret: nothing calls them; the secret is stored only encrypted, as
  // the key file stores it.
  BOOL ReadAppSection(CString& appKey, CString& appSecret) const;
  BOOL WriteAppSection(const char* appKey, const char* appSecret) const;

  // ---- credentials ------------------------------------------------------------------------
  void InitAppCredentials();
  int LoadCredentialFile();
  BOOL SaveCredentialFile(const char* appKey, const char* appSecret);

  // ---- folders, databases, single instance --------------------------------------------------
  int OpenLoginDB();
  // 1: no other copy runs the account; 0: one does; -1: it cannot be told (the lock folders
  // cannot be used; m_databaseProblem names them).
  int CheckSingleInstance();
  int OpenSystemDB();
  int OpenUserDB();
  int NewLocalItemId() override { return ++m_localItemCounter; }
  // Why the last open above failed, or that it moved a damaged file aside (naming the copy):
  // the text of start-up's box; empty when the open went well.
  CString m_databaseProblem;
  void SetLocalItemCounter(int value) { m_localItemCounter = value; }

  // ---- login ------------------------------------------------------------------------------
  // What a successful login leaves: the session sent with every request, the login record,
  // the nick and user id, the seller record, online and session state.
  void SetLoggedIn(const char* nick, const char* userId, const char* session,
                   const char* refreshToken);
  // taobao.user.seller.get for the logged-in seller into the seller record.
  DWORD QuerySellerRecord(CString& errorText);
  // The authorisation page of the code login (client id, redirect page, state 1).
  CString MakeAuthCodeAddress() const;
  // The shop's id and title (the shop download may write them from a pool thread).
  CString GetShopId() const { return m_shopInfo.Id(); }
  CString GetShopTitle() const { return m_shopInfo.Title(); }
  // A nick that can name the account folder: not empty, ".", "..", no separator and no
  // control character.
  static bool IsUsableNick(const char* nick);

  // ---- the account ------------------------------------------------------------------------
  // The account folder: the program folder followed by the seller's nick, without a trailing
  // separator; set by start-up when the user database is opened.
  CString GetUserDataDir() const { return m_userDataDir; }
  void SetUserDataDir(const char* dir) { m_userDataDir = dir ? dir : ""; }
  void SetSeller(const char* nick, const char* userId, const char* shopType);
  // The database manager the fillers and jobs use.
  void SetLocalDB(CLocalDB* db) { m_db = db; }
  // The service's category node map the category fillers keep and read (start-up points it
  // at the marketplace service object).
  void SetCategoryMap(CPropsAndPropValuesManage* map) { m_categoryMap = map; }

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
                        int targetState) override;
  // The same for the property pictures.
  void CopyItemPropPictures(const char* sourceNumIid, int sourceState,
                            const char* targetNumIid, int targetState) override;
  // The picture-space category uploads go to; "0" (the root) when none is set.
  CString GetPictureCategoryId() const;
  // Set on the user-interface thread while upload workers read it: each side takes a copy
  // under the lock.
  void SetPictureCategoryId(const char* id);

  // ---- trees and the postage combo box ------------------------------------------------------
  // One entry per postage template (the id text, a copy the next fill frees, as item data);
  // an empty table leaves the box as it was.
  void FillPostageCombo(CComboBox* combo) override;
  // The shop categories below parent (TVI_ROOT: the whole tree); parents are expanded.
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent);
  // The local item groups; below a node first "未分组的宝贝" (item data 0).
  void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) override;
  // The leaf categories ready for editing (properties and values stored), each as its full
  // path from the category map; categories the map has no path for are left out.
  void FillLeafCategoryTree(CTreeCtrl* tree, HTREEITEM parent);
  // The shared item-category tree (the service worker's job 13632); each node also goes into
  // the category map with its path (the map is emptied first when filling from TVI_ROOT).
  int FillCategoryTree(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid);
  // ",id,id," of the checked leaves (the marks of nodes with children are ignored); empty
  // when none is checked.
  CString GetCheckedTreeIds(CTreeCtrl* tree) const;
  // Frees the item data below and of the item, deleting its descendants; the item stays.
  void DeleteTreeBranch(CTreeCtrl* tree, HTREEITEM item);
  // Posts job 13632 to the service worker.
  void ReloadItemCategories();
  // The shared category tree's reload (after a category download) posts job 13632.
  void InstallCategoryTreeReload();

  // ---- windows ------------------------------------------------------------------------------
  // An HTML display frame of its own with the text; NULL when it could not be made.
  CHtmlBrowse* ShowHtmlPreview(CWnd* parent, const char* title, const char* html);

  // ---- IServiceHost -----------------------------------------------------------------------
  CString SellerNick() const override { return m_nick; }
  CString SellerUserId() const override { return m_userId; }
  CString ShopType() const override { return m_shopType; }
  CString UserDataDir() const override { return m_userDataDir; }
  CWnd* MainFrame() const override { return m_mainFrame; }
  bool IsExiting() const override { return m_exiting.load() != 0; }
  CString VerificationPageHost() const override { return m_verifyHost; }
  CString AuthorizePageAddress() const override { return m_authorizeAddress; }
  CString ContainerAddress() const override { return m_containerAddress; }
  CLocalDB* LocalDB() const override { return m_db ? m_db : IServiceHost::LocalDB(); }
  CSellerUserInfo SellerRecord() const override;
  CShopInfo* ShopInfo() const override { return &m_shopInfo; }
  int UploadItemLimited() const override { return m_uploaditemlimited; }
  int ItemsPageSize() const override;
  int ShortItemsPageSize() const override;
  int SynchRemoveItem() const override { return m_synch_remove_item; }
  int UseEditFastUpdate() const override { return m_use_edit_fast_update; }
  CString PictureCategoryId() const override { return GetPictureCategoryId(); }
  // The picture jobs of the pictures subsystem.
  int PadImageToRatio(const char* path, int mode) override;
  int PictureKeepsRatio(const char* path, int mode) const override;
  int PictureFileLoads(const char* path) const override;
  int PictureBytesKeepRatio(const char* data, size_t size, int mode) const override;
  int PictureBytesLoad(const char* data, size_t size) const override;
  int ParseCdnImageUrl(const char* url, CString& ownerId, CString& fileName) const override;
  CString DecryptBuyerData(const char* text, int kind) const override;
  // The service worker's CSV jobs, run by the CSV exchange (shell/AppCsvExchangeHost.cpp).
  void ExportMainPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path, HWND progress,
                              HANDLE cancel) override;
  void ExportPropPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path, HWND progress,
                              HANDLE cancel) override;
  void ExportCsvPackage(int itemState, CArray<CGoodsNumIID>* items, const char* path, HWND progress,
                        HANDLE cancel) override;
  void ExportMainPictureFiles(int itemState, CArray<CGoodsNumIID>* items, const char* folder, HWND progress,
                              HANDLE cancel) override;
  void ImportCsvPackage(const char* path, int mode, CNotifyContext* notify, HANDLE cancel) override;
  // Job 13632: the main frame's category tree from the root, and with it the category map.
  void FillCategoryTree() override;

  // ---- IStoreHost -------------------------------------------------------------------------
  HWND GetGoodsFrameWnd() const override { return m_hGoodsFrame.load(); }

  // ---- IItemListsHost -----------------------------------------------------------------------
  // [system] dbrowlimitnum: the most rows a list query reads; kDefaultRowLimit when not set.
  static constexpr int kDefaultRowLimit = 90000;
  int RowLimit() const override { return m_dbrowlimitnum; }
  int ListUploadErrorsAsViolations() const override { return m_viewuploaderroriteminirregularlist; }
  CString ListsShopId() const override { return GetShopId(); }
  CString ListsSellerType() const override { return m_shopType; }
  CString ItemPageBase() const override { return m_itemPageBase; }
  CString EditPageBase() const override { return m_editPageBase; }
  // Only http and https addresses are opened: the texts come from the database.
  int OpenWebPage(const char* address) override;
  BOOL PutTextOnClipboard(HWND owner, const char* text) override;
  // The description picture mover of the item (its table by the view's item_state): 800 x 600
  // in the middle of the screen, owned by the list; it deletes itself when closed.
  void OpenDescPictureMover(CGoodsNumIID numIid, int view, CWnd* parent) override;
  HWND ShopFrameWnd() const override { return m_hShopFrame.load(); }
  // The shop frame and its item-list frame, set as they are made (null as they go).
  void SetItemListWindows(HWND shopFrame, HWND goodsFrame) {
    m_hShopFrame = shopFrame;
    m_hGoodsFrame = goodsFrame;
  }
  CString GetShopType() const override { return m_shopType; }

 private:
  void CopyPictureRows(bool props, const char* sourceNumIid, int sourceState,
                       const char* targetNumIid, int targetState);
  void LoadShopCatLevel(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid,
                        std::set<CString>& seen);
  void LoadLocalGroupLevel(CTreeCtrl* tree, HTREEITEM parent, int parentCid,
                           std::set<int>& seen);
  void CollectCheckedIds(CTreeCtrl* tree, HTREEITEM first, CString& out) const;

  int OpenWithOneRetry(const CString& ansiPath, int (CLocalDB::*open)(const char*));
  void OnSessionRefused(const CString& errorText);
  BOOL StartUp();
  void TellDatabaseMovedAside();
  BOOL CreateMainFrame();
  int CreateFonts();

 public:
  // ---- the context (read by every subsystem) ------------------------------------------------
  CString m_userDataDir;
  std::atomic<int> m_exiting{0};
  CWnd* m_mainFrame = nullptr;
  CLocalDB m_localDB;
  std::atomic<int> m_localItemCounter{0};
  CString m_nick, m_userId, m_shopType;
  // Credentials: the authorisation pair (OAuth client id), the service pair (the maker's
  // KEP service), the request pair that signs marketplace requests.
  CString m_authAppKey, m_authAppSecret;
  CString m_requestAppKey, m_requestAppSecret;
  CString m_serviceAppKey, m_serviceAppSecret;
  int m_customCredential = 0;
  CUserLoginRecord m_login;
  // Settings of [system], [plug], [log], [water].
  int m_dbrowlimitnum = kDefaultRowLimit;
  int m_viewuploaderroriteminirregularlist = 0;
  int m_notychservice = 0;
  int m_wirelessdesccheck = 1;
  int m_updatedelist = 0;
  CSellerUserInfo m_seller;
  CFont m_normalFont, m_boldFont;
  int m_tooltipSwitch = 1;
  int m_liebian = 0, m_buildimg = 0, m_uploaditemandpic = 1, m_logLevel = 300, m_taobaocollect = 0;
  HANDLE m_hSingleInstance = nullptr;
  HANDLE m_hSingleInstanceFile = INVALID_HANDLE_VALUE;  // holds the account folder's lock
  int m_compressjpgquality = 50;
  CString m_plugUrl;
  int m_plugUrlFlag = 0;
  int m_importcsvreplaceitem = 0, m_testver = 0;
  int m_specialimgoperate = 0;
  int m_pictureSpaceFull = 0;
  int m_uploaditemlimited = 0, m_additemanddownload = 0, m_movepicture = 1;
  int m_use_edit_fast_update = 1, m_synch_remove_item = 1;
  CWaterMarkSettings m_water;
  // Addresses of the installation: build defaults that "tbsystem.ini" [gateway] overrides.
  CString m_helpAddress, m_homeAddress, m_marketAddress;  // help and home read by the main window too
  CString m_authorizeAddress, m_redirectAddress, m_containerAddress, m_verifyHost;
  // The marketplace's item pages ("/item.htm?id=") and the seller's edit page
  // ("/sell/publish.htm?itemId=").
  CString m_itemPageBase = "https://item.taobao.com";
  CString m_editPageBase = "https://upload.taobao.com";
  // [gateway] image_redirect: the outside service that lifts the picture space's referrer
  // limit in the description editor (command 33025); empty: the editor rewrites nothing.
  CString m_imageRedirectBase;
  std::atomic<HWND> m_hShopFrame{nullptr};
  std::atomic<HWND> m_hGoodsFrame{nullptr};

 private:
  mutable std::mutex m_pictureCategoryLock;
  CString m_pictureCategoryId = "0";
  CLocalDB* m_db = nullptr;
  CPropsAndPropValuesManage* m_categoryMap = nullptr;
  mutable ::CShopInfo m_shopInfo;
  std::optional<CTBHttpSettings> m_serviceSettings;
  std::unique_ptr<CTBService> m_ownedService;
  // Where a refused session leads: the login dialog handles it, start-up ends, or the main
  // frame exits without its question.
  std::atomic<int> m_startPhase{0};
  std::atomic<int> m_sessionRefused{0};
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
  CSentMarksSettling* SentMarksSettling() const { return m_settling.get(); }
  void SetExiting(bool exiting = true) { m_exiting = exiting ? 1 : 0; }
  std::atomic<int> m_nOnlineLogin{0};
  std::atomic<int> m_nSessionState{0};
  std::atomic<int> m_nLastRequestTime{0};
  // The interface fonts: 12-pixel regular and 14-pixel bold (made on first use).
  HFONT GetUiFont(bool bold);
  // The program's identity: the version text of the program file's version block ("," made
  // "."), the MD5 of the program file, both computed once; the build id (16 digits).
  CString GetVersionText();
  CString GetProgramFileMd5();
  CString m_buildId = "2025091311301235";  // the build's own id, set by the constructor
  // Credentials from the key file (the ribbon names the key), and the request app key.
  bool m_bKeyFileCredentials = false;
  CString m_appKey;
  // The support contacts of the customer-contact line and the program's web pages (settings
  // of the deployment).
  CString m_supportQQGroup, m_supportEmail;
  // The marketplace's web site the seller pages open on.
  CString m_marketplaceHost = "https://www.taobao.com";
  // The service's status texts go to the main frame's panes; its session state is ours.
  void SetStatusPaneText(int paneId, const char* text) override;
  void SetSessionState(int state) override { m_nSessionState = state; }
  // Command 57664: the about box, modal, without parent.
  void OnAppAbout();
  DECLARE_MESSAGE_MAP()

 public:
  // The build id the version notice is compared with.
  CString BuildId() const override { return m_buildId; }
  // The main window's exit road without its question (any thread); the flag alone while
  // there is no main window.
  void ExitProgram() override;

 private:
  CTBService* m_service = nullptr;
  // The settling of the marks a killed run left, started once the main window is up.
  std::unique_ptr<CSentMarksSettling> m_settling;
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
  int RemoveCommendTemplates(int itemState, const CArray<CGoodsNumIID>& items) override;
  // The desktop and menu entries of the program and its web pages.
  HRESULT CreateShortcuts();
  HRESULT RemoveShortcuts();
  // The database table browser, a window of its own.
  void ShowTableViewer();

 public:
  // ---- the item detail window ----
  // A standalone item detail window: 800 x 600 over the parent, the operate bar when the flag
  // is 1, the postage templates filled and the record shown (NULL: an empty new item; the
  // caller keeps the record). NULL when the window cannot be made.
  CGoodsDetailFrame* OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent, int showBar);
  // The item-list frame's docked one.
  IGoodsDetailPaneWnd* CreateGoodsDetailWindow() override;
  // ---- the item picker (IItemListsHost; AppItemPicker.cpp) ------------------------------------
  // CSelectGoodsReportDlg over the query, captioned, modal over the owner: its result, the
  // chosen items in `chosen` when it is 1.
  int SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) override;
  // ---- recommendation templates (IItemListsHost; CommendTemplates.cpp) --------------------------
  void OpenCommendModeEditor(int advanced, const CArray<CGoodsNumIID>& keys) override;
  void OpenCommendModeManager(CWnd* parent) override;
  // CUpdateGoodsDescDlg over the items, modal and without an owner, when any was given.
  int UpdateCommendModesInDescriptions(const CArray<CGoodsNumIID>& keys) override;

 public:
  // ---- item-list commands: what the item lists hand to other subsystems (ListCommandHost.cpp)
  int SpecialImageOperate() const override { return m_specialimgoperate; }
  int IsOnline() const override { return m_nOnlineLogin != 0 ? 1 : 0; }
  int RunListCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, const char* text,
                     CWnd* owner) override;
  CNotifyContext* AddDownloadTask(const char* name, DWORD type) override;
  int DownloadSelectedItems(const CArray<CGoodsNumIID>& keys, int view, int force, CNotifyContext* context) override;
  int DelistAllOnsale(CNotifyContext* context) override;
  int ListAllInventory(CNotifyContext* context) override;
  DWORD GetItemDiagnoseList(const char* ids, HANDLE cancel, tag_XMLElement** reply) override;
  CString LookupCategoryName(DWORD cid) override;
  CString LookupSellerCatName(const char* cid) override;
  CCatsTreeCtrl* GetCategoryTree() override;
  POINT FitPopupToScreen(const RECT& anchor, int width, int height) override;
  INT_PTR RunItemSourceDlg(CWnd* parent, CItemSourceInfo& source) override;
  INT_PTR PickSellerCats(CWnd* parent, const RECT& anchor, CString& cids) override;
  INT_PTR RunAntiTheftDialog(CWnd* parent, CAntiTheftChoice& choice) override;
  // The log-view task of the item list (the keys are not its rows).
  int StartBatchOutputTask(int view, const CArray<CGoodsNumIID>& keys, const char* title, DWORD kind) override;
};

// Why a folder cannot take the program's files (the disk is full, it cannot be written), for
// a box; empty when a file can be written there.
CString ProgramFolderProblem(const CString& folder);

// The program's one application object.
extern CMerchoraApp* g_pMerchoraApp;
CMerchoraApp& TheApp();

// The page-size integers of [system] (program-wide, not members of the application).
extern int g_taobaoItemsGetPageSize;
extern int g_taobaoShortItemsGetPageSize;
