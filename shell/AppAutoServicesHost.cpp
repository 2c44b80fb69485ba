/*
 * Connects the automated services to the application: most calls are passed straight on to the
 * application object or its marketplace service. The host keeps a reference to the application, so
 * it has to be unregistered with NULL before that object goes away. RunListTimeCommand is separate
 * and opens the list-time dialogs directly.
 */
#include "shell/AppAutoServicesHost.h"

#include <memory>

#include "autoservices/IntelligentGoodsListTimeDlg.h"
#include "autoservices/UpdateGoodsListTimeDlg.h"
#include "service/TBService.h"
#include "shell/MerchoraApp.h"

CLocalDB* CAppAutoServicesHost::LocalDB() const { return m_app.LocalDB(); }

void CAppAutoServicesHost::SetPaneText(int paneId, const char* text) { m_app.SetStatusPaneText(paneId, text); }

CFont* CAppAutoServicesHost::UiFont() const {
  // Until the font has a handle, callers get NULL rather than an empty font object.
  return m_app.m_normalFont.m_hObject ? &m_app.m_normalFont : nullptr;
}

HWND CAppAutoServicesHost::GoodsFrameWnd() const { return m_app.GetGoodsFrameWnd(); }

int CAppAutoServicesHost::StartTimedListingTask(const CArray<CGoodsNumIID>& items) {
  CTBService* service = m_app.GetService();
  return service ? service->StartTimedListingTask(items) : 0;
}

CTBService* CAppAutoServicesHost::Service() const { return m_app.GetService(); }

int CAppAutoServicesHost::SelectGoods(CWnd* owner, const char* sql, const char* caption,
                                      CArray<CGoodsNumIID>& chosen) {
  return m_app.SelectGoods(owner, sql, caption, chosen);
}

void RegisterAppAutoServicesHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppAutoServicesHost> host;
  // The old host is withdrawn before reset deletes it, so the services never hold a pointer to a
  // deleted host.
  SetAutoServicesHost(nullptr);
  host.reset(app ? new CAppAutoServicesHost(*app) : nullptr);
  SetAutoServicesHost(host.get());
}

int RunListTimeCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, CWnd* owner) {
  if (command == 32017) {
    CUpdateGoodsListTimeDlg dialog(owner);
    dialog.SetGoods(keys, view);
    return int(dialog.DoModal());
  }
  if (command == 32033) {
    CIntelligentGoodsListTimeDlg dialog(owner);
    // This dialog gets the fixed view 8192; the view argument is ignored for this command.
    dialog.SetGoods(keys, 8192);
    return int(dialog.DoModal());
  }
  return 0;
}
