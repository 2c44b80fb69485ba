// The start-up against the in-process fake marketplace with its demo seller: the login
// dialogs driven by messages as a seller would drive them, the account opened, the main
// frame shown, and the exit.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ProgramLog.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "pictures/DescImageManager.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/PicturesHost.h"
#include "platform/base/Profile.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "publishing/PublishingHost.h"
#include "schema/SchemaHost.h"
#include "service/TBService.h"
#include "shell/ClipboardText.h"
#include "shell/LoginDialogs.h"
#include "shell/MerchoraApp.h"
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "transport/TransportContext.h"
#include "tests/support/TestWaits.h"

namespace startup_test {

namespace fs = std::filesystem;

namespace {

const char kNick[] = "江南小铺掌柜";  // the demo seller, in GBK here

CString Text(HWND dialog, int id) {
  char buffer[1024] = {0};
  ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof buffer);
  return CString(buffer);
}

class StartupTest : public ScratchProgramDirTest {
 protected:
  StartupTest() : ScratchProgramDirTest("merchora_startup_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    demo = std::make_unique<fakes::FakeDemo>(gateway);
    ASSERT_TRUE(gateway.Start(0));
    demo->Started();
    std::string ini = dir_ + "tbsystem.ini";
    std::string port = std::to_string(gateway.Port());
    for (const char* key : {"relay_host0", "relay_host1", "relay_host2", "fixed_host", "kep_host", "mock_host"})
      WritePrivateProfileString("gateway", key, "127.0.0.1", ini.c_str());
    for (const char* key : {"port", "https_port", "mock_port"})
      WritePrivateProfileString("gateway", key, port.c_str(), ini.c_str());
    WritePrivateProfileString("gateway", "authorize_url", (gateway.BaseUrl() + "/authorize").c_str(), ini.c_str());
    WritePrivateProfileString("gateway", "redirect_url", (gateway.BaseUrl() + "/maker/authcode").c_str(),
                              ini.c_str());
    WritePrivateProfileString("system", "multhreadnum", "2", ini.c_str());
    WritePrivateProfileString("system", "https", "0", ini.c_str());  // the fake speaks plain http
    SetShellOpenProgram("true");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(mutex);
      boxes.push_back(text.GetString());
      return IDOK;
    });
    CTransportContext::Get().netSleepTime = 20;
  }
  void TearDown() override {
    SetLoginDialogHook(nullptr);
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    CXTPTaskDialog::SetShowHook(nullptr);
    if (app) Exit();
    gateway.Stop();
    demo.reset();
    CTransportContext::Get().netSleepTime = 6000;
    CTransportContext::Get().SetSessionKey("");
    ScratchProgramDirTest::TearDown();
  }

  // Starts the program; `act` runs on a thread of its own for each login dialog that comes
  // up, with the dialog's window and template id, as the seller's hands.
  BOOL Start(std::function<void(HWND, UINT)> act) {
    app = std::make_unique<CMerchoraApp>();
    shown.clear();
    s_act = std::move(act);
    // The seller's hands act on the dialog's own thread once its modal loop runs (a timer
    // of that loop), so every step is one the dialog handles before the next.
    SetLoginDialogHook([this](CDialog& dialog, UINT id) {
      shown.push_back(id);
      s_pending[dialog.m_hWnd] = id;
      ::SetTimer(dialog.m_hWnd, kHandsTimer, 1, &Hands);
    });
    BOOL started = app->InitInstance();
    SetLoginDialogHook(nullptr);
    s_act = nullptr;
    if (!started) {
      std::lock_guard<std::mutex> lock(mutex);
      for (const std::string& b : boxes) fprintf(stderr, "box: %s\n", b.c_str());
    }
    return started;
  }
  static void Hands(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hwnd, id);
    UINT dialogId = s_pending[hwnd];
    s_pending.erase(hwnd);
    if (s_act) s_act(hwnd, dialogId);
  }
  static constexpr UINT_PTR kHandsTimer = 0x4A11;
  static inline std::function<void(HWND, UINT)> s_act;
  static inline std::map<HWND, UINT> s_pending;
  void Exit() {
    if (CWnd* frame = app->GetMainFrame()) frame->DestroyWindow();
    // The main window's end posts WM_QUIT, which ends the message loop in the program; here
    // it must not end the next test's dialogs.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app->ExitInstance();
    app.reset();
  }
  static void Click(HWND dialog, int id, UINT code = BN_CLICKED) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  // Types the text into the code box and presses "开始".
  static void EnterCode(HWND dialog, const std::string& text) {
    ::SetWindowText(::GetDlgItem(dialog, IDC_AUTH_CODE), text.c_str());
    Click(dialog, IDOK);
  }
  std::string Code() { return demo->Auth().IssueCode(); }
  int StoredLogins() {
    CLocalDB db;
    db.OpenLoginDB((dir_ + "tblogin.db").c_str());
    int n = db.LoginGetTable("select * from userlogin;").NumRows();
    db.CloseLoginDB();
    return n;
  }
  bool BoxSaid(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos) return true;
    return false;
  }
  // A first start through the code dialog with a fresh code.
  void FirstStart(std::string code = std::string()) {
    if (code.empty()) code = Code();
    ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
    Exit();
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakeDemo> demo;
  std::unique_ptr<CMerchoraApp> app;
  std::vector<UINT> shown;
  std::mutex mutex;
  std::vector<std::string> boxes;
};

