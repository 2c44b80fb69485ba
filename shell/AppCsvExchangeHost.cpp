/*
 * Links the CSV exchange to the application in both directions. The host class answers the
 * exchange's questions by forwarding them to the application object, and the CMerchoraApp jobs at
 * the end each build a short-lived exchange over the database and the registered host.
 * RegisterAppCsvExchangeHost must therefore run before the jobs: without a host the exports do
 * nothing and the import goes to the base class. Showing the local goods is the one answer not
 * given on the caller's thread; it is posted to a hidden window and carried out in RelayProc.
 */
#include "shell/AppCsvExchangeHost.h"

#include <memory>

#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/ExportEndText.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/MessageBox.h"
#include "service/TBService.h"
#include "shell/LauncherDialogs.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"

namespace {

constexpr UINT kShowLocalGoods = WM_USER + 1;
const char kRelayClass[] = "MerchoraCsvExchangeRelay";

// The cast gives null both for a missing main frame and for a frame of another class, so callers
// have a single null to test.
CShopManageFrame* ShopFrameOf(CMerchoraApp& app) {
  auto* main = dynamic_cast<CMainFrame*>(app.GetMainFrame());
  return main ? main->GetShopFrame() : nullptr;
}

}  // namespace

CAppCsvExchangeHost::CAppCsvExchangeHost(CMerchoraApp& app) : m_app(app) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RelayProc;
  wc.lpszClassName = kRelayClass;
  RegisterClassA(&wc);  // a second registration fails harmlessly
  // A message-only window is never shown. Its messages are handled on the thread that creates it,
  // so that thread must run a message loop for the relay to work.
  m_relay = CreateWindowExA(0, kRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
  // The pointer is stored once creation has returned, so a message arriving during creation finds
  // no host; RelayProc tests for that.
  if (m_relay) SetWindowLongPtrA(m_relay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CAppCsvExchangeHost::~CAppCsvExchangeHost() {
  // A window can be destroyed only by the thread that created it, so the host has to be deleted on
  // the thread that registered it.
  if (m_relay) DestroyWindow(m_relay);
}

LRESULT CAppCsvExchangeHost::RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowLocalGoods) {
    auto* host = reinterpret_cast<CAppCsvExchangeHost*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // The shop frame is looked up when the message arrives, not when it was posted, so a frame
    // closed in between is simply skipped.
    if (CShopManageFrame* shop = host ? ShopFrameOf(host->m_app) : nullptr) shop->ShowLocalGoods();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

CLocalDB* CAppCsvExchangeHost::LocalDB() const { return m_app.LocalDB(); }
int CAppCsvExchangeHost::NewLocalItemId() { return m_app.NewLocalItemId(); }

CString CAppCsvExchangeHost::MakePicturePath(int itemState, const char* numIid) const {
  return m_app.MakePicturePath(itemState, numIid);
}

CString CAppCsvExchangeHost::MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) const {
  return m_app.MakePropPicturePath(itemState, numIid, kind, id);
}

CString CAppCsvExchangeHost::ShopId() const { return m_app.GetShopId(); }
CString CAppCsvExchangeHost::SellerType() const { return m_app.m_shopType; }
// CAppPicturesHost::ItemPagePrefix repeats this path for when no CSV host is registered; change
// the two together.
CString CAppCsvExchangeHost::ItemPagePrefix() const { return m_app.ItemPageBase() + "/item.htm?id="; }
bool CAppCsvExchangeHost::IsExiting() const { return m_app.IsExiting(); }
HWND CAppCsvExchangeHost::GoodsFrameWnd() const { return m_app.GetGoodsFrameWnd(); }

void CAppCsvExchangeHost::ShowLocalGoods() {
  // Posting returns at once, so the worker never waits for the user interface. Without a relay
  // window the request is dropped.
  if (m_relay) PostMessageA(m_relay, kShowLocalGoods, 0, 0);
}

bool CAppCsvExchangeHost::IsLoggedIn() const { return m_app.IsOnline() != 0; }

int CAppCsvExchangeHost::CheckCategory(const char* cid) {
  CTBService* service = m_app.GetService();
  // With no service the answer is 1, while FetchCategorySchemaIfNeeded below answers 0; keep the
  // two defaults apart.
  return service ? service->CheckCategory(cid) : 1;
}

int CAppCsvExchangeHost::FetchCategorySchemaIfNeeded(const char* cid, const char* productId) {
  CTBService* service = m_app.GetService();
  return service ? service->FetchCategorySchemaIfNeeded(cid, productId) : 0;
}

void RegisterAppCsvExchangeHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppCsvExchangeHost> host;
  // The old host is withdrawn before reset deletes it, so GetCsvExchangeHost cannot hand out a
  // dead pointer. A null app leaves none registered.
  SetCsvExchangeHost(nullptr);
  host.reset(app ? new CAppCsvExchangeHost(*app) : nullptr);
  SetCsvExchangeHost(host.get());
}

