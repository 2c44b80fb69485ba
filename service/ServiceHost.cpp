/*
 * Keeps the one registered application host and hands it to the service, with a built-in empty
 * host when none is set. It also holds the interface defaults that need the store, the notify
 * context or the event reporter.
 */
#include "service/ServiceHost.h"

#include "foundation/NotifyContext.h"
#include "service/ServiceMessages.h"
#include "store/StoreHost.h"
#include "transport/RiskEventReporter.h"

#include <atomic>

namespace {

// Stands in while the application has not registered itself (tests of single builders,
// start-up before the login).
class CEmptyServiceHost : public IServiceHost {
 public:
  CString SellerNick() const override { return CString(); }
  CString SellerUserId() const override { return CString(); }
  CString ShopType() const override { return CString(); }
  CString UserDataDir() const override { return CString(); }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return CString(); }
  CString AuthorizePageAddress() const override { return CString(); }
  CString ContainerAddress() const override { return CString(); }
};

// Not owned: nothing here deletes the host, so it must outlive its use. Atomic because several
// threads may ask for it.
std::atomic<IServiceHost*> g_host{nullptr};

}  // namespace

CLocalDB* IServiceHost::LocalDB() const { return GetStoreLocalDB(); }

void IServiceHost::ImportCsvPackage(const char*, int, CNotifyContext* notify, HANDLE) {
  NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
}

int IServiceHost::ReportOrderQuery(const char* nick, const char* tradeIds) {
  return RiskEventReporter().ReportOrderQuery(nick, tradeIds);
}

void SetServiceHost(IServiceHost* host) { g_host = host; }

IServiceHost& GetServiceHost() {
  static CEmptyServiceHost empty;
  // Loaded once, so the test and the dereference see the same pointer even if registration changes
  // in between.
  IServiceHost* host = g_host.load();
  return host ? *host : empty;
}
