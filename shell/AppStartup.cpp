// CMerchoraApp's start-up (InitInstance) and exit (ExitInstance), the login's effects on the
// application, and where a session the marketplace refuses leads.
#include "foundation/ProgramLog.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "platform/base/FileApi.h"
#include "platform/base/OwnerOnly.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/web/HtmlView.h"
#include "pictures/DescImageManager.h"
#include "schema/SchemaHost.h"
#include "service/TBService.h"
#include "shell/BuyerData.h"
#include "shell/CrashHandler.h"
#include "shell/EditorHost.h"
#include "shell/LoginDialogs.h"
#include "shell/MainFrame.h"
#include "shell/SentMarksSettling.h"
#include "store/windows/CatsTreeCtrl.h"
#include "shell/AppBatchHost.h"
#include "shell/AppAutoServicesHost.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/AppPicturesHost.h"
#include "shell/AppPublishingHost.h"
#include "shell/MerchoraApp.h"
#include "transport/SecurityClient.h"
#include "transport/TransportContext.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Where the program stands when the marketplace refuses the seller's session.
enum StartPhase { kPhaseBefore = 0, kPhaseLogin = 1, kPhaseStarting = 2, kPhaseRunning = 3 };

const char kSessionRefusedTitle[] = "错误提示";


int InfoBox(const char* text) { return ::MessageBox(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONINFORMATION); }

}  // namespace

CTBService& CMerchoraApp::Service() {
  if (!m_service) {
    m_ownedService =
        m_serviceSettings ? std::make_unique<CTBService>(*m_serviceSettings) : std::make_unique<CTBService>();
    m_service = m_ownedService.get();
  }
  return *m_service;
}

void CMerchoraApp::SetServiceSettings(const CTBHttpSettings& settings) { m_serviceSettings = settings; }

void CMerchoraApp::SetServerTimeOffset(int seconds) {
  CTransportContext::Get().serverTimeOffset = seconds;
  TopSchema::CSchemaHost::SetServerTimeOffset(seconds);
}

CSellerUserInfo CMerchoraApp::SellerRecord() const { return m_seller; }

CString CMerchoraApp::DecryptBuyerData(const char* text, int kind) const {
  CString out;
  return ::DecryptBuyerData(out, text, kind);
}

bool CMerchoraApp::IsUsableNick(const char* nick) {
  if (!nick || !*nick || !strcmp(nick, ".") || !strcmp(nick, "..")) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(nick); *p; ++p) {
    // A GBK pair's trail byte may be 0x5C; it is part of a character, not a separator. Only
    // GBK's trail bytes make a pair: a lead byte before anything else ("\x81/") is a byte
    // of its own, and the '/' after it a separator.
    bool trail = (p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFE);
    if (*p >= 0x81 && *p <= 0xFE && trail) {
      ++p;
      continue;
    }
    if (*p < 0x20 || *p == 0x7F || *p == '/' || *p == '\\') return false;
  }
  return true;
}

void CMerchoraApp::SetLoggedIn(const char* nick, const char* userId, const char* session,
                               const char* refreshToken) {
  // Kept whole, however long: a session cut to a fixed field would be refused later.
  CTransportContext::Get().SetSessionKey(session ? session : "");
  m_login.userName = nick ? nick : "";
  m_login.userId = userId ? userId : "";
  m_login.session = session ? session : "";
  m_login.refreshToken = refreshToken ? refreshToken : "";
  m_nick = nick ? nick : "";
  m_userId = userId ? userId : "";
  CTransportContext::Get().SetSellerUserId(m_userId);
}

DWORD CMerchoraApp::QuerySellerRecord(CString& errorText) {
  m_seller.nick = m_nick;
  m_seller.account = m_nick;
  DWORD result = Service().GetUserSeller(m_seller, errorText);
  if (result == 0) m_shopType = m_seller.type;
  return result;
}

CString CMerchoraApp::MakeAuthCodeAddress() const {
  return m_authorizeAddress + (m_authorizeAddress.Find('?') >= 0 ? "&" : "?") +
         "response_type=code&client_id=" + m_authAppKey + "&redirect_uri=" + m_redirectAddress +
         "&state=1&view=web";
}

// Runs on the thread that received the refusal. During the login the stored-login dialog
// handles it itself; during the rest of the start-up the user-interface thread shows the box
// and ends the start-up (a worker's box could outlive the start-up it belongs to); once the
// main frame runs, the box shows here and the frame closes without asking.
void CMerchoraApp::OnSessionRefused(const CString& errorText) {
  int phase = m_startPhase.load();
  if (phase == kPhaseLogin || phase == kPhaseBefore) return;
  m_sessionRefused = 1;
  if (phase != kPhaseRunning) return;
  ::MessageBox(nullptr, errorText, kSessionRefusedTitle, MB_OK | MB_ICONERROR);
  m_exiting = 1;
  if (m_mainFrame && m_mainFrame->GetSafeHwnd())
    ::PostMessage(m_mainFrame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_APP_EXIT_LOGIN, 0), 0);
}

