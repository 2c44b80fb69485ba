#pragma once
// The application's answers to the picture jobs and tools (IPicturesHost): the service, the
// upload picture category, the pumping wait, the main frame, and for the tool that makes items
// from pictures the database, the local item counter, picture paths, the shop and the item page. Registering it also gives the
// item-schema library the jobs' text-to-picture upload and PC-to-mobile description conversion.

#include "pictures/PicturesHost.h"

class CMerchoraApp;

class CAppPicturesHost : public IPicturesHost {
 public:
  explicit CAppPicturesHost(CMerchoraApp& app) : m_app(app) {}
  CTBService* Service() override;
  CString PictureCategoryId() const override;
  int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) override;
  CWnd* MainWindow() override;
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) override;
  void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent) override;
  int OpenWebPage(const char* address) override;
  CFont* NormalFont() override;
  CLocalDB* LocalDB() override;
  int NewLocalItemId() override;
  CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const override;
  CString ShopId() const override;
  CString SellerType() const override;
  CString ItemPagePrefix() const override;

 private:
  CMerchoraApp& m_app;
};

// Registers the application's host with the picture jobs and the jobs' seams with the schema
// library (NULL: none of them).
void RegisterAppPicturesHost(CMerchoraApp* app);
