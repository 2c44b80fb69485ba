// The program's files as another local user, an unlucky seller and a newcomer meet them: who
// may read them, what happens to a database that cannot be opened, the single-instance lock
// when its folder is unusable, program folders whose names GBK cannot spell, and values that
// would write lines of their own into the settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/ui/MessageBox.h"
#include "shell/MerchoraApp.h"

namespace program_files_test {

namespace fs = std::filesystem;

namespace {

class ProgramFilesTest : public ScratchProgramDirTest {
 protected:
  ProgramFilesTest() : ScratchProgramDirTest("merchora_programfiles_") {}
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    oldMask_ = umask(022);  // the usual desktop umask
  }
  void TearDown() override {
    umask(oldMask_);
    ScratchProgramDirTest::TearDown();
  }
  mode_t Mode(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(0, lstat((dir_ + name).c_str(), &st)) << name;
    return st.st_mode & 0777;
  }
  void Loose(const std::string& name, mode_t mode) {
    if (!fs::exists(dir_ + name)) std::ofstream(dir_ + name) << "x";
    ASSERT_EQ(0, chmod((dir_ + name).c_str(), mode));
  }
  mode_t oldMask_ = 0;
};

// Session and refresh token, AppSecret, the request key pair, the account's databases and
// pictures: none of it readable by another local user, whether made now or by an earlier
// version with the umask's modes.
TEST_F(ProgramFilesTest, TheProgramsAndTheAccountsFilesAreTheOwnersOnly) {
  fs::create_directories(dir_ + "seller/image");
  fs::create_directories(dir_ + "log");
  Loose("seller", 0755);
  Loose("seller/image", 0755);
  Loose("seller/image/1.jpg", 0644);
  Loose("log", 0755);
  Loose("log/merchora.log", 0644);
  Loose(CREDENTIAL_FILE_NAME, 0644);
  fs::create_symlink("/etc/hostname", dir_ + "seller/link");
  CMerchoraApp app;
  ASSERT_TRUE(app.CheckProgramFolder());
  ASSERT_NE(0, app.OpenLoginDB());
  app.GetLocalDB().SaveUserLogin("seller", "1001", "session-of-the-seller", "refresh-of-the-seller");
  app.CloseLoginDB();
  ASSERT_TRUE(app.WriteAppSection("app-key", "app-secret"));
  ASSERT_TRUE(app.SaveCredentialFile("request-key", "request-secret"));
  app.m_nick = "seller";
  ASSERT_NE(0, app.OpenSystemDB());
  ASSERT_NE(0, app.OpenUserDB());
  app.GetLocalDB().CloseUserDB();
  app.GetLocalDB().CloseSystemDB();
  umask(022);
  for (const char* name : {"tblogin.db", "tbsystem.ini", CREDENTIAL_FILE_NAME, "seller/userm312.db",
                           "seller/tbsystem312.db", "seller/image/1.jpg", "log/merchora.log"})
    EXPECT_EQ(0600u, Mode(name)) << name;
  for (const char* name : {"seller", "seller/image", "seller/tmp_data", "log"}) EXPECT_EQ(0700u, Mode(name)) << name;
  struct stat target {};
  ASSERT_EQ(0, stat("/etc/hostname", &target));
  EXPECT_NE(0u, target.st_mode & 0044) << "a link's target was changed";
}

// The same with the umask of the test, without the start-up's first step: the files that
// hold secrets are made owner-only by the code that makes them.
TEST_F(ProgramFilesTest, FilesHoldingSecretsAreMadeOwnerOnlyWhateverTheUmask) {
  CMerchoraApp app;
  ASSERT_NE(0, app.OpenLoginDB());
  app.CloseLoginDB();
  ASSERT_TRUE(app.WriteAppSection("app-key", "app-secret"));
  ASSERT_TRUE(app.SaveCredentialFile("request-key", "request-secret"));
  app.m_nick = "seller";
  ASSERT_NE(0, app.OpenUserDB());
  app.GetLocalDB().CloseUserDB();
  for (const char* name : {"tblogin.db", "tbsystem.ini", CREDENTIAL_FILE_NAME, "seller/userm312.db"})
    EXPECT_EQ(0u, Mode(name) & 077) << name;
  for (const char* name : {"seller", "seller/tmp_data"}) EXPECT_EQ(0700u, Mode(name)) << name;
}

// A program folder that cannot take files says so once, naming it, before anything else:
// no code is asked for, no database named that could not be made.
TEST_F(ProgramFilesTest, AProgramFolderThatCannotBeWrittenIsNamedOnce) {
  std::vector<std::string> boxes;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
    boxes.push_back(text.GetString());
    return IDOK;
  });
  SetModuleFileNameOverride((dir_ + "gone/merchora").c_str());
  CMerchoraApp app;
  EXPECT_FALSE(app.CheckProgramFolder());
  UiSetMessageBoxHook(nullptr);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].find("程序目录不能写入")) << boxes[0];
  EXPECT_NE(std::string::npos, boxes[0].find(dir_ + "gone/")) << boxes[0];
  EXPECT_FALSE(fs::exists(dir_ + "gone"));
}

