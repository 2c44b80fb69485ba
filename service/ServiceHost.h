#pragma once
// What the marketplace service needs of the application above it (the seller record, the
// shop, the main frame, the account folder and a few addresses of the installation), reached
// through an interface that the application implements and registers at start-up. Until one
// is registered every question gets an empty answer.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "service/SellerUserInfo.h"
#include "store/ItemPicturePath.h"

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

class CWnd;
class CLocalDB;
class CNotifyContext;
class CShopInfo;

class IServiceHost {
 public:
  virtual ~IServiceHost() = default;
  // The seller's nick and user id (the seller record filled at login).
  virtual CString SellerNick() const = 0;
  virtual CString SellerUserId() const = 0;
  // The seller record's type: "B..." is a Tmall shop, anything else an ordinary shop.
  virtual CString ShopType() const = 0;
  // The seller's data folder: the program folder followed by the nick
  // (CMerchoraApp::GetUserDataDir); callers append "/tmp_image" and the like.
  virtual CString UserDataDir() const = 0;
  // The main frame, owner of dialogs the service shows (may be NULL).
  virtual CWnd* MainFrame() const = 0;
  // The application's exit flag.
  virtual bool IsExiting() const = 0;
  // Addresses of the installation: the host of the marketplace's mobile verification
  // pages, the OAuth authorisation page and the container page of the code exchange.
  virtual CString VerificationPageHost() const = 0;
  virtual CString AuthorizePageAddress() const = 0;
  virtual CString ContainerAddress() const = 0;
  // Item picture files (CMerchoraApp::MakePicturePathByNumIid, MakePropPicturePath): the
  // main picture of an item, and the file of a picture row (kind 1 a property picture,
  // else a row of the item's picture list). Empty for a number or id that is not all
  // digits, or without an account folder.
  virtual CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const {
    return ItemMainPicturePath(UserDataDir(), itemState, numIid.ToString());
  }
  virtual CString MakePropPicturePath(int itemState, const char* numIid, int kind,
                                      const char* id) const {
    return ItemRowPicturePath(UserDataDir(), itemState, numIid, kind, id);
  }

  // ---- the account's records (an empty answer until the application overrides them) ----
  // The database manager of the account (CMerchoraApp's); by default the store's registered
  // one.
  virtual CLocalDB* LocalDB() const;
  // A copy of the application's seller record, filled at login.
  virtual CSellerUserInfo SellerRecord() const { return CSellerUserInfo(); }
  // The application's shop id and title, written by the shop download on a pool thread and
  // read by the user-interface thread; NULL while the application keeps none.
  virtual CShopInfo* ShopInfo() const { return nullptr; }
  // [system] uploaditemlimited of the settings file (0: the weekly upload check is off).
  virtual int UploadItemLimited() const { return 0; }
  // The application's session state (2 once the seller's identity was read).
  virtual void SetSessionState(int state) {}
  // The program's build id (16 digits), compared with the version notice's version.
  virtual CString BuildId() const { return "2025091311301235"; }
  // Ends the program through the main window's exit road without its question, so the
  // databases and the log close; exit code 0. Any thread.
  virtual void ExitProgram() {}
  // Puts a text into a status pane of the main frame (33067 and the following ones).
  virtual void SetStatusPaneText(int paneId, const char* text) {}

  // ---- item downloads (empty paths until the application answers) ----
  // CMerchoraApp::MakePicturePath: the picture of a position of an item.
  // "<number>_<position>.jpg" in the folder of the state; empty for a number that is not
  // all digits or without an account folder.
  virtual CString MakePicturePath(int itemState, const char* numIid, int position) const {
    CString folder = ItemPictureFolder(UserDataDir(), itemState);
    if (folder.IsEmpty() || !IsDigitText(numIid)) return CString();
    CString path;
    path.Format("%s%s_%d.jpg", folder.GetString(), numIid, position);
    return path;
  }
  // [system] taobao_items_get_pagesize, taobao_shortitems_get_pagesize and
  // synch_remove_item of the settings file.
  virtual int ItemsPageSize() const { return 200; }
  virtual int ShortItemsPageSize() const { return 100; }
  virtual int SynchRemoveItem() const { return 1; }
  // [system] use_edit_fast_update of the settings file (0: fast edits go as full submits).
  virtual int UseEditFastUpdate() const { return 1; }

