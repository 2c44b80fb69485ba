#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/shell/tests/CrashChildRun.h"

namespace {

// The local time as the dump file name writes it.
std::string Stamp(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  char text[32];
  strftime(text, sizeof(text), "%Y%m%d%H%M%S", &local);
  return text;
}

class CrashHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merchora-crashlog-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
    char errPattern[] = "/tmp/merchora-crasherr-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(errPattern));
    m_errDir = errPattern;
  }
  void TearDown() override {
    chmod(m_dir.c_str(), 0700);
    for (const std::string& name : Files()) unlink((m_dir + "/" + name).c_str());
    rmdir(m_dir.c_str());
    unlink((m_errDir + "/stderr.txt").c_str());
    rmdir(m_errDir.c_str());
  }
  CrashChildResult Run(const char* mode, bool readOnlyFolder = false) {
    return RunCrashChild(CRASH_CHILD, mode, m_dir, m_errDir + "/stderr.txt", readOnlyFolder);
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    if (DIR* d = opendir(m_dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::vector<std::string> Dumps() {
    std::vector<std::string> dumps;
    for (const std::string& name : Files())
      if (name.size() == 29 && name.compare(0, 11, "zarvinware_") == 0 &&
          name.compare(25, 4, ".dmp") == 0)
        dumps.push_back(name);
    return dumps;
  }
  std::string Log() { return ReadWholeFile(m_dir + "/zarvinware_dmp_error.log"); }
  mode_t Mode(const std::string& name) {
    struct stat st = {};
    stat((m_dir + "/" + name).c_str(), &st);
    return st.st_mode & 0777;
  }
  std::string m_dir;
  std::string m_errDir;
};

TEST_F(CrashHandlerTest, CrashWritesItsLineAndADumpNamedByTheLocalTime) {
  struct Case {
    const char* mode;
    int signal;
    const char* line;
  } cases[] = {
      {"segv", SIGSEGV, "Exception occurred: EXCEPTION_ACCESS_VIOLATION\r\n"},
      {"divide", SIGFPE, "Exception occurred: EXCEPTION_INT_DIVIDE_BY_ZERO\r\n"},
      {"trap", SIGTRAP, "Exception occurred: Unknown exception code: 2147483651\r\n"},
      {"throw", SIGABRT, "Exception occurred: Unknown exception code: 3765269347\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string before = Stamp(time(nullptr));
    CrashChildResult result = Run(c.mode);
    std::string after = Stamp(time(nullptr));
    ASSERT_TRUE(result.started);
    EXPECT_EQ(DWORD(128 + c.signal), result.exitCode) << result.stderrText;
    EXPECT_EQ(c.line, Log());
    std::vector<std::string> dumps = Dumps();
    ASSERT_EQ(1u, dumps.size());
    std::string stamp = dumps[0].substr(11, 14);
    EXPECT_LE(before, stamp);
    EXPECT_GE(after, stamp);
    EXPECT_NE(std::string::npos, ReadWholeFile(m_dir + "/" + dumps[0]).find("backtrace:"));
    EXPECT_EQ(0600u, Mode(dumps[0]));
    EXPECT_EQ(0600u, Mode("zarvinware_dmp_error.log"));
    EXPECT_EQ("", result.stderrText);
    for (const std::string& name : Files()) unlink((m_dir + "/" + name).c_str());
  }
}

TEST_F(CrashHandlerTest, TwoRunsAppendTwoLines) {
  ASSERT_EQ(DWORD(128 + SIGSEGV), Run("segv").exitCode);
  ASSERT_EQ(DWORD(128 + SIGTRAP), Run("trap").exitCode);
  EXPECT_EQ("Exception occurred: EXCEPTION_ACCESS_VIOLATION\r\n"
            "Exception occurred: Unknown exception code: 2147483651\r\n",
            Log());
}

TEST_F(CrashHandlerTest, ReadOnlyFolderLeavesOnlyTheMessageOnStandardError) {
  ASSERT_EQ(0, chmod(m_dir.c_str(), 0555));
  CrashChildResult result = Run("segv", true);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(DWORD(128 + SIGSEGV), result.exitCode);
  EXPECT_TRUE(Files().empty());
  // The exception line and the failed dump's line both found no log.
  EXPECT_EQ("Failed to open log file.\nFailed to open log file.\n", result.stderrText);
}

}  // namespace
