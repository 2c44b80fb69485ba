#include "shell/ShellCommandHost.h"

#include <atomic>

#include "shell/MerchoraApp.h"
#include "transport/TBHttp.h"

namespace {
IShellCommandHost g_emptyHost;
std::atomic<IShellCommandHost*> g_host{nullptr};
}  // namespace

void SetShellCommandHost(IShellCommandHost* host) { g_host = host; }

IShellCommandHost& GetShellCommandHost() {
  IShellCommandHost* host = g_host.load();
  return host ? *host : g_emptyHost;
}

CString IShellCommandHost::ProgramFile() { return ProgramFolder() + "merchora"; }

int IShellCommandHost::RowLimit() {
  CMerchoraApp* app = App();
  return app ? app->RowLimit() : CMerchoraApp::kDefaultRowLimit;
}