  // ---- publishing and the sold-trade reads ----
  // The picture-space category that uploads go into (CMerchoraApp::GetPictureCategoryId).
  virtual CString PictureCategoryId() const { return "0"; }
  // Pads a picture file in place onto a white canvas (mode 1: square) unless it is square
  // or 3:4 already (CImageHelper::PadImageToRatio of the pictures subsystem); 1 when done.
  // Until the application answers nothing is padded.
  virtual int PadImageToRatio(const char* path, int mode) { return 0; }
  // 1 when the file is a picture that PadImageToRatio(path, mode) leaves as it is
  // (CImageHelper::KeepsRatio). Until the application answers every picture is taken for one
  // to pad.
  virtual int PictureKeepsRatio(const char* path, int mode) const { return 0; }
  // 1 when the file loads as a picture (GetImageDimensions of the pictures subsystem gives a
  // size). Until the application answers no file counts as a picture, so nothing is uploaded.
  virtual int PictureFileLoads(const char* path) const { return 0; }
  // The same two answers for a picture's bytes already read (CImageHelper::BytesKeepRatio,
  // GetImageDimensions of bytes): an upload judges the bytes it sends. 0 until the
  // application answers.
  virtual int PictureBytesKeepRatio(const char* data, size_t size, int mode) const { return 0; }
  virtual int PictureBytesLoad(const char* data, size_t size) const { return 0; }
  // CDescImageManager::ParseCdnImageUrl of the pictures subsystem: 1 with the owner id and
  // file name of a marketplace CDN picture address, else 0 (always 0 until the application
  // answers).
  virtual int ParseCdnImageUrl(const char* url, CString& ownerId, CString& fileName) const {
    return 0;
  }
  // A protected buyer field in plain text (DecryptBuyerData of the application: kind 0 a
  // receiver's name, 1 the buyer's nick, 2 a phone); a text not in the protected form comes
  // back unchanged, and so does every text while the application does not answer.
  virtual CString DecryptBuyerData(const char* text, int kind) const {
    return text ? text : "";
  }
  // The application's order-event reporter: reports the trade ids a sold-trade read saw.
  virtual int ReportOrderQuery(const char* nick, const char* tradeIds);

  // ---- jobs of the service worker (the CSV exchange and the category tree live above) ----
  // CMerchoraApp::FillCategoryTree on the main frame's category tree, from the root, for
  // parent category "0".
  virtual void FillCategoryTree() {}
  // The exports of the CSV exchange; each reports to the progress window itself.
  virtual void ExportMainPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path,
                                      HWND progress, HANDLE cancel) {}
  virtual void ExportPropPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path,
                                      HWND progress, HANDLE cancel) {}
  virtual void ExportCsvPackage(int itemState, CArray<CGoodsNumIID>* items, const char* path, HWND progress,
                                HANDLE cancel) {}
  virtual void ExportMainPictureFiles(int itemState, CArray<CGoodsNumIID>* items, const char* folder,
                                      HWND progress, HANDLE cancel) {}
  // The import of the marketplace CSV package; it releases the context's reference with
  // 12934 when it is done (the default does so at once).
  virtual void ImportCsvPackage(const char* path, int mode, CNotifyContext* notify, HANDLE cancel);

  // ---- the upstream source of items published from another item's schema ----
  // The marketplace's item pages ("/item.htm?id=" follows), [gateway] item_page of the settings.
  virtual CString ItemPageBase() const { return CString(); }
};

// Registration, done once by the application before the service is first used.
void SetServiceHost(IServiceHost* host);
// The registered host, or one that answers every question with an empty value.
IServiceHost& GetServiceHost();
