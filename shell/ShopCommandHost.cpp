#include "shell/ShopCommandHost.h"

#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "itemlists/GoodsReportCtrl.h"

CWnd* CShopCommandHost::MainWindow() { return m_app ? m_app->GetMainFrame() : nullptr; }
CTBService* CShopCommandHost::Service() { return m_app ? m_app->GetService() : nullptr; }
CDownloadTaskFrame* CShopCommandHost::TaskPane() { return m_frame ? m_frame->GetTaskFrame() : nullptr; }
CLocalDB* CShopCommandHost::LocalDB() { return m_app ? m_app->LocalDB() : nullptr; }
int CShopCommandHost::IsOnlineLogin() { return m_app && m_app->m_nOnlineLogin != 0; }
CString CShopCommandHost::SellerNick() { return m_app ? m_app->SellerNick() : CString(); }

CString CShopCommandHost::HelpAddress() {
  return m_app && !m_app->m_helpAddress.IsEmpty() ? m_app->m_helpAddress : IShellCommandHost::HelpAddress();
}

CString CShopCommandHost::HomeAddress() {
  return m_app && !m_app->m_homeAddress.IsEmpty() ? m_app->m_homeAddress : IShellCommandHost::HomeAddress();
}

void CShopCommandHost::ShowGoodsView(int viewId, const char* title) {
  if (m_frame) m_frame->ShowGoodsView(UINT(viewId), title);
}

void CShopCommandHost::SetGoodsQuery(int itemState, const char* sql) {
  if (CGoodsReportCtrl* report = m_frame ? m_frame->GetGoodsReport(itemState) : nullptr) report->SetQuery(sql);
}

void CShopCommandHost::ReloadGoodsView(int itemState) {
  if (CGoodsReportCtrl* report = m_frame ? m_frame->GetGoodsReport(itemState) : nullptr) report->Reload(0);
}

void CShopCommandHost::ShowTaskPane() {
  if (m_frame) m_frame->ShowTaskPane();
}
