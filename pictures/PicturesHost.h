#pragma once
// What the picture jobs need of the layers above them, reached through an interface the
// application implements and registers at start-up: the marketplace service object and the
// application's pumping wait. The seller's user id and data folder come from the service's
// own host (service/ServiceHost.h).

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;
class CLocalDB;
class CTBService;
class CTreeCtrl;
class CWnd;
class CGoodsInfo;

class IPicturesHost {
 public:
  virtual ~IPicturesHost() = default;
  // The program's marketplace service; NULL before login.
  virtual CTBService* Service() = 0;
  // The application's upload picture category (where text blocks of the mobile description
  // go as pictures).
  virtual CString PictureCategoryId() const = 0;
  // CMerchoraApp's WaitWithMessageLoop: 1 when the object is signalled or a WM_CLOSE or
  // WM_QUIT arrived, 0 on time-out.
  virtual int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) = 0;
  // The application's main window, which owns the picture tools opened without a parent
  // (they are modal to it); NULL when there is none.
  virtual CWnd* MainWindow() { return nullptr; }

  // ---- the picture-link manager ---------------------------------------------------------------
  // CMerchoraApp::LoadShopCatTree: the shop's categories below the node, each with its
  // category id as item data. Nothing without a database.
  virtual void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) { (void)tree, (void)parent; }
  // CMerchoraApp::OpenGoodsDetailFrame: the item detail window with the title over the parent.
  virtual void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent) {
    (void)title, (void)item, (void)parent;
  }
  // Opens an http or https address with the desktop's browser; 0 when nothing was opened.
  virtual int OpenWebPage(const char* address) { (void)address; return 0; }
  // The application's normal font, which the picture windows set on their controls; NULL
  // for the controls' own.
  virtual CFont* NormalFont() { return nullptr; }
  // What the tool that makes items from pictures needs of the application: the account's
  // database manager (by default the store's registered one), the next local item number
  // (CMerchoraApp::NewLocalItemId, 0 when none is given), an item's main picture file
  // (CMerchoraApp::MakePicturePathByNumIid, by default the service host's answer), the
  // seller's shop id and seller type ("C..." an ordinary shop, else Tmall) and the item page
  // address up to and including "id=" (the item's number follows).
  virtual CLocalDB* LocalDB();
  virtual int NewLocalItemId() { return 0; }
  virtual CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const;
  virtual CString ShopId() const { return CString(); }
  virtual CString SellerType() const { return CString(); }
  virtual CString ItemPagePrefix() const { return CString(); }
};

// Registration, done once by the application before the first job starts; NULL unregisters.
void SetPicturesHost(IPicturesHost* host);
IPicturesHost* GetPicturesHost();
// The registered host's main window, or NULL.
CWnd* GetPicturesMainWindow();
