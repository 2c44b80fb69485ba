#pragma once
// What the item lists need of the application above them, reached through an interface that
// the application implements and registers at start-up (tests register fakes): settings, the
// local item counter, the picture files of items, the seller's shop, the marketplace's item
// pages, the desktop's opener and clipboard, the shop frame, the local item groups and the windows of other pieces;
// for the item-list commands and download dialogs also the task launchers, tools and exports
// they hand items to, the task pane's rows, the service's reads and name maps and the pickers
// and dialogs of other subsystems.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiMessages.h"

class CCatsTreeCtrl;
class CComboBox;
class CNotifyContext;
class CTreeCtrl;
class CWnd;
class IGoodsDetailPaneWnd;
struct CItemSourceInfo;
struct tag_XMLElement;

// What the anti-theft picture dialog (CBuildItemGifParamDlg) gives on OK.
struct CAntiTheftChoice {
  int mirror = 0;          // mirror the main picture
  int gif = 0;             // build a moving picture
  int gifPictureType = 0;  // which picture goes second into it
  int buildType = 0;       // which pictures are processed
  CString waterFile;       // the watermark picture
  CString multiFile;       // the second picture
};

class IItemListsHost {
 public:
  virtual ~IItemListsHost() = default;
  // [system] dbrowlimitnum: the most rows one report query reads.
  virtual int RowLimit() const { return 90000; }
  // [system] viewuploaderroriteminirregularlist: the violations tab lists failed uploads.
  virtual int ListUploadErrorsAsViolations() const { return 0; }
  // CMerchoraApp::NewLocalItemId: the number of a new local item.
  virtual int NewLocalItemId() = 0;
  // CMerchoraApp::MakePicturePathByNumIid: the main picture of an item of the state.
  virtual CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const = 0;
  // CMerchoraApp::CopyItemPictures and CopyItemPropPictures: rows and files to the target.
  virtual void CopyItemPictures(const char* sourceNumIid, int sourceState, const char* targetNumIid,
                                int targetState) = 0;
  virtual void CopyItemPropPictures(const char* sourceNumIid, int sourceState, const char* targetNumIid,
                                    int targetState) = 0;
  virtual CString ListsShopId() const = 0;
  // The seller type as the marketplace reports it ("C..." ordinary shop, "B..." Tmall).
  virtual CString ListsSellerType() const = 0;
  // The base addresses (scheme and host) of the item pages and of the seller's edit page.
  virtual CString ItemPageBase() const = 0;
  virtual CString EditPageBase() const = 0;
  // Opens an http or https address with the desktop's browser; anything else is refused.
  virtual int OpenWebPage(const char* address) = 0;
  // Puts the text on the clipboard as CF_TEXT; nothing for an empty text.
  virtual BOOL PutTextOnClipboard(HWND owner, const char* text) = 0;
  // The description-picture mover for one item, a window of its own over the parent.
  virtual void OpenDescPictureMover(CGoodsNumIID numIid, int view, CWnd* parent) = 0;
  // The shop frame, told which navigation group the selected report tab belongs to (0x1212).
  virtual HWND ShopFrameWnd() const = 0;
  // CMerchoraApp::LoadLocalGroupTree: the local item groups below parent (TVI_ROOT: the
  // whole tree, without the "未分组的宝贝" entry), the group's cid as item data. Nothing
  // without a database.
  virtual void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) {
    (void)tree;
    (void)parent;
  }
  // ---- the item detail pane ----
  // A new item detail window object (its window not yet made) for the frame's detail pane;
  // NULL without an item editor.
  virtual IGoodsDetailPaneWnd* CreateGoodsDetailWindow() { return nullptr; }
  // CMerchoraApp::FillPostageCombo: the postage templates into the list (an empty table
  // leaves it as it was).
  virtual void FillPostageCombo(CComboBox* combo) { (void)combo; }

  // ---- recommendation templates ----------------------------------------------------------------
  // Runs the simple (advanced 0) or the advanced recommendation-template editor, modal, on a
  // new template listing the items in order.
  virtual void OpenCommendModeEditor(int advanced, const CArray<CGoodsNumIID>& keys) {
    (void)advanced;
    (void)keys;
  }
  // Opens a recommendation-template manager window owned by the parent.
  virtual void OpenCommendModeManager(CWnd* parent) { (void)parent; }
  // CUpdateGoodsDescDlg: loads the items and, when it loaded any, runs the dialog modal; the
  // number loaded.
  virtual int UpdateCommendModesInDescriptions(const CArray<CGoodsNumIID>& keys) {
    (void)keys;
    return 0;
  }
  // CMerchoraApp::RemoveCommendTemplates: removes the recommendation blocks from the items'
  // descriptions; 0 for no items (and without an application), else 1.
  virtual int RemoveCommendTemplates(int itemState, const CArray<CGoodsNumIID>& items) {
    (void)itemState;
    (void)items;
    return 0;
  }
  // CSelectGoodsReportDlg over the query, with the caption, owned by the owner: 1 when the
  // seller confirmed, the chosen items in `chosen` (in the picker's order).
  virtual int SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) {
    (void)owner;
    (void)sql;
    (void)caption;
    (void)chosen;
    return 0;
  }

  // ---- item-list commands (toolbar, operation and export menus, download dialogs) ----------
  // Every member answers as an application without that piece would: nothing runs.
  // [system] specialimgoperate and the online flag, read when the item-list frame is made.
  virtual int SpecialImageOperate() const { return 0; }
  virtual int IsOnline() const { return 0; }
  // What a command of the item-list frame hands to another subsystem (an upload task, a batch
  // tool or editor, a picture tool, an export), named by its command id, with the checked keys
  // and the view they came from; text carries the task parameters of the anti-theft pictures
  // (32058). The launcher's result; 0 when nothing ran.
  virtual int RunListCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, const char* text,
                             CWnd* owner) {
    (void)command, (void)view, (void)keys, (void)text, (void)owner;
    return 0;
  }
  // CTBService::StartBatchOutputTask: an output task of the kind over the keys.
  virtual int StartBatchOutputTask(int view, const CArray<CGoodsNumIID>& keys, const char* title, DWORD kind) {
    (void)view, (void)keys, (void)title, (void)kind;
    return 0;
  }
  // CDownloadTaskFrame::AddTask: the task pane's row, or NULL when a running task shares a
  // type bit (or there is no task pane).
  virtual CNotifyContext* AddDownloadTask(const char* name, DWORD type) {
    (void)name, (void)type;
    return nullptr;
  }
  // CTBService::DownloadSelectedItems, DelistAllOnsale and ListAllInventory (page 1, no
  // filter, first-page flag 1) on the row's context, which they own from then on.
  virtual int DownloadSelectedItems(const CArray<CGoodsNumIID>& keys, int view, int force, CNotifyContext* context) {
    (void)keys, (void)view, (void)force, (void)context;
    return 0;
  }
  virtual int DelistAllOnsale(CNotifyContext* context) { (void)context; return 0; }
  virtual int ListAllInventory(CNotifyContext* context) { (void)context; return 0; }
  // CTBService::GetItemDiagnoseListSync: the quality scores of the comma-listed items; on 0
  // the caller owns *reply.
  virtual DWORD GetItemDiagnoseList(const char* ids, HANDLE cancel, tag_XMLElement** reply) {
    (void)ids, (void)cancel, (void)reply;
    return 0x80000000;
  }
  // CPropsAndPropValuesManage::LookupNodeName and CSellerCatManage::LookupId: the name of a
  // marketplace category or of a shop category, empty when unknown.
  virtual CString LookupCategoryName(DWORD cid) { (void)cid; return CString(); }
  virtual CString LookupSellerCatName(const char* cid) { (void)cid; return CString(); }
  // The main frame's one category tree (the category picker borrows it); NULL when none.
  virtual CCatsTreeCtrl* GetCategoryTree() { return nullptr; }
  // Where a width x height popup beside the anchor (screen rectangle) stays on the screen.
  virtual POINT FitPopupToScreen(const RECT& anchor, int width, int height) {
    (void)width, (void)height;
    return POINT{anchor.left, anchor.bottom};
  }
  // The shop-category picker (CSellerCatDlg) at the anchor with the comma list preselected;
  // IDOK with the chosen ids in cids, anything else leaves them.
  virtual INT_PTR PickSellerCats(CWnd* parent, const RECT& anchor, CString& cids) {
    (void)parent, (void)anchor, (void)cids;
    return IDCANCEL;
  }
  // The anti-theft picture dialog (CBuildItemGifParamDlg), modal: IDOK with the choice.
  virtual INT_PTR RunAntiTheftDialog(CWnd* parent, CAntiTheftChoice& choice) {
    (void)parent, (void)choice;
    return IDCANCEL;
  }
  // The upstream-source dialog (CItemSourceDlg), modal: IDOK with its record.
  virtual INT_PTR RunItemSourceDlg(CWnd* parent, CItemSourceInfo& source) {
    (void)parent, (void)source;
    return IDCANCEL;
  }
};

// Registration, once by the application before the item-list frame is created.
void SetItemListsHost(IItemListsHost* host);
IItemListsHost* GetItemListsHost();
