#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/tests/CrashChildRun.h"
#include "platform/base/SystemTime.h"
#include "tests/support/TestWaits.h"

namespace crash_handler_test {

namespace {

// The local time as the dump file name writes it.
std::string Stamp(time_t t) {
  struct tm local;
  LocalTimeFromSeconds(t, &local);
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
    std::filesystem::remove_all(m_dir);
    unlink((m_errDir + "/stderr.txt").c_str());
    rmdir(m_errDir.c_str());
  }
  CrashChildResult Run(const char* mode, bool readOnlyFolder = false) {
    return RunCrashChild(CRASH_CHILD, mode, m_dir, m_errDir + "/stderr.txt", readOnlyFolder, kEventWaitMs);
  }
  // The program folder's log folder, where the crash files go.
  std::string LogDir() { return m_dir + "/log"; }
  std::vector<std::string> Files(const std::string& folder = "") {
    std::vector<std::string> names;
    if (DIR* d = opendir((folder.empty() ? LogDir() : folder).c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::vector<std::string> Dumps() {
    std::vector<std::string> dumps;
    for (const std::string& name : Files())
      if (name.size() >= 29 && name.compare(0, 11, "zarvinware_") == 0 &&
          name.compare(name.size() - 4, 4, ".dmp") == 0)
        dumps.push_back(name);
    return dumps;
  }
  std::string Log() { return ReadWholeFile(LogDir() + "/zarvinware_dmp_error.log"); }
  mode_t Mode(const std::string& name) {
    struct stat st = {};
    stat((LogDir() + "/" + name).c_str(), &st);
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
    EXPECT_NE(std::string::npos, ReadWholeFile(LogDir() + "/" + dumps[0]).find("backtrace:"));
    EXPECT_EQ(0600u, Mode(dumps[0]));
    EXPECT_EQ(0600u, Mode("zarvinware_dmp_error.log"));
    EXPECT_EQ("", result.stderrText);
    EXPECT_EQ(0700u, Mode("."));
    EXPECT_EQ(std::vector<std::string>{"log"}, Files(m_dir)) << "nothing lands in the current folder";
    for (const std::string& name : Files()) unlink((LogDir() + "/" + name).c_str());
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
  EXPECT_TRUE(Files(m_dir).empty());
  // The exception line and the failed dump's line both found no log.
  EXPECT_EQ("Failed to open log file.\nFailed to open log file.\n", result.stderrText);
}

// The crash files' names are predictable: links planted under them (the log's fixed name,
// the dump's names of the next seconds) must not lead the crash into another file.
TEST_F(CrashHandlerTest, CrashFilesAreNeverWrittenThroughALink) {
  std::string victim = m_errDir + "/victim";
  const std::string kept = "the seller's own file\n";
  std::ofstream(victim) << kept;
  ASSERT_EQ(0, mkdir(LogDir().c_str(), 0700));
  ASSERT_EQ(0, symlink(victim.c_str(), (LogDir() + "/zarvinware_dmp_error.log").c_str()));
  time_t now = time(nullptr);
  for (int s = 0; s < 5; ++s)
    ASSERT_EQ(0, symlink(victim.c_str(), (LogDir() + "/zarvinware_" + Stamp(now + s) + ".dmp").c_str()));
  CrashChildResult result = Run("segv");
  ASSERT_EQ(DWORD(128 + SIGSEGV), result.exitCode);
  EXPECT_EQ(kept, ReadWholeFile(victim));
  struct stat st = {};
  ASSERT_EQ(0, stat(victim.c_str(), &st));
  EXPECT_NE(0u, st.st_mode & 0044) << "the victim's mode was changed";
  // The report went to a fresh name beside the links.
  int reports = 0;
  for (const std::string& name : Files()) {
    struct stat entry = {};
    if (lstat((LogDir() + "/" + name).c_str(), &entry) == 0 && S_ISREG(entry.st_mode) &&
        ReadWholeFile(LogDir() + "/" + name).find("backtrace:") != std::string::npos)
      ++reports;
  }
  EXPECT_EQ(1, reports);
  unlink(victim.c_str());
}

// A crash on a thread that is inside the C library's time-zone lock (log stamps, time texts)
// must still write its report and end the process; and on a thread the program's kernel layer
// never saw, the handler makes no thread state (no heap in a crash).
TEST_F(CrashHandlerTest, ACrashInsideATimeConversionOrOnAStrangeThreadStillEnds) {
  for (int round = 0; round < 3; ++round) {
    // A hung handler leaves the child to end itself with 5 after a minute.
    CrashChildResult result = Run("in-localtime");
    EXPECT_EQ(DWORD(128 + SIGSEGV), result.exitCode) << "round " << round << ": the handler hung";
  }
  EXPECT_EQ(3u, Dumps().size());
  for (const std::string& name : Files()) unlink((LogDir() + "/" + name).c_str());
  ASSERT_EQ(DWORD(128 + SIGSEGV), Run("thread").exitCode);
  ASSERT_EQ(1u, Dumps().size());
  EXPECT_NE(std::string::npos, ReadWholeFile(LogDir() + "/" + Dumps()[0]).find("thread: 0 (system thread "));
}

}  // namespace

}  // namespace crash_handler_test