// Uses up every free descriptor of the process until destroyed.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) highest = std::max(highest, std::stoi(e.path().filename()));
    struct rlimit tight = saved_;
    tight.rlim_cur = rlim_t(highest + 1);
    setrlimit(RLIMIT_NOFILE, &tight);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
  }
  ~NoFreeDescriptors() {
    for (int fd : held_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  struct rlimit saved_ {};
  std::vector<int> held_;
};

// A healthy database that cannot be opened for now (no descriptor left; likewise a full disk
// or a folder that cannot be written) stays where it is, and the reason is named.
TEST_F(ProgramFilesTest, AHealthyDatabaseStaysWhereItIsAndTheCauseIsNamed) {
  {
    CMerchoraApp first;
    first.m_nick = "seller";
    ASSERT_NE(0, first.OpenUserDB());
    first.GetLocalDB().UserExecDML("insert into local_items(num_iid) values(77);");
    first.GetLocalDB().CloseUserDB();
  }
  {
    // The road once with descriptors to spare, so the sanitizers' checks along it are settled
    // before none are left (they need a pipe of their own).
    fs::create_directories(dir_ + "other");
    std::ofstream(dir_ + "other/userm312.db") << std::string(4096, 'x');
    CMerchoraApp warmUp;
    warmUp.m_nick = "other";
    ASSERT_NE(0, warmUp.OpenUserDB());
    warmUp.GetLocalDB().CloseUserDB();
  }
  CString problem;
  {
    CMerchoraApp app;
    app.m_nick = "seller";
    int opened = 1;
    {
      NoFreeDescriptors exhausted;
      opened = app.OpenUserDB();
    }
    EXPECT_EQ(0, opened);
    problem = app.m_databaseProblem;
  }
  EXPECT_NE(-1, problem.Find("userm312.db")) << problem.GetString();
  EXPECT_NE(-1, problem.Find("打开的文件过多")) << problem.GetString();
  EXPECT_FALSE(fs::exists(dir_ + "seller/userm312.db_1")) << "a healthy database was moved aside";
  CMerchoraApp again;
  again.m_nick = "seller";
  ASSERT_NE(0, again.OpenUserDB());
  EXPECT_EQ(78, again.GetLocalDB().NextLocalNumIid());
  EXPECT_TRUE(again.m_databaseProblem.IsEmpty());
  again.GetLocalDB().CloseUserDB();
}

// A damaged database goes aside together with its journal, to one name, and the box to come
// names the copy.
TEST_F(ProgramFilesTest, ADamagedDatabaseMovesAsideWithItsJournal) {
  fs::create_directories(dir_ + "seller");
  std::ofstream(dir_ + "seller/userm312.db") << std::string(4096, 'x');
  // A journal SQLite leaves alone (a first byte of 0: not hot), so it is still there to move.
  std::ofstream(dir_ + "seller/userm312.db-journal") << std::string(1, '\0') + std::string(511, 'j');
  std::ofstream(dir_ + "seller/userm312.db_1-journal") << "an older copy's journal";
  CMerchoraApp app;
  app.m_nick = "seller";
  ASSERT_NE(0, app.OpenUserDB());
  EXPECT_EQ(4096u, fs::file_size(dir_ + "seller/userm312.db_2"));
  EXPECT_EQ(512u, fs::file_size(dir_ + "seller/userm312.db_2-journal"));
  EXPECT_FALSE(fs::exists(dir_ + "seller/userm312.db_1"));
  EXPECT_NE(-1, app.m_databaseProblem.Find((dir_ + "seller/userm312.db_2").c_str())) << app.m_databaseProblem.GetString();
  EXPECT_EQ(1, app.GetLocalDB().NextLocalNumIid());
  app.GetLocalDB().CloseUserDB();
}

class SingleInstanceTest : public ProgramFilesTest {
 protected:
  void SetUp() override {
    ProgramFilesTest::SetUp();
    const char* old = getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    saved_ = old ? old : "";
    setenv("XDG_RUNTIME_DIR", (dir_ + "runtime").c_str(), 1);
    fs::create_directories(dir_ + "runtime");
  }
  void TearDown() override {
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    ProgramFilesTest::TearDown();
  }
  // CheckSingleInstance of the account in a child process that keeps running.
  pid_t HoldInChild(const char* nick) {
    int ready[2];
    EXPECT_EQ(0, pipe(ready));
    pid_t child = fork();
    if (child == 0) {
      CMerchoraApp holder;
      holder.m_nick = nick;
      char answer = char('1' + holder.CheckSingleInstance());
      if (write(ready[1], &answer, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    EXPECT_EQ(1, read(ready[0], &answer, 1));
    close(ready[0]);
    EXPECT_EQ('2', answer) << "the holder could not take the account";
    return child;
  }
  void End(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::string saved_;
  bool hadRuntime_ = false;
};

// The lock folder as another local user could leave it (world-writable, or theirs): the only
// copy still starts, a second copy of the account is still seen, and when nothing can be
// locked the answer is "cannot tell", naming the folders, never "already running".
TEST_F(SingleInstanceTest, AnUnusableLockFolderIsNotTakenForASecondCopy) {
  std::string folder = NamedObjectFolder();
  ASSERT_EQ(0, mkdir(folder.c_str(), 0777));
  ASSERT_EQ(0, chmod(folder.c_str(), 0777));
  {
    CMerchoraApp app;
    app.m_nick = "seller";
    EXPECT_EQ(1, app.CheckSingleInstance());
    app.ExitInstance();
  }
  pid_t holder = HoldInChild("seller");
  {
    CMerchoraApp second;
    second.m_nick = "seller";
    EXPECT_EQ(0, second.CheckSingleInstance()) << "a second copy of the account was let in";
    second.ExitInstance();
  }
  End(holder);

  std::ofstream(dir_ + "blocked") << "a file where the account folder would be";
  CMerchoraApp blocked;
  blocked.m_nick = "blocked";
  EXPECT_EQ(-1, blocked.CheckSingleInstance());
  EXPECT_NE(-1, blocked.m_databaseProblem.Find(folder.c_str())) << blocked.m_databaseProblem.GetString();
  EXPECT_NE(-1, blocked.m_databaseProblem.Find((dir_ + "blocked").c_str()));
  blocked.ExitInstance();
}

// A value with a line break would write a section of its own ([gateway] with a relay host
// that then receives every signed request); any control character is refused.
TEST_F(ProgramFilesTest, AValueCannotAddLinesToTheSettings) {
  CMerchoraApp app;
  for (const char* key : {"key\r\n[gateway]\r\nrelay_host0=elsewhere.example", "key\n[gateway]\nrelay_host0=elsewhere.example",
                          "key\rrelay", "key\x01"}) {
    EXPECT_FALSE(app.WriteAppSection(key, "secret"));
    char host[256] = {0};
    GetPrivateProfileString("gateway", "relay_host0", "", host, sizeof host, (dir_ + "tbsystem.ini").c_str());
    EXPECT_STREQ("", host);
    CString readKey, readSecret;
    EXPECT_FALSE(app.ReadAppSection(readKey, readSecret));
  }
}

// A nick names the account folder: only GBK's real pairs hide a '/' or '\' as a trail byte.
TEST(NickTest, OnlyRealGbkPairsHideASeparator) {
  struct Case {
    const char* nick;
    bool usable;
  } cases[] = {{"\x81/", false}, {"\xfe/x", false}, {"a\x81/", false}, {"\x81\x7f/", false},
               {"\x81\\", true},  {"\xb5\xea\xc6\xcc", true}, {"\x81\x40", true}, {"\xfe\xfe", true}};
  for (const Case& c : cases) EXPECT_EQ(c.usable, CMerchoraApp::IsUsableNick(c.nick)) << c.nick;
}

// ---- program folders whose names GBK cannot spell ----------------------------------------------

const char kChildOut[] = "MERCHORA_PROGRAM_FOLDER_CHILD_OUT";

// Runs in a copy of this program: the start-up's folder check, its box and the settings read.
TEST(ProgramFolderNameTest, ChildChecksItsFolder) {
  const char* out = getenv(kChildOut);
  if (!out) GTEST_SKIP() << "runs only as the child of the test below";
  std::string box;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
    box = AnsiToUtf8String(text).GetString();
    return IDOK;
  });
  CMerchoraApp app;
  BOOL accepted = app.CheckProgramFolder();
  app.ReadSettings();
  std::ofstream(out) << (accepted ? "accepted " : "refused ") << app.m_helpAddress.GetString() << "\n" << box;
  UiSetMessageBoxHook(nullptr);
}

// A folder GBK can spell works as any other; one it cannot is refused with a box naming it,
// instead of reading and writing the folder of the '?' spelling.
TEST(ProgramFolderNameTest, AFolderOutsideGbkIsRefusedByName) {
  if (getenv(kChildOut)) GTEST_SKIP();
  char self[4096] = {0};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  char scratch[] = "/tmp/merchora_foldername_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(scratch));
  struct Case {
    const char8_t* name;  // UTF-8 (u8: the sources' plain literals are GBK)
    const char* shown;    // as GBK shows it: the characters it lacks as '?'; empty when it has them all
  } cases[] = {{u8"店铺", ""}, {u8"Jörg", "J?rg"}, {u8"샵", "?"}};
  for (const Case& c : cases) {
    std::string utf8(reinterpret_cast<const char*>(c.name));
    SCOPED_TRACE(utf8);
    fs::path folder = fs::path(scratch) / utf8;
    fs::create_directories(folder);
    fs::path program = folder / "merchora";
    std::error_code linked;
    fs::create_hard_link(self, program, linked);
    if (linked) fs::copy_file(self, program);
    std::ofstream(folder / "tbsystem.ini") << "[gateway]\r\nhelp_url=http://127.0.0.1:9/help\r\n";
    std::string out = (fs::path(scratch) / "out.txt").string();
    fs::remove(out);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv(kChildOut, out.c_str(), 1);
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
      execl(program.c_str(), program.c_str(), "--gtest_filter=ProgramFolderNameTest.ChildChecksItsFolder",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::stringstream got;
    got << std::ifstream(out).rdbuf();
    std::string text = got.str();
    if (!*c.shown) {
      EXPECT_EQ("accepted http://127.0.0.1:9/help\n", text);
    } else {
      EXPECT_EQ(0u, text.find("refused ")) << text;
      EXPECT_NE(std::string::npos, text.find(reinterpret_cast<const char*>(u8"程序目录 "))) << text;
      EXPECT_NE(std::string::npos, text.find(std::string(scratch) + "/" + c.shown + "/")) << text;
      EXPECT_FALSE(fs::exists(fs::path(scratch) / c.shown)) << "the '?' folder was made";
    }
  }
  fs::remove_all(scratch);
}

}  // namespace

}  // namespace program_files_test