TEST_F(StartupTest, FirstStartPastesTheRedirectAddressAndOpensTheAccount) {
  std::string address = gateway.BaseUrl() + "/maker/authcode?code=" + Code() + "&state=1";
  ASSERT_TRUE(Start([&](HWND dialog, UINT id) {
    UiTestSavePng(dialog, "login_1251_plain");
    SetClipboardText(nullptr, address.c_str());
    Click(dialog, IDC_AUTH_PASTE);
    EXPECT_EQ(CString(address.c_str()), Text(dialog, IDC_AUTH_CODE));
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(std::vector<UINT>{IDD_APP_AUTHCODE_LOGIN}, shown) << "an empty login database skips 1239";
  EXPECT_EQ(CString(kNick), app->m_nick);
  EXPECT_EQ(CString("2200731688"), app->m_userId);
  EXPECT_EQ(1, app->m_nOnlineLogin.load());
  EXPECT_EQ(2, app->m_nSessionState.load());
  EXPECT_EQ(CString("C"), app->m_shopType);
  EXPECT_EQ(CString((dir_ + kNick).c_str()), app->GetUserDataDir());
  EXPECT_FALSE(app->GetShopId().IsEmpty()) << "the user id stands in until the shop reply comes";
  ASSERT_NE(nullptr, app->GetMainFrame());
  UiTestSavePng(app->GetMainFrame()->m_hWnd, "startup_main_frame");
  EXPECT_EQ(2, app->NewLocalItemId());
  CString logPath = CProgramLog::GetFilePath();
  Exit();

  EXPECT_EQ(1, StoredLogins());
  std::string log = ReadWhole(logPath.GetString());
  size_t version = log.find("verson:"), user = log.find(std::string("user:") + kNick);
  ASSERT_NE(std::string::npos, version);
  ASSERT_NE(std::string::npos, user);
  EXPECT_LT(version, user);
  EXPECT_EQ(std::string::npos, log.find(demo->Seed().session)) << "no session in the log";
  EXPECT_EQ(std::string::npos, log.find(demo->Seed().refreshToken));
  EXPECT_EQ(std::string::npos, log.find("demo-secret-merchora"));
}

TEST_F(StartupTest, AFailedExchangeKeepsTheDialogAndABareCodeThenLogsIn) {
  std::string used = Code();
  FirstStart(used);
  fs::remove(dir_ + "tblogin.db");
  std::string good = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    EnterCode(dialog, used);  // each code works once
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_AUTH_ERROR_PANE)));
    EXPECT_FALSE(Text(dialog, IDC_AUTH_ERROR_PANE).IsEmpty());
    UiTestSavePng(dialog, "login_1251_error_pane");
    EnterCode(dialog, "  \r\n" + good + "  ");
  }));
  EXPECT_EQ(CString("2200731688"), app->m_userId);
}

