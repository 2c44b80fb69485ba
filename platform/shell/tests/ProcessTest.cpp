/*
 * Starts real programs through CreateProcess and checks their command line, handles, exit codes
 * and the readiness report from child to parent. Start fills m_info, WaitForEnd waits on its
 * process handle and reads the exit code, and TearDown ends and closes what m_info still holds. A
 * test that starts a second program therefore has to close and clear m_info first. The readiness
 * tests pair WaitForInputIdle here with ReportInputIdle in a small child program; the last test
 * calls the latter in this process.
 */
#include "platform/shell/Process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merchora-process-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
  }
  void TearDown() override {
    if (m_info.hProcess) {
      kill(static_cast<pid_t>(m_info.dwProcessId), SIGKILL);
      // The wait can be unlimited because SIGKILL cannot be caught or ignored. It also ensures the
      // child is gone before its folder is removed.
      WaitForSingleObject(m_info.hProcess, INFINITE);
      CloseHandle(m_info.hProcess);
      CloseHandle(m_info.hThread);
    }
    system(("rm -rf '" + m_dir + "'").c_str());
  }
  BOOL Start(const char* program, const char* commandLine, const char* directory = nullptr) {
    STARTUPINFO si = {};
    si.cb = sizeof(si);
    // CreateProcess takes a writable command line, so it gets a copy and not the caller's literal.
    std::string line = commandLine ? commandLine : "";
    return CreateProcess(program, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE, 0,
                         nullptr, directory, &si, &m_info);
  }
  DWORD WaitForEnd() {
    // Bounded, so that a child that hangs fails the test and does not block the run.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_info.hProcess, kEventWaitMs));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(m_info.hProcess, &code));
    return code;
  }
  bool Exists(const std::string& name) {
    struct stat st;
    return stat((m_dir + "/" + name).c_str(), &st) == 0;
  }
  std::string m_dir;
  PROCESS_INFORMATION m_info = {};
};

TEST_F(ProcessTest, CommandLineReachesTheProgramWholeWithoutAShell) {
  // touch makes exactly one file named by its one argument, in the given folder; the GBK
  // name arrives as UTF-8.
  ASSERT_TRUE(Start("/usr/bin/touch", "a b;c $(touch pwned) \xb5\xea", m_dir.c_str()));
  EXPECT_EQ(0u, WaitForEnd());
  EXPECT_TRUE(Exists("a b;c $(touch pwned) \xe5\xba\x97"));
  // A shell would have run the $(...) and left "pwned"; a split at the blanks would have left "a".
  EXPECT_FALSE(Exists("pwned"));
  EXPECT_FALSE(Exists("a"));
}

TEST_F(ProcessTest, HandlesAreWaitableAndGiveTheExitCode) {
  ASSERT_TRUE(Start("/bin/sleep", "600"));
  DWORD code = 0;
  // A timeout of 0 only polls, and the child sleeps far longer than the test takes.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_info.hProcess, 0));
  EXPECT_TRUE(GetExitCodeProcess(m_info.hProcess, &code));
  EXPECT_EQ(STILL_ACTIVE, code);
  EXPECT_EQ(m_info.dwProcessId, GetProcessId(m_info.hProcess));
  kill(static_cast<pid_t>(m_info.dwProcessId), SIGTERM);
  // SIGTERM is 15, so the code is 143.
  EXPECT_EQ(DWORD(128 + SIGTERM), WaitForEnd());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_info.hThread, 0));

  CloseHandle(m_info.hProcess);
  CloseHandle(m_info.hThread);
  // If the next Start failed with the old values still here, TearDown would kill that process id
  // and close both handles a second time.
  m_info = {};
  ASSERT_TRUE(Start("/bin/false", nullptr));
  EXPECT_EQ(1u, WaitForEnd());
}

TEST_F(ProcessTest, ProgramsThatCannotStartAreRefused) {
  std::string plain = m_dir + "/plain.txt";
  ASSERT_EQ(0, system(("echo x > '" + plain + "'").c_str()));
  struct Case {
    const char* program;
    DWORD error;
  } cases[] = {
      {"/no/such/program", ERROR_FILE_NOT_FOUND},
      {plain.c_str(), ERROR_ACCESS_DENIED},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Clears the code of the previous case, so that a call that sets none cannot pass by it.
    SetLastError(0);
    EXPECT_FALSE(Start(c.program, "x"));
    EXPECT_EQ(c.error, GetLastError()) << (c.program ? c.program : "(null)");
  }
  // A refused start leaves m_info empty, which is how TearDown knows there is nothing to end.
  EXPECT_EQ(nullptr, m_info.hProcess);
}

TEST_F(ProcessTest, WaitForInputIdleEndsWhenTheChildReportsReadiness) {
  ASSERT_TRUE(Start(PROCESS_CHILD, "ready-stay"));
  // This child never ends by itself, so the unlimited wait can return 0 only through its report.
  EXPECT_EQ(0u, WaitForInputIdle(m_info.hProcess, INFINITE));
  DWORD code = 0;
  GetExitCodeProcess(m_info.hProcess, &code);
  EXPECT_EQ(STILL_ACTIVE, code);
  EXPECT_EQ(0u, WaitForInputIdle(m_info.hProcess, 0));  // it waits only once
}

TEST_F(ProcessTest, ReadinessReportedJustBeforeTheEndStillCounts) {
  ASSERT_TRUE(Start(PROCESS_CHILD, "ready-exit"));
  EXPECT_EQ(0u, WaitForEnd());  // reported once, the second report found nothing
  // The child is already gone, yet its report has to be found before its end is taken as a
  // failure. The next test is the counterpart: an end without a report.
  EXPECT_EQ(0u, WaitForInputIdle(m_info.hProcess, INFINITE));
}

TEST_F(ProcessTest, WaitForInputIdleFailsForAChildThatEndsWithoutReporting) {
  ASSERT_TRUE(Start("/bin/true", nullptr));
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForInputIdle(m_info.hProcess, INFINITE));
  EXPECT_EQ(DWORD(ERROR_PROCESS_ABORTED), GetLastError());
}

TEST_F(ProcessTest, WaitForInputIdleTimesOutAndRefusesOtherHandles) {
  ASSERT_TRUE(Start("/bin/sleep", "600"));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForInputIdle(m_info.hProcess, 20));
  // An event can be waited on, but it is no process, so this wait has to refuse it.
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WAIT_FAILED, WaitForInputIdle(event, 0));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);
}

TEST(ReportInputIdle, WithoutAParentItReportsNothing) {
  unsetenv(INPUT_IDLE_FD_VARIABLE);
  EXPECT_FALSE(ReportInputIdle());
  setenv(INPUT_IDLE_FD_VARIABLE, "0", 1);  // a descriptor that is not the parent's pipe
  EXPECT_FALSE(ReportInputIdle());
  // The variable is removed even though the report was refused, so programs started later do not
  // inherit it.
  EXPECT_EQ(nullptr, getenv(INPUT_IDLE_FD_VARIABLE));
}

}  // namespace
