// The account's folders and databases, the single-instance rule and the local item numbers,
// in scratch program folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "foundation/tests/ScratchProgramDir.h"
#include "platform/kernel/Kernel.h"
#include "shell/MerchoraApp.h"

namespace app_databases_test {

namespace fs = std::filesystem;

namespace {

class AppDatabasesTest : public ScratchProgramDirTest {
 protected:
  AppDatabasesTest() : ScratchProgramDirTest("merchora_accountdb_") {}
  void Garbage(const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(4096, 'x'); }
  std::string Account() { return dir_ + "seller"; }
};

TEST_F(AppDatabasesTest, UserDatabaseOpensWithItsFoldersAndEmptiesTheSchemaCache) {
  fs::create_directories(dir_ + "rule/taobao/keep");
  fs::create_directories(dir_ + "rule/tmall");
  std::ofstream(dir_ + "rule/taobao/50010850.xml") << "<x/>";
  std::ofstream(dir_ + "rule/tmall/162104.xml") << "<x/>";
  CMerchoraApp app;
  app.m_nick = "seller";
  ASSERT_NE(0, app.OpenSystemDB());
  ASSERT_NE(0, app.OpenUserDB());
  EXPECT_EQ(CString(Account().c_str()), app.GetUserDataDir());
  for (const char* folder : {"SystemTemplates", "temp", "rule/taobao/keep", "seller/image", "seller/local_image",
                             "seller/tmp_image", "seller/tmp_data"})
    EXPECT_TRUE(fs::is_directory(dir_ + folder)) << folder;
  EXPECT_FALSE(fs::exists(dir_ + "rule/taobao/50010850.xml"));
  EXPECT_FALSE(fs::exists(dir_ + "rule/tmall/162104.xml"));
  EXPECT_TRUE(fs::exists(dir_ + "seller/tbsystem312.db"));
  EXPECT_TRUE(fs::exists(dir_ + "seller/userm312.db"));
}

TEST_F(AppDatabasesTest, ACorruptUserDatabaseIsMovedToTheFirstFreeName) {
  fs::create_directories(Account());
  for (const char* expected : {"_1", "_2"}) {
    Garbage(Account() + "/userm312.db");
    CMerchoraApp app;
    app.m_nick = "seller";
    ASSERT_NE(0, app.OpenUserDB()) << expected;
    EXPECT_TRUE(fs::exists(Account() + "/userm312.db" + expected));
    EXPECT_EQ(1, app.GetLocalDB().NextLocalNumIid()) << "a new empty database";
    app.GetLocalDB().CloseUserDB();
  }
  EXPECT_EQ(4096u, fs::file_size(Account() + "/userm312.db_1"));
}

// A database another connection holds is not damaged: it must stay where it is.
TEST_F(AppDatabasesTest, ABusyDatabaseIsNeverMovedAside) {
  fs::create_directories(Account());
  {
    CMerchoraApp first;
    first.m_nick = "seller";
    ASSERT_NE(0, first.OpenUserDB());
    first.GetLocalDB().UserExecDML("insert into local_items(num_iid) values(77);");
    first.GetLocalDB().CloseUserDB();
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((Account() + "/userm312.db").c_str(), &holder));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "begin exclusive;", nullptr, nullptr, nullptr));
  CMerchoraApp app;
  app.m_nick = "seller";
  app.GetLocalDB().UserDB().SetBusyTimeout(100);
  EXPECT_EQ(0, app.OpenUserDB());
  EXPECT_FALSE(fs::exists(Account() + "/userm312.db_1"));
  sqlite3_exec(holder, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_NE(0, app.OpenUserDB());
  EXPECT_EQ(78, app.GetLocalDB().NextLocalNumIid()) << "the data is still there";
}

TEST_F(AppDatabasesTest, LocalItemNumbersFollowTheLargestStoredOneAndNeverRepeat) {
  fs::create_directories(Account());
  CMerchoraApp app;
  app.m_nick = "seller";
  ASSERT_NE(0, app.OpenUserDB());
  app.SetLocalItemCounter(app.GetLocalDB().NextLocalNumIid());
  EXPECT_EQ(2, app.NewLocalItemId());
  app.GetLocalDB().UserExecDML("insert into local_items(num_iid) values(500);");
  app.SetLocalItemCounter(app.GetLocalDB().NextLocalNumIid());
  EXPECT_EQ(502, app.NewLocalItemId());

  std::vector<std::vector<int>> got(4);
  std::vector<std::thread> threads;
  for (auto& numbers : got)
    threads.emplace_back([&app, &numbers] {
      for (int i = 0; i < 2000; ++i) numbers.push_back(app.NewLocalItemId());
    });
  for (std::thread& t : threads) t.join();
  std::set<int> all;
  for (const auto& numbers : got) all.insert(numbers.begin(), numbers.end());
  EXPECT_EQ(8000u, all.size());
  EXPECT_EQ(503, *all.begin());
  EXPECT_EQ(8502, *all.rbegin());
}

// The first process holds the account in a child; the event is a named object of the
// session, so a second process sees it until the first one is gone.
TEST_F(AppDatabasesTest, OneProcessPerAccountAndProgramFolder) {
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CMerchoraApp first;
    first.m_nick = "ShopOwner";
    char answer = first.CheckSingleInstance() ? '1' : '0';
    if (write(ready[1], &answer, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(1, read(ready[0], &answer, 1));
  close(ready[0]);
  EXPECT_EQ('1', answer);

  struct Case {
    const char* nick;
    bool otherFolder;
    int expected;
  } cases[] = {{"ShopOwner", false, 0}, {"shopowner", false, 0}, {"SHOPOWNER", false, 0},
               {"ShopOwner", true, 1}, {"AnotherShop", false, 1}};
  std::string other = dir_ + "copy/";
  fs::create_directories(other);
  for (const Case& c : cases) {
    if (c.otherFolder) SetModuleFileNameOverride((other + "merchora").c_str());
    CMerchoraApp app;
    app.m_nick = c.nick;
    EXPECT_EQ(c.expected, app.CheckSingleInstance()) << c.nick << (c.otherFolder ? " elsewhere" : "");
    app.ExitInstance();
    SetModuleFileNameOverride((dir_ + "merchora").c_str());
  }

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  CMerchoraApp after;
  after.m_nick = "shopowner";
  EXPECT_EQ(1, after.CheckSingleInstance()) << "accepted once the first process was killed";
  after.ExitInstance();
}

}  // namespace

}  // namespace app_databases_test
