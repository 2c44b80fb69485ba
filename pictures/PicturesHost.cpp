#include "pictures/PicturesHost.h"

#include <atomic>

#include "service/ServiceHost.h"
#include "store/StoreHost.h"

namespace {
std::atomic<IPicturesHost*> g_host{nullptr};
}  // namespace

void SetPicturesHost(IPicturesHost* host) { g_host = host; }
IPicturesHost* GetPicturesHost() { return g_host; }
CWnd* GetPicturesMainWindow() {
  IPicturesHost* host = g_host;
  return host ? host->MainWindow() : nullptr;
}

CLocalDB* IPicturesHost::LocalDB() { return GetStoreLocalDB(); }

CString IPicturesHost::MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const {
  return GetServiceHost().MakePicturePathByNumIid(itemState, numIid);
}
