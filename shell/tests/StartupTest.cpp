// The first start against the in-process fake marketplace with its demo seller, through the
// code dialog: the redirect address pasted, a failed exchange, a sub-account, a nick that
// cannot name a folder; the account opened, the main frame shown, and the exit.
#include "foundation/ProgramLog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/ClipboardText.h"
#include "shell/tests/StartupFixture.h"

namespace startup_test {

using namespace startuptest;

namespace {

TEST_F(StartupTest, FirstStartPastesTheRedirectAddressAndOpensTheAccount) {
  Watchdog dog;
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
  Watchdog dog;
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
  Watchdog dog;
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

// The code box gives no code (left empty, blanks, the redirect address without its code): the
// pane under the code says what is missing; no box, no failure page of an exchange that never
// took place. The next code then logs in.
TEST_F(StartupTest, NoCodeSaysWhatIsMissingInThePane) {
  Watchdog dog;
  std::string code = Code();
  const struct {
    std::string text;
    const char* said;
  } cases[] = {{"", "请输入淘宝授权码"},
               {"  \r\n ", "请输入淘宝授权码"},
               {gateway.BaseUrl() + "/maker/authcode?state=1", "输入的网址中没有授权码"}};
  auto failurePage = [] {
    HWND found = nullptr;
    EnumThreadWindows(0, [](HWND hwnd, LPARAM out) -> BOOL {
      char title[256] = {0};
      GetWindowTextA(hwnd, title, sizeof title);
      if (std::string(title).find("效验失败") == std::string::npos) return TRUE;
      *reinterpret_cast<HWND*>(out) = hwnd;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  };
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    for (const auto& c : cases) {
      EnterCode(dialog, c.text);
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_AUTH_ERROR_PANE))) << c.text;
      EXPECT_EQ(CString(c.said), Text(dialog, IDC_AUTH_ERROR_PANE).Left(int(strlen(c.said)))) << c.text;
      EXPECT_EQ(nullptr, failurePage()) << c.text;
    }
    UiTestSavePng(dialog, "login_1251_no_code");
    EnterCode(dialog, code);
  }));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(CString("2200731688"), app->m_userId);
}

TEST_F(StartupTest, ASubAccountLogsInWithItsOwnUserId) {
  Watchdog dog;
  demo->Auth().SetSubAccount(demo->Seed().nick + reinterpret_cast<const char*>(u8":助理"), "3300000001");
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  EXPECT_EQ(CString("3300000001"), app->m_userId);
  EXPECT_EQ(CString((std::string(kNick) + ":助理").c_str()), app->m_nick);
}

TEST_F(StartupTest, ANickThatCannotNameAFolderIsRefused) {
  Watchdog dog;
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

}  // namespace

}  // namespace startup_test
