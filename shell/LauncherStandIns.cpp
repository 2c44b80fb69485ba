// Stand-ins of the shell commands' launchers and the version check, until they land: each
// does nothing.
#include "service/TBService.h"
#include "shell/Launchers.h"
#include "shell/MerchoraApp.h"

void DownloadShopGoods() {}
void DownloadItemList() {}
void DeleteOnlineGoods() {}
void ExportAllGoodsToCsv(int) {}
void CMerchoraApp::ImportTaobaoCsv(int) {}
HRESULT CMerchoraApp::CreateShortcuts() { return 0; }
HRESULT CMerchoraApp::RemoveShortcuts() { return 0; }
int32_t CTBService::CheckSoftVersion(int, CNotifyContext*) { return 0; }
