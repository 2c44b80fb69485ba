#include "shell/AppPublishingHost.h"

#include <memory>

#include "itemlists/GoodsFrame.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/DescImageManager.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"

CString CAppPublishingHost::SellerNick() const { return m_app.m_nick; }

void CAppPublishingHost::SetPictureCategoryId(const char* id) { m_app.SetPictureCategoryId(id); }

CLocalDB* CAppPublishingHost::LocalDB() const { return m_app.LocalDB(); }

CTBService* CAppPublishingHost::Service() const { return m_app.GetService(); }

HWND CAppPublishingHost::GoodsFrameWnd() const {
  auto* main = dynamic_cast<CMainFrame*>(m_app.GetMainFrame());
  CShopManageFrame* shop = main ? main->GetShopFrame() : nullptr;
  CGoodsFrame* goods = shop ? shop->GetGoodsFrame() : nullptr;
  return goods ? goods->m_hWnd : nullptr;
}

void CAppPublishingHost::OpenGoodsDetailFrame(const char* title, CGoodsInfo* item, HWND owner, int mode) {
  m_app.OpenGoodsDetailFrame(title, item, CWnd::FromHandle(owner), mode);
}

BOOL CAppPublishingHost::SelectPictureCategory(CPictureCategoryChoice& choice) {
  CPictureCategorySelectDlg dlg;
  if (dlg.DoModal() != IDOK || dlg.m_strCategoryId.IsEmpty()) return FALSE;
  choice.id = dlg.m_strCategoryId;
  choice.name = dlg.m_strCategoryName;
  return TRUE;
}

int CAppPublishingHost::RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out) {
  return g_descImageManager.RunMovePcDesc(CWnd::FromHandle(owner), categoryId, desc, out);
}

int CAppPublishingHost::RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
  return g_descImageManager.RunMovePcDescFitted(CWnd::FromHandle(owner), categoryId, desc, out);
}

int CAppPublishingHost::RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) {
  return g_descImageManager.RunMoveWapDescFitted(CWnd::FromHandle(owner), categoryId, desc, out);
}

CString CAppPublishingHost::MoverErrorText() const { return g_descImageManager.GetLastErrorText(); }

void RegisterAppPublishingHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppPublishingHost> host;
  SetPublishingHost(nullptr);
  host.reset(app ? new CAppPublishingHost(*app) : nullptr);
  SetPublishingHost(host.get());
}