TEST_F(StartupTest, AHostWithoutAQuestionMarkIsTakenWholeAndFails) {
  std::string code = Code();
  BOOL started = Start([&](HWND dialog, UINT) {
    EnterCode(dialog, "127.0.0 code=" + code);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_AUTH_ERROR_PANE)));
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(started) << "cancelling the code dialog ends the start-up";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(CString("abc"), CAppAuthCodeLoginDlg::ExtractAuthCode(" abc ", "http://shop.example.com/cb"));
  EXPECT_EQ(CString("XY"), CAppAuthCodeLoginDlg::ExtractAuthCode("https://shop.example.com/cb?state=1&code=XY&x=2",
                                                                   "http://shop.example.com/cb"));
  EXPECT_EQ(CString("?shop.example code=1"),
            CAppAuthCodeLoginDlg::ExtractAuthCode("?shop.example code=1", "http://shop.example.com/cb"));
}

TEST_F(StartupTest, ASubAccountLogsInWithItsOwnUserId) {
  demo->Auth().SetSubAccount(demo->Seed().nick + reinterpret_cast<const char*>(u8":助理"), "3300000001");
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  EXPECT_EQ(CString("3300000001"), app->m_userId);
  EXPECT_EQ(CString((std::string(kNick) + ":助理").c_str()), app->m_nick);
}

TEST_F(StartupTest, StoredLoginsComeNewestFirstAndTheLastOneCanBeDeleted) {
  FirstStart();
  {
    CLocalDB db;
    db.OpenLoginDB((dir_ + "tblogin.db").c_str());
    db.SaveUserLogin("old'seller", "42", "s", "r");
    db.LoginExecDML("update userlogin set login_lasttime='2001-01-01 00:00:00' where username='old''seller';");
    db.CloseLoginDB();
  }
  BOOL started = Start([&](HWND dialog, UINT id) {
    ASSERT_EQ(UINT(IDD_DB_USER_LOGIN), id);
    HWND combo = ::GetDlgItem(dialog, IDC_LOGIN_USERS);
    EXPECT_EQ(2, ::SendMessage(combo, CB_GETCOUNT, 0, 0));
    char first[64] = {0};
    ::SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(kNick, first);
    UiTestSavePng(dialog, "login_1239_logins");
    Click(dialog, IDC_LOGIN_DELETE_USER);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    Click(dialog, IDC_LOGIN_DELETE_USER);  // the quote in the nick stays a quote
    EXPECT_EQ(0, ::SendMessage(combo, CB_GETCOUNT, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_LOGIN_DELETE_USER)));
    EXPECT_NE(-1, Text(dialog, IDC_LOGIN_WELCOME).Find("第一次使用"));
    UiTestSavePng(dialog, "login_1239_first_use");
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(started);
  EXPECT_EQ(0, StoredLogins());
}

TEST_F(StartupTest, AStoredLoginStartsWithoutANewCode) {
  FirstStart();
  ASSERT_TRUE(Start([&](HWND dialog, UINT id) {
    EXPECT_EQ(UINT(IDD_DB_USER_LOGIN), id);
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(std::vector<UINT>{IDD_DB_USER_LOGIN}, shown);
  EXPECT_EQ(CString(kNick), app->m_nick);
  EXPECT_EQ(2, app->m_nSessionState.load());
}

// The refused session is told, forgotten, and the seller goes on with a new code.
TEST_F(StartupTest, ARefusedStoredSessionLeadsToTheCodeDialog) {
  FirstStart();
  gateway.SetSession("6100another-session-now");
  BOOL started = Start([&](HWND dialog, UINT id) {
    if (id == IDD_DB_USER_LOGIN) Click(dialog, IDOK);
    else Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(started);
  EXPECT_EQ((std::vector<UINT>{IDD_DB_USER_LOGIN, IDD_APP_AUTHCODE_LOGIN}), shown);
  EXPECT_TRUE(BoxSaid("用户session失效，请点“新用户登录”"));
  EXPECT_EQ(0, StoredLogins());
}

TEST_F(StartupTest, ANickThatCannotNameAFolderIsRefused) {
  for (const char* nick : {"..", "a/b", "a\\b", "tab\there"}) {
    demo->Auth().SetSeller(nick, "2200731688");
    std::string code = Code();
    boxes.clear();
    EXPECT_FALSE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); })) << nick;
    EXPECT_TRUE(BoxSaid("登录信息获取出错")) << nick;
    Exit();
    fs::remove(dir_ + "tblogin.db");
  }
  EXPECT_FALSE(fs::exists(dir_ + "a"));
}

TEST_F(StartupTest, AccountStepsNameTheNickWhenTheyFail) {
  // Another process of this folder holds the account.
  FirstStart();
  CMerchoraApp holder;
  holder.m_nick = kNick;
  ASSERT_EQ(1, holder.CheckSingleInstance());
  EXPECT_FALSE(Start([&](HWND dialog, UINT) { Click(dialog, IDOK); }));
  EXPECT_TRUE(BoxSaid(std::string("淘宝用户：") + kNick + " 已运行了一个"));
  Exit();
  holder.ExitInstance();

  // The account folder's place is taken by a file: no system database can be made.
  fs::remove_all(dir_ + demo->Seed().nick);
  std::ofstream(dir_ + demo->Seed().nick) << "x";
  EXPECT_FALSE(Start([&](HWND dialog, UINT) { Click(dialog, IDOK); }));
  // The box names the file and why it cannot be made; the file taking the folder's place stays.
  EXPECT_TRUE(BoxSaid(std::string("加载系统数据库失败！无法打开数据库文件 ") + dir_ + kNick + "/tbsystem312.db"));
  EXPECT_TRUE(BoxSaid(std::string("目录 ") + dir_ + kNick + "/ 不能写入"));
}

TEST_F(StartupTest, TheManualAddressIsOfferedToCopy) {
  std::string code = Code();
  CString offered;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& dialog) {
    offered = dialog.GetInputBoxText();
    UiTestSavePng(dialog.m_hWnd, "login_manual_address");
    dialog.ClickButton(1);
  });
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    Click(dialog, IDC_AUTH_MANUAL_LINK, STN_CLICKED);
    EnterCode(dialog, code);
  }));
  EXPECT_EQ(app->MakeAuthCodeAddress(), offered);
  EXPECT_EQ(offered, GetClipboardText(nullptr));
  EXPECT_NE(-1, offered.Find("client_id=24816001"));
}