int CMerchoraApp::CreateFonts() {
  LOGFONT lf{};
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
  lf.lfHeight = -12;
  lf.lfCharSet = 134;
  strncpy(lf.lfFaceName, "宋体", sizeof lf.lfFaceName - 1);
  m_normalFont.CreateFontIndirect(&lf);
  lf.lfHeight = -14;
  lf.lfWeight = 700;
  return m_boldFont.CreateFontIndirect(&lf);
}

BOOL CMerchoraApp::InitInstance() {
  INITCOMMONCONTROLSEX icc{8, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  AfxInitRichEdit2();
  CWinAppEx::InitInstance();
  CreateFonts();
  if (!AfxOleInit()) return FALSE;
  AfxEnableControlContainer();
  SetProcessDPIAware();
  InstallCrashHandler();
  BOOL started = StartUp();
  if (!started) m_startPhase = kPhaseBefore;
  return started;
}

// A damaged database was moved aside and a new one made: the seller hears where the old
// one went.
void CMerchoraApp::TellDatabaseMovedAside() {
  if (!m_databaseProblem.IsEmpty()) InfoBox(m_databaseProblem);
  m_databaseProblem.Empty();
}

// The program folder must be spelt exactly in GBK (every path of the program is), be
// writable, and hold nothing another user may read. FALSE after the box that says why not.
BOOL CMerchoraApp::CheckProgramFolder() {
  std::string utf8;
  if (!ModuleFileNameIsExact(&utf8)) {
    std::string folder = utf8.substr(0, utf8.rfind('/') + 1);
    fprintf(stderr, "merchora: the program folder %s has a name with characters outside GBK; "
                    "move the program to a folder whose name has none.\n", folder.c_str());
    CString text;
    text.Format("程序目录 %s 的名称中含有中文字符集(GBK)以外的字符（显示为?），软件无法在该目录下运行。请把软件放到名称中没有这些字符的目录下再启动。",
                Utf8ToAnsiString(folder.c_str()).GetString());
    InfoBox(text);
    return FALSE;
  }
  CString program = GetModuleDir();
  CString problem = ProgramFolderProblem(program);
  if (!problem.IsEmpty()) {
    InfoBox("程序目录不能写入，软件无法启动：" + problem);
    return FALSE;
  }
  CreateOwnerOnlyFromNowOn();
  for (const char* name : {"tblogin.db", "tblogin.db-journal", "tbsystem.ini", CREDENTIAL_FILE_NAME})
    RestrictToOwner(program + name, FALSE);
  for (const char* folder : {"log", "temp"}) RestrictToOwner(program + folder, TRUE);
  return TRUE;
}

BOOL CMerchoraApp::StartUp() {
  if (!CheckProgramFolder()) return FALSE;
  ReadSettings();
  CProgramLog::Open(nullptr, m_logLevel);
  CProgramLog::Crit("verson:%s\r\n", m_buildId.GetString());
  InitAppCredentials();

  // The lower layers learn who they work for before the first request.
  CTransportContext& transport = CTransportContext::Get();
  transport.SetKeyPairs({m_requestAppKey, m_requestAppSecret}, {m_serviceAppKey, m_serviceAppSecret});
  transport.SetSecurityRandomCode(m_authAppSecret);
  transport.ResetSessionInvalid();
  transport.SetSessionInvalidHandler([this](const CString& text) { OnSessionRefused(text); });
  m_db = &m_localDB;
  SetServiceHost(this);
  SetStoreHost(this);
  // Descriptions shown or edited fetch style sheets, fonts and CSS addresses only from the
  // marketplace's picture hosts (pictures load from anywhere).
  CHtmlView::SetTrustedAddressTest(
      [](const CString& address) { return g_descImageManager.IsMarketplaceImageUrl(address) != 0; });
  SetItemListsHost(this);
  SetStoreLocalDB(&m_localDB);
  RegisterAppPublishingHost(this);
  RegisterAppCsvExchangeHost(this);
  RegisterAppPicturesHost(this);
  RegisterAppBatchHost(this);
  RegisterAppAutoServicesHost(this);
  CTBService& service = Service();
  SetCategoryMap(&service);
  InstallCategoryTreeReload();
  SetStoreService(&service);
  RegisterEditorHost();
  TopSecurityClient().SetHttpClient(&service);

  SetServerTimeOffset(service.GetServerTime());
  m_localDB.SetLoginDBKey(MERCHORA_LOGIN_DB_KEY);
  if (!OpenLoginDB()) {
    InfoBox("加载登录数据库失败！" + m_databaseProblem);
    return FALSE;
  }
  TellDatabaseMovedAside();

  m_startPhase = kPhaseLogin;
  CDBUserLoginDlg stored;
  INT_PTR result = stored.DoModal();
  if (result != IDOK) {
    if (!stored.m_bNewLogin) return FALSE;
    CAppAuthCodeLoginDlg code;
    if (code.DoModal() != IDOK) return FALSE;
    m_localDB.SaveUserLogin(m_login.userName.c_str(), m_login.userId.c_str(), m_login.session.c_str(),
                            m_login.refreshToken.c_str());
  }
  CloseLoginDB();
  m_startPhase = kPhaseStarting;
  transport.ResetSessionInvalid();

  // The nick names the account folder: one that could leave the program folder is refused.
  if (m_nick.IsEmpty() || m_userId.IsEmpty() || !IsUsableNick(m_nick)) {
    InfoBox("登录信息获取出错，请检查你电脑上的安全软件限制了Zarvik软件的登录！");
    return FALSE;
  }
  CProgramLog::Crit("user:%s\r\n", m_nick.GetString());
  TopSchema::CSchemaHost::SetSellerType(m_shopType.GetString());
  if (m_service) TopSchema::CSchemaHost::SetProductSchemaRequests(m_service);

  CString text;
  int single = CheckSingleInstance();
  if (single < 0) {
    InfoBox(m_databaseProblem);
    return FALSE;
  }
  if (single == 0) {
    text.Format("淘宝用户：%s 已运行了一个Zarvik网店管理软件，如果你想运行该账户的多个Zarvik软件，请将程序拷贝到其他目录下运行，因为数据文件不支持多进程！",
                m_nick.GetString());
    InfoBox(text);
    return FALSE;
  }
  if (!OpenSystemDB()) {
    InfoBox("加载系统数据库失败！" + m_databaseProblem);
    return FALSE;
  }
  TellDatabaseMovedAside();
  if (!OpenUserDB()) {
    InfoBox("加载用户数据库失败！" + m_databaseProblem);
    return FALSE;
  }
  TellDatabaseMovedAside();
  m_localItemCounter = m_localDB.NextLocalNumIid();
  service.GetUploadMeter(nullptr);

  CString shopId = m_localDB.GetUserConfig("taobao_shop_id");
  CString shopTitle = m_localDB.GetUserConfig("taobao_shop_title");
  m_shopInfo.Set(shopId, shopTitle);
  if (shopId.IsEmpty() || shopTitle.IsEmpty()) {
    service.GetShopSeller(nullptr);
    // The reply may already have come; only a still missing id takes the user id.
    CString id, title;
    m_shopInfo.Get(id, title);
    if (id.IsEmpty()) m_shopInfo.Set(m_userId, title);
  }
  if (!CreateMainFrame()) return FALSE;
  // Publish submits a killed run left with unknown outcomes are settled online once the
  // seller has the main window, in the background, with a cancel.
  m_settling = std::make_unique<CSentMarksSettling>();
  m_settling->Start(service, m_localDB, m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
  return TRUE;
}

BOOL CMerchoraApp::CreateMainFrame() {
  if (m_sessionRefused) {
    ::MessageBox(nullptr, "用户session失效，请重新登录", kSessionRefusedTitle, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  auto* frame = new CMainFrame(*this);
  m_pMainWnd = frame;
  m_mainFrame = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
    m_pMainWnd = nullptr;
    m_mainFrame = nullptr;
    return FALSE;
  }
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  m_startPhase = kPhaseRunning;
  // A refusal that came while the frame was being made is handled as one after it.
  if (m_sessionRefused) OnSessionRefused("用户session失效，请重新登录");
  return TRUE;
}

int CMerchoraApp::ExitInstance() {
  m_startPhase = kPhaseBefore;
  // The hosts registered at the start go here, in the reverse order, while everything they
  // reach is alive: never later, from a destructor that may run after their holders.
  RegisterAppAutoServicesHost(nullptr);
  RegisterAppBatchHost(nullptr);
  RegisterAppPicturesHost(nullptr);
  RegisterAppCsvExchangeHost(nullptr);
  RegisterAppPublishingHost(nullptr);
  CCatsTreeCtrl::SetReloadJob(nullptr);
  CTransportContext::Get().SetSessionInvalidHandler(nullptr);
  // The settling uses the service and the user database: it ends first.
  if (m_settling) m_settling->Stop();
  m_settling.reset();
  if (m_service) m_service->StopService();
  if (m_hSingleInstance) {
    CloseHandle(m_hSingleInstance);
    m_hSingleInstance = nullptr;
  }
  if (m_hSingleInstanceFile != INVALID_HANDLE_VALUE) {
    CloseHandle(m_hSingleInstanceFile);
    m_hSingleInstanceFile = INVALID_HANDLE_VALUE;
  }
  m_localDB.CloseUserDB();
  m_localDB.CloseSystemDB();
  m_localDB.CloseLoginDB();
  CProgramLog::Close();
  return CWinAppEx::ExitInstance();
}
