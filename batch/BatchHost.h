#pragma once
// What batch editing needs of the application above it, reached through an interface that the
// application implements and registers at start-up (tests register fakes): the main window
// that owns the batch editor, the interface font, the item detail window, the message pump of
// the save loop, the picture-address prefixing of the description operations, the tree of
// the shop's own categories and the description-picture mover. Until one is
// registered, or where the application does not answer, every question gets the empty answer.
// What the item lists' host answers (picture paths and copies, name lookups, the postage list,
// the shop-category and item pickers, popup placement) is asked there, and the goods frame that
// reloads its lists is the store host's GetGoodsFrameWnd.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;
class CGoodsInfo;
class CTreeCtrl;
class CWnd;

class IBatchHost {
 public:
  virtual ~IBatchHost() = default;
  // The application's main window: the owner of every batch editor. NULL without one.
  virtual CWnd* GetMainWnd() const { return nullptr; }
  // The application's normal user-interface font; NULL: the system's.
  virtual CFont* GetNormalFont() const { return nullptr; }
  // CMerchoraApp::OpenGoodsDetailFrame: the item detail window, 800 x 600 and centred, owned
  // by `owner`, showing the record (read at once; the caller keeps it); mode 0 without the
  // bar of storing commands, 1 with it. Nothing when the window cannot be made.
  virtual void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* owner, int mode) {
    (void)title, (void)item, (void)owner, (void)mode;
  }
  // Dispatches the thread's pending messages (of the window only, when one is given) until
  // none is left: 0. A WM_CLOSE or WM_QUIT among them is not dispatched and ends it at once:
  // 1 (a WM_QUIT is posted again, so the thread's message loop still ends).
  virtual int PumpWindowMessages(HWND window) {
    (void)window;
    return 0;
  }
  // Appends the description HTML to `out` with every src address on the marketplace's picture
  // servers prefixed; the number of addresses prefixed.
  virtual int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) {
    (void)prefix;
    out += html ? html : "";
    return 0;
  }
  // CMerchoraApp::LoadShopCatTree: the shop's categories (table shopcat) below the node,
  // nested as their parents say, each node's data its cid (TVI_ROOT clears the whole tree,
  // another node loses its children first).
  virtual void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) { (void)tree, (void)parent; }
  // CMerchoraApp::GetCheckedTreeIds: a comma and the data of every ticked leaf of the tree, in
  // tree order, then a final comma; empty when no leaf is ticked.
  virtual CString GetCheckedTreeIds(CTreeCtrl* tree) {
    (void)tree;
    return CString();
  }
  // The description-picture mover over the PC description (its modal progress dialog owned by
  // `owner` pumps messages meanwhile): 1 with the rewritten description in `out`; 0 at once
  // for an empty description; -1 on a failure; anything else: nothing to take over.
  virtual int RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out) {
    (void)owner, (void)categoryId, (void)desc, (void)out;
    return 0;
  }
  // ---- the batch tools ----
  // CTBService::StartMainImageTask over the items of the list's item_state: selector 4 sends
  // main pictures 2 to 5, 8 the SKU pictures. 0 when nothing started.
  virtual int StartMainImageTask(int itemState, const CArray<CGoodsNumIID>& keys, int selector) {
    (void)itemState, (void)keys, (void)selector;
    return 0;
  }
  // CMerchoraApp::MakePropPicturePath: the local file of a picture of the item (kind 0 a
  // main picture, 1 a property picture, named by value); empty when no path can be made.
  virtual CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* value) {
    (void)itemState, (void)numIid, (void)kind, (void)value;
    return CString();
  }
  // CTBService::StartUpdateFieldsTask: the upload task "上传部分宝贝信息" sending the mask's
  // fields of the items of the list's item_state. 0 when nothing started.
  virtual int StartUpdateFieldsTask(int itemState, const CArray<CGoodsNumIID>& keys, DWORD fieldMask) {
    (void)itemState, (void)keys, (void)fieldMask;
    return 0;
  }
  // CTBService::StartUploadDescTask: the upload of the items' descriptions (flag 0: the
  // recommendation-template task "上传宝贝推荐数据"). 0 when nothing started.
  virtual int StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& keys, int descFlag) {
    (void)listKind, (void)keys, (void)descFlag;
    return 0;
  }
  // The application's picture-space category for uploads (empty: none chosen).
  virtual CString PictureCategoryId() const { return CString(); }
  // The fitted description-picture jobs over the PC description (mode 3) and the mobile one
  // (mode 4), their progress owned by `owner`: 1 with the rewritten text in `out`; anything
  // else: nothing to take over. Callable from a worker thread.
  virtual int RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
    (void)owner, (void)categoryId, (void)desc, (void)out;
    return 0;
  }
  virtual int RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
    (void)owner, (void)categoryId, (void)desc, (void)out;
    return 0;
  }
};

// Registration, once by the application before the first batch editor opens (NULL: none).
void SetBatchHost(IBatchHost* host);
// The registered host, or one that gives the empty answers.
IBatchHost& GetBatchHost();
