// The start through the stored logins: newest first and deleted from the dialog, a start
// without a new code, a refused stored session, and the account steps that fail by name.
#include <fstream>

#include "platform/user/tests/UserTestSupport.h"
#include "shell/tests/StartupFixture.h"

namespace stored_login_test {

using namespace startuptest;

namespace {

class StoredLoginTest : public StartupTest {};

TEST_F(StoredLoginTest, StoredLoginsComeNewestFirstAndTheLastOneCanBeDeleted) {
  Watchdog dog;
  StoredFirstStart();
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

TEST_F(StoredLoginTest, AStoredLoginStartsWithoutANewCode) {
  Watchdog dog;
  StoredFirstStart();
  ASSERT_TRUE(Start([&](HWND dialog, UINT id) {
    EXPECT_EQ(UINT(IDD_DB_USER_LOGIN), id);
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(std::vector<UINT>{IDD_DB_USER_LOGIN}, shown);
  EXPECT_EQ(CString(kNick), app->m_nick);
  EXPECT_EQ(2, app->m_nSessionState.load());
}

// The refused session is told, forgotten, and the seller goes on with a new code.
TEST_F(StoredLoginTest, ARefusedStoredSessionLeadsToTheCodeDialog) {
  Watchdog dog;
  StoredFirstStart();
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

TEST_F(StoredLoginTest, AccountStepsNameTheNickWhenTheyFail) {
  Watchdog dog;
  // Another process of this folder holds the account.
  StoredFirstStart();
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

}  // namespace

}  // namespace stored_login_test
