/*
 * Connects batch editing to the rest of the program, adding little logic of its own. Window, tree
 * and path requests go to the application object, upload tasks to its marketplace service, and
 * description pictures to the global g_descImageManager. The host keeps a reference to the
 * application, so RegisterAppBatchHost(nullptr) has to be called before that object goes away.
 */
#include "shell/AppBatchHost.h"

#include <memory>

#include "pictures/DescImageManager.h"
#include "service/TBService.h"
#include "shell/CdnImageUrls.h"
#include "shell/MerchoraApp.h"
#include "shell/WindowUtils.h"

CWnd* CAppBatchHost::GetMainWnd() const { return m_app.GetMainFrame(); }

// Gives the member's address without checking that the font was created, so the result is never
// NULL.
CFont* CAppBatchHost::GetNormalFont() const { return &m_app.m_normalFont; }

void CAppBatchHost::OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* owner, int mode) {
  m_app.OpenGoodsDetailFrame(title, item, owner, mode);
}

// The leading :: is needed: without it the name would find this method and call itself without
// end.
int CAppBatchHost::PumpWindowMessages(HWND window) { return ::PumpWindowMessages(window); }

int CAppBatchHost::PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) {
  // NULL text or prefix is passed on as an empty string, and :: again picks the free function over
  // this method.
  return ::PrefixCdnImageUrls(html ? html : "", prefix ? prefix : "", out);
}

void CAppBatchHost::LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) { m_app.LoadShopCatTree(tree, parent); }

CString CAppBatchHost::GetCheckedTreeIds(CTreeCtrl* tree) { return m_app.GetCheckedTreeIds(tree); }

int CAppBatchHost::RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out) {
  // The interface passes a bare window handle while the mover takes a CWnd, hence the FromHandle
  // conversion here and in the two fitted variants.
  return g_descImageManager.RunMovePcDesc(CWnd::FromHandle(owner), categoryId, desc, out);
}

int CAppBatchHost::StartMainImageTask(int itemState, const CArray<CGoodsNumIID>& keys, int selector) {
  CTBService* service = m_app.GetService();
  // Without a marketplace service no task is started and the result is 0; the other two task
  // starters follow the same rule.
  return service ? service->StartMainImageTask(itemState, keys, selector) : 0;
}

CString CAppBatchHost::MakePropPicturePath(int itemState, const char* numIid, int kind, const char* value) {
  return m_app.MakePropPicturePath(itemState, numIid, kind, value);
}

int CAppBatchHost::StartUpdateFieldsTask(int itemState, const CArray<CGoodsNumIID>& keys, DWORD fieldMask) {
  CTBService* service = m_app.GetService();
  return service ? service->StartUpdateFieldsTask(itemState, keys, fieldMask) : 0;
}

int CAppBatchHost::StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& keys, int descFlag) {
  CTBService* service = m_app.GetService();
  return service ? service->StartUploadDescTask(listKind, keys, descFlag) : 0;
}

CString CAppBatchHost::PictureCategoryId() const { return m_app.GetPictureCategoryId(); }

int CAppBatchHost::RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
  return g_descImageManager.RunMovePcDescFitted(CWnd::FromHandle(owner), categoryId, desc, out);
}

int CAppBatchHost::RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
  return g_descImageManager.RunMoveWapDescFitted(CWnd::FromHandle(owner), categoryId, desc, out);
}

void RegisterAppBatchHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppBatchHost> host;
  // Order matters: batch editing lets go of the old host before reset deletes it, and gets the new
  // one only once it exists. The static pointer owns the host, so callers have nothing to free,
  // and a NULL app leaves none registered.
  SetBatchHost(nullptr);
  host.reset(app ? new CAppBatchHost(*app) : nullptr);
  SetBatchHost(host.get());
}