// "获取淘宝授权码" where no browser comes up: the seller is told so and gets the address to
// copy, at once when there is no opener, as soon as the opener gives up otherwise.
TEST_F(StartupTest, WithoutABrowserTheAddressIsOfferedToCopy) {
  std::string code = Code();
  std::vector<CString> instructions;
  CString offered;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& dialog) {
    instructions.push_back(dialog.GetMainInstruction());
    offered = dialog.GetInputBoxText();
    if (instructions.size() == 1) UiTestSavePng(dialog.m_hWnd, "login_no_browser");
    dialog.ClickButton(2);
  });
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    Click(dialog, IDC_AUTH_GET_CODE);  // the opener ("true") opens it
    EXPECT_FALSE(UiPumpUntil([&] { return !instructions.empty(); }, QuietMs(300)));
    SetShellOpenProgram("/no/such/opener");
    Click(dialog, IDC_AUTH_GET_CODE);
    EXPECT_EQ(1u, instructions.size());
    SetShellOpenProgram("false");  // starts, then fails as xdg-open does without a browser
    Click(dialog, IDC_AUTH_GET_CODE);
    EXPECT_TRUE(UiPumpUntil([&] { return instructions.size() == 2; }, kEventWaitMs));
    EnterCode(dialog, code);
  }));
  SetShellOpenProgram("true");
  ASSERT_EQ(2u, instructions.size());
  for (const CString& text : instructions) EXPECT_NE(-1, text.Find("没有找到可以打开淘宝授权页面的浏览器")) << text;
  EXPECT_EQ(app->MakeAuthCodeAddress(), offered);
}

// The exit waits for a transaction another thread holds, so no journal is left behind.
TEST_F(StartupTest, ExitLeavesNoJournalWhileAWriterHeldATransaction) {
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  CLocalDB& db = app->GetLocalDB();
  std::atomic<bool> begun{false};
  std::thread writer([&] {
    db.UserDB().BeginTransaction();
    for (int i = 0; i < 200; ++i) db.UserExecDML("insert into local_items(num_iid) values(900);");
    begun = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    db.UserDB().Commit();
  });
  while (!begun) std::this_thread::yield();
  std::string account = dir_ + demo->Seed().nick;
  Exit();
  writer.join();
  EXPECT_FALSE(fs::exists(account + "/userm312.db-journal"));
}

