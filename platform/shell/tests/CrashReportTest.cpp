/*
 * Starts a child program that crashes in a chosen way and checks what it leaves behind: its exit
 * code, its stderr text and a report file. The fixture gives each test a new scratch folder, Run
 * hands the mode and that folder to the child, and Report reads the file back. The last test needs
 * no child: it calls the crash-file functions in the test process itself.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/shell/CrashFile.h"
#include "platform/shell/tests/CrashChildRun.h"

namespace {

class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/merchora-crash-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
  }
  void TearDown() override {
    // rmdir removes a folder only when it is empty, so a test that writes a file under a new name
    // has to add that name here. unlink on a name that was not made just fails, which is ignored.
    for (const char* f : {"/report.txt", "/stderr.txt", "/appended.txt", "/link.txt", "/new.txt"}) unlink((m_dir + f).c_str());
    rmdir(m_dir.c_str());
  }
  CrashChildResult Run(const char* mode) {
    return RunCrashChild(CRASH_CHILD, mode, m_dir, m_dir + "/stderr.txt");
  }
  std::string Report() { return ReadWholeFile(m_dir + "/report.txt"); }
  std::string m_dir;
};

TEST_F(CrashReportTest, EachFatalKindReachesTheFilterAndEndsTheProcessByItsSignal) {
  struct Case {
    const char* mode;
    int signal;
    const char* code;
    // Simply a second text to find in the report. For "throw" it is the exception's type in
    // mangled form: St stands for std::, and 13 is the length of runtime_error.
    const char* signalLine;
  } cases[] = {
      {"segv", SIGSEGV, "exception code: 0xc0000005 (3221225477)", "signal: 11 SIGSEGV"},
      {"divide", SIGFPE, "exception code: 0xc0000094 (3221225620)", "signal: 8 SIGFPE"},
      {"trap", SIGTRAP, "exception code: 0x80000003 (2147483651)", "signal: 5 SIGTRAP"},
      {"throw", SIGABRT, "exception code: 0xe06d7363", "uncaught C++ exception of type St13runtime_error"},
      // Only an alternate signal stack lets the handler run after a stack overflow.
      {"overflow", SIGSEGV, "exception code: 0xc0000005", "signal: 11 SIGSEGV"},
      {"thread", SIGSEGV, "exception code: 0xc0000005", "signal: 11 SIGSEGV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CrashChildResult result = Run(c.mode);
    ASSERT_TRUE(result.started);
    // Death by a signal shows as 128 plus its number: SIGSEGV is 11, so "segv" has to give 139.
    EXPECT_EQ(DWORD(128 + c.signal), result.exitCode) << result.stderrText;
    std::string report = Report();
    EXPECT_NE(std::string::npos, report.find(c.code)) << report;
    EXPECT_NE(std::string::npos, report.find(c.signalLine)) << report;
    for (const char* part : {"process: ", "thread: ", "address: 0x", "backtrace:\n", "mappings:\n", "[stack]"})
      EXPECT_NE(std::string::npos, report.find(part)) << part;
    // Nothing of the process's memory: the secret it held is not in the report.
    EXPECT_EQ(std::string::npos, report.find("SECRET")) << report;
    struct stat st;
    ASSERT_EQ(0, stat((m_dir + "/report.txt").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // A report left by one case could otherwise satisfy the searches of the next, even if that
    // child wrote none.
    unlink((m_dir + "/report.txt").c_str());
  }
}

TEST_F(CrashReportTest, AccessViolationNamesTheWriteAndItsAddress) {
  ASSERT_EQ(DWORD(128 + SIGSEGV), Run("segv").exitCode);
  EXPECT_NE(std::string::npos, Report().find("access: write at 0x10\n")) << Report();
}

// EXCEPTION_CONTINUE_SEARCH hands the exception to what was installed before: here the
// system's default action and the runtime's terminate message.
TEST_F(CrashReportTest, ContinueSearchPassesTheExceptionOn) {
  struct Case {
    const char* mode;
    int signal;
    // The empty text is found at position 0 of every string, so the two signal cases check nothing
    // on stderr; the throw case does.
    const char* message;
  } cases[] = {
      {"pass-on-segv", SIGSEGV, ""},
      {"pass-on-trap", SIGTRAP, ""},
      {"pass-on-throw", SIGABRT, "terminate called after throwing an instance of 'std::runtime_error'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CrashChildResult result = Run(c.mode);
    EXPECT_EQ(DWORD(128 + c.signal), result.exitCode);
    EXPECT_NE(std::string::npos, Report().find("backtrace:"));
    EXPECT_NE(std::string::npos, result.stderrText.find(c.message)) << result.stderrText;
    unlink((m_dir + "/report.txt").c_str());
  }
}

// A handler that faults again could loop or hang, so what counts here is that the child ends, and
// by SIGSEGV. The report's content is left open.
TEST_F(CrashReportTest, AFaultInsideTheFilterEndsTheProcess) {
  CrashChildResult result = Run("filter-fault");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(DWORD(128 + SIGSEGV), result.exitCode);
}

TEST_F(CrashReportTest, CrashFilesArePrivateAndAppendWholeLines) {
  std::string path = m_dir + "/appended.txt";
  ASSERT_TRUE(AppendCrashFile(path.c_str(), "first", "\r\n"));
  ASSERT_TRUE(AppendCrashFile(path.c_str(), "second", "\r\n"));
  EXPECT_EQ("first\r\nsecond\r\n", ReadWholeFile(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_FALSE(AppendCrashFile((m_dir + "/no/such/folder.txt").c_str(), "x", "\n"));
  // A missing folder also gives the "file not found" code, where Windows itself would answer
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

  // An existing file, or a link, is never written: a crash names its files predictably.
  std::string report = m_dir + "/report.txt";
  // The empty line ending leaves exactly "old content" in the file, so the comparison below shows
  // a change of even one byte.
  ASSERT_TRUE(AppendCrashFile(report.c_str(), "old content", ""));
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateCrashFile(report.c_str()));
  EXPECT_EQ(DWORD(ERROR_FILE_EXISTS), GetLastError());
  std::string link = m_dir + "/link.txt";
  ASSERT_EQ(0, symlink(report.c_str(), link.c_str()));
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateCrashFile(link.c_str()));
  // Appending did extend an existing plain file above; here it is the link that makes it refuse.
  EXPECT_FALSE(AppendCrashFile(link.c_str(), "through the link", ""));
  EXPECT_EQ("old content", ReadWholeFile(report));
  HANDLE file = CreateCrashFile((m_dir + "/new.txt").c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  EXPECT_TRUE(CloseCrashFile(file));
  ASSERT_EQ(0, stat((m_dir + "/new.txt").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_FALSE(CloseCrashFile(file));
}

}  // namespace