// ---- the service worker's CSV jobs (IServiceHost) -----------------------------------------

namespace {

// The exchange over the application's database manager; nothing before login.
std::unique_ptr<CCsvExchangeDB> Exchange(CMerchoraApp& app) {
  ICsvExchangeHost* host = GetCsvExchangeHost();
  CLocalDB* db = app.LocalDB();
  if (!host || !db) return nullptr;
  return std::make_unique<CCsvExchangeDB>(*db, *host);
}

const CArray<CGoodsNumIID>& ItemsOf(CArray<CGoodsNumIID>* items) {
  // Static because a reference to it is returned; a local array would be gone by the time the
  // caller used it.
  static const CArray<CGoodsNumIID> none;
  return items ? *items : none;
}

}  // namespace

void CMerchoraApp::ExportMainPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path,
                                          HWND progress, HANDLE cancel) {
  if (auto exchange = Exchange(*this)) exchange->ExportMainPictureLinks(itemState, ItemsOf(items), path, progress, cancel);
}

void CMerchoraApp::ExportPropPictureLinks(int itemState, CArray<CGoodsNumIID>* items, const char* path,
                                          HWND progress, HANDLE cancel) {
  if (auto exchange = Exchange(*this)) exchange->ExportPropPictureLinks(itemState, ItemsOf(items), path, progress, cancel);
}

// The seller's CSV export ends with a word, as the custom export does: where the file went and
// how many rows it holds. A file that could not be made was told by the exchange.
void CMerchoraApp::ExportCsvPackage(int itemState, CArray<CGoodsNumIID>* items, const char* path, HWND progress,
                                    HANDLE cancel) {
  auto exchange = Exchange(*this);
  int rows = 0;
  if (!exchange || !exchange->ExportCsvPackage(itemState, ItemsOf(items), path, progress, cancel, &rows)) return;
  // The zero timeout only polls the event. A null cancel handle counts as not stopped.
  const bool stopped = cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0;
  ::MessageBox(MainWindowHandle(), CsvExportEndText(stopped, rows, path), AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
}

void CMerchoraApp::ExportMainPictureFiles(int itemState, CArray<CGoodsNumIID>* items, const char* folder,
                                          HWND progress, HANDLE cancel) {
  if (auto exchange = Exchange(*this)) exchange->ExportMainPictureFiles(itemState, ItemsOf(items), folder, progress, cancel);
}

void CMerchoraApp::ImportCsvPackage(const char* path, int mode, CNotifyContext* notify, HANDLE cancel) {
  // Unlike the exports, an import without an exchange is still passed on. The qualified name picks
  // the base version; a plain call would re-enter this method without end.
  if (auto exchange = Exchange(*this))
    exchange->ImportCsvPackage(path, mode, notify, cancel);
  else
    IServiceHost::ImportCsvPackage(path, mode, notify, cancel);
}