// The picture jobs, the schema library's text-picture and mobile-description seams and the
// task launch's category picker reach the running program: its service, its upload category
// and the fake's picture space. The program's end takes the seams back.
TEST_F(StartupTest, ThePictureJobsAndTheirSchemaSeamsAreRegistered) {
  fakes::FakePictureSpaceMethods space(gateway);
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  IPicturesHost* host = GetPicturesHost();
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(app->GetService(), host->Service());
  app->SetPictureCategoryId("102");
  EXPECT_EQ(CString("102"), host->PictureCategoryId());
  HANDLE done = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(1, host->WaitWithMessageLoop(done, kEventWaitMs));
  CloseHandle(done);
  // A description job runs through it: the picture goes up into the application's category.
  std::string picture = dir_ + "desc1.jpg";
  std::ofstream(picture, std::ios::binary) << fakes::DemoJpeg(1);
  CString moved;
  ASSERT_EQ(1, g_descImageManager.RunMovePcDesc(nullptr, host->PictureCategoryId(),
                                                ("<img src=\"" + picture + "\">").c_str(), moved));
  EXPECT_NE(-1, moved.Find("https://img.fake.example/space/8001.jpg")) << moved.GetString();

  TopSchema::CTextImageUploader* uploader = TopSchema::CSchemaHost::GetTextImageUploader();
  ASSERT_NE(nullptr, uploader);
  std::string link;
  ASSERT_EQ(1, uploader->UploadTextAsImage("free shipping", link));
  ASSERT_EQ(2u, space.Uploads().size());
  EXPECT_EQ("102", space.Uploads()[0].categoryId);
  EXPECT_EQ("102", space.Uploads()[1].categoryId);
  EXPECT_EQ("https://img.fake.example/space/8002.jpg", link);

  TopSchema::CWapDescConverter* converter = TopSchema::CSchemaHost::GetWapDescConverter();
  ASSERT_NE(nullptr, converter);
  EXPECT_EQ("<wapDesc><txt>hello</txt></wapDesc>", converter->RunHtmlToWapDesc("<p>hello</p>", ""));
  EXPECT_EQ("<wapDesc><img>https://img.fake.example/main.jpg</img></wapDesc>",
            converter->RunHtmlToWapDesc("<p> </p>", "https://img.fake.example/main.jpg"));

  // A task launch asks for the category with the picker: the third top-level row is chosen;
  // the close box chooses nothing.
  UiSetModalDialogHook([](CDialog* dialog) {
    HWND tree = ::GetDlgItem(dialog->m_hWnd, IDC_PICCAT_TREE);
    LPARAM row = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < 2; ++i) row = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, row);
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, row);
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  CPictureCategoryChoice choice;
  EXPECT_TRUE(GetPublishingHost().SelectPictureCategory(choice));
  EXPECT_EQ(CString("102"), choice.id);
  EXPECT_EQ(CString("详情"), choice.name);
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_CLOSE); });
  EXPECT_FALSE(GetPublishingHost().SelectPictureCategory(choice));
  UiSetModalDialogHook(nullptr);

  Exit();
  EXPECT_EQ(nullptr, GetPicturesHost());
  EXPECT_EQ(nullptr, TopSchema::CSchemaHost::GetTextImageUploader());
  EXPECT_EQ(nullptr, TopSchema::CSchemaHost::GetWapDescConverter());
}

}  // namespace

namespace {

// After the login the refusal ends the program: before the main frame by ending the start-up,
// with it by closing it without the in-flight question. Which one depends on when the shop
// reply comes back; both end with the box and no main frame left.
TEST_F(StartupTest, ASessionRefusedAfterTheLoginEndsTheProgram) {
  demo->Auth().SetTokens("6100a-session-the-gateway-refuses", "6102refresh");
  std::string code = Code();
  BOOL started = Start([&](HWND dialog, UINT) { EnterCode(dialog, code); });
  if (started) {
    HWND frame = app->GetMainFrame()->m_hWnd;
    EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(frame); }, kEventWaitMs));
    EXPECT_TRUE(app->IsExiting());
    app->SetMainFrame(nullptr);
  }
  EXPECT_TRUE(BoxSaid("session"));
  EXPECT_FALSE(BoxSaid("网络业务正在处理")) << "no question";
}

}  // namespace

}  // namespace startup_test
