#include "shell/AppPicturesHost.h"

#include <memory>

#include "pictures/DescImageManager.h"
#include "schema/SchemaHost.h"
#include "shell/MerchoraApp.h"
#include "shell/WindowUtils.h"

CTBService* CAppPicturesHost::Service() { return m_app.GetService(); }

CString CAppPicturesHost::PictureCategoryId() const { return m_app.GetPictureCategoryId(); }

int CAppPicturesHost::WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) {
  return ::WaitWithMessageLoop(object, timeoutMs);
}

CWnd* CAppPicturesHost::MainWindow() { return m_app.GetMainFrame(); }

void CAppPicturesHost::LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) { m_app.LoadShopCatTree(tree, parent); }

void CAppPicturesHost::OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent) {
  m_app.OpenGoodsDetailFrame(title, item, parent, 0);
}

int CAppPicturesHost::OpenWebPage(const char* address) { return m_app.OpenWebPage(address); }
CFont* CAppPicturesHost::NormalFont() { return &m_app.m_normalFont; }

void RegisterAppPicturesHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppPicturesHost> host;
  static TBGoodsDescImageManage::CDescTextImageUploader uploader;
  static TBGoodsDescImageManage::CDescWapDescConverter converter;
  SetPicturesHost(nullptr);
  host.reset(app ? new CAppPicturesHost(*app) : nullptr);
  SetPicturesHost(host.get());
  TopSchema::CSchemaHost::SetTextImageUploader(app ? &uploader : nullptr);
  TopSchema::CSchemaHost::SetWapDescConverter(app ? &converter : nullptr);
}
