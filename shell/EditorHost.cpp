#include "shell/EditorHost.h"

#include "service/TBService.h"
#include "shell/CdnImageUrls.h"
#include "shell/MerchoraApp.h"

namespace {

CTBService* ServiceOfApp() { return g_pMerchoraApp ? g_pMerchoraApp->GetService() : nullptr; }

}  // namespace

CCatsTreeCtrl* CEditorHost::GetCategoryTree() { return g_pMerchoraApp ? g_pMerchoraApp->GetCategoryTree() : nullptr; }

int CEditorHost::IsOnline() { return g_pMerchoraApp ? g_pMerchoraApp->IsOnline() : 0; }

CFont* CEditorHost::GetNormalFont() { return g_pMerchoraApp ? &g_pMerchoraApp->m_normalFont : nullptr; }

POINT CEditorHost::FitPopupToScreen(const RECT& anchor, int width, int height) {
  return g_pMerchoraApp ? g_pMerchoraApp->FitPopupToScreen(anchor, width, height)
                        : IItemEditorHost::FitPopupToScreen(anchor, width, height);
}

int CEditorHost::CheckCategory(const char* cid) {
  CTBService* service = ServiceOfApp();
  return service ? service->CheckCategory(cid) : 1;
}

int CEditorHost::CheckCategoryShort(const char* cid) {
  CTBService* service = ServiceOfApp();
  return service ? service->CheckCategoryShort(cid) : 1;
}

CString CEditorHost::LookupNodeName(DWORD cid) {
  return g_pMerchoraApp ? g_pMerchoraApp->LookupCategoryName(cid) : CString();
}

int CEditorHost::FetchCategorySchemaIfNeeded(const char* cid, const char* productId) {
  CTBService* service = ServiceOfApp();
  return service ? service->FetchCategorySchemaIfNeeded(cid, productId, nullptr, nullptr, nullptr, 1) : 0;
}

CString CEditorHost::MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) {
  return g_pMerchoraApp ? g_pMerchoraApp->MakePropPicturePath(itemState, numIid, kind, id) : CString();
}

int CEditorHost::PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) const {
  return ::PrefixCdnImageUrls(html, prefix, out);
}

CString CEditorHost::GetImageRedirectBase() const {
  return g_pMerchoraApp ? g_pMerchoraApp->m_imageRedirectBase : CString();
}

CLocalDB* CEditorHost::GetLocalDB() const { return g_pMerchoraApp ? g_pMerchoraApp->LocalDB() : nullptr; }

CTBService* CEditorHost::GetService() const { return ServiceOfApp(); }

int CEditorHost::StartNetDataUpdate(const char* numIid) {
  CTBService* service = ServiceOfApp();
  // Run here: the bar waits with the wait cursor for the update's outcome, 0 once it went.
  return service ? service->StartNetDataUpdate(numIid, nullptr, 1) : -1;
}

void CEditorHost::ShowHtmlPreview(CWnd* parent, const char* title, const char* html) {
  if (g_pMerchoraApp) g_pMerchoraApp->ShowHtmlPreview(parent, title, html);
}

CString CEditorHost::GetHelpAddress() const { return g_pMerchoraApp ? g_pMerchoraApp->m_helpAddress : CString(); }

int CEditorHost::GetTipSwitch() const { return g_pMerchoraApp ? g_pMerchoraApp->m_tooltipSwitch : 0; }

void RegisterEditorHost() {
  static CEditorHost host;
  SetItemEditorHost(&host);
}
