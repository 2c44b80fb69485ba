/*
 * Gives the picture jobs and tools their access to the application, mostly by forwarding calls to
 * the object passed at construction. Registration also hands the schema library its uploader and
 * converter, so one call connects or disconnects both sides.
 */
#include "shell/AppPicturesHost.h"

#include <memory>

#include "csvexchange/CsvExchangeHost.h"
#include "pictures/DescImageManager.h"
#include "schema/SchemaHost.h"
#include "shell/MerchoraApp.h"
#include "shell/WindowUtils.h"

CTBService* CAppPicturesHost::Service() { return m_app.GetService(); }

CString CAppPicturesHost::PictureCategoryId() const { return m_app.GetPictureCategoryId(); }

int CAppPicturesHost::WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) {
  // The leading :: selects the free function; without it the method would call itself.
  return ::WaitWithMessageLoop(object, timeoutMs);
}

CWnd* CAppPicturesHost::MainWindow() { return m_app.GetMainFrame(); }

void CAppPicturesHost::LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) { m_app.LoadShopCatTree(tree, parent); }

void CAppPicturesHost::OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent) {
  // The 0 is the showBar argument, which ends up in SetShowOperateBar.
  m_app.OpenGoodsDetailFrame(title, item, parent, 0);
}

int CAppPicturesHost::OpenWebPage(const char* address) { return m_app.OpenWebPage(address); }
CFont* CAppPicturesHost::NormalFont() { return &m_app.m_normalFont; }

CLocalDB* CAppPicturesHost::LocalDB() { return m_app.LocalDB(); }
int CAppPicturesHost::NewLocalItemId() { return m_app.NewLocalItemId(); }

CString CAppPicturesHost::MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const {
  return m_app.MakePicturePathByNumIid(itemState, numIid);
}

CString CAppPicturesHost::ShopId() const { return m_app.GetShopId(); }
CString CAppPicturesHost::SellerType() const { return m_app.ShopType(); }

// The CSV exchange's item page address, from the same setting.
CString CAppPicturesHost::ItemPagePrefix() const {
  ICsvExchangeHost* csv = GetCsvExchangeHost();
  // Without a CSV host the same address is built here, so picture tools do not depend on that
  // registration.
  return csv ? csv->ItemPagePrefix() : m_app.ItemPageBase() + "/item.htm?id=";
}

void RegisterAppPicturesHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppPicturesHost> host;
  // The schema library is given the addresses of these two objects, so they are static and outlive
  // this call.
  static TBGoodsDescImageManage::CDescTextImageUploader uploader;
  static TBGoodsDescImageManage::CDescWapDescConverter converter;
  // Withdrawn first, so that nobody can fetch the old host while reset deletes it.
  SetPicturesHost(nullptr);
  host.reset(app ? new CAppPicturesHost(*app) : nullptr);
  SetPicturesHost(host.get());
  TopSchema::CSchemaHost::SetTextImageUploader(app ? &uploader : nullptr);
  TopSchema::CSchemaHost::SetWapDescConverter(app ? &converter : nullptr);
}
