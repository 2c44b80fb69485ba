#include "pictures/PicturesHost.h"

#include <atomic>

namespace {
std::atomic<IPicturesHost*> g_host{nullptr};
}  // namespace

void SetPicturesHost(IPicturesHost* host) { g_host = host; }
IPicturesHost* GetPicturesHost() { return g_host; }
CWnd* GetPicturesMainWindow() {
  IPicturesHost* host = g_host;
  return host ? host->MainWindow() : nullptr;
}
