#pragma once
// What the item lists need of the application above them, reached through an interface that
// the application implements and registers at start-up (tests register fakes): settings, the
// local item counter, the picture files of items, the seller's shop, the marketplace's item
// pages, the desktop's opener and clipboard, the shop frame, the local item groups and the windows of other pieces.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CComboBox;
class CTreeCtrl;
class CWnd;
class IGoodsDetailPaneWnd;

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
};

// Registration, once by the application before the item-list frame is created.
void SetItemListsHost(IItemListsHost* host);
IItemListsHost* GetItemListsHost();
