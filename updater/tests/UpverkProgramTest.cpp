// The real upverk program, copied into a scratch program folder and started as Merchora
// starts it: the list address as its one argument (or upverk.ini's without one), readiness
// reported, the update done over https and the program gone; and one Upverk at a time.
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/base/Profile.h"
#include "platform/kernel/Kernel.h"
#include "platform/shell/Process.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/tests/UserTestSupport.h"
#include "updater/UpverkApp.h"
#include "updater/tests/UpverkFixture.h"

namespace {

using fakes::FakeUpdateFile;
using fakes::FakeUpdateList;

class UpverkProgramTest : public UpverkTest {
 protected:
  void SetUp() override {
    UpverkTest::SetUp();
    // The single-instance name lives in this test's own runtime folder, apart from any
    // other run on the machine; the children inherit it.
    mkdir((dir_ + "run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (dir_ + "run").c_str(), 1);
    ASSERT_EQ(0, std::system(("cp '" UPVERK_PROGRAM "' '" + dir_ + "upverk'").c_str()));
    WritePrivateProfileString("upverk", "cafile", fakes::FakeMakerServer::CaFile().c_str(), Ini().c_str());
    // Were Merchora started again, this would leave its mark.
    Put("merchora", "#!/bin/sh\ntouch '" + dir_ + "merchora-started'\n");
    chmod((dir_ + "merchora").c_str(), 0755);
    Put("a.dll", "old a");
    SetGoodList();
  }
  // a.dll changed and a new file in a new folder.
  void SetGoodList() {
    FakeUpdateList list;
    FakeUpdateFile a;
    a.name = "a.dll";
    a.localpath = "a.dll";
    a.content = "new a";
    list.files.push_back(a);
    FakeUpdateFile c = a;
    c.name = "c.dat";
    c.localpath = "plugins/c.dat";
    c.content = "new c";
    list.files.push_back(c);
    maker->SetUpdateList(list);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    UpverkTest::TearDown();
  }
  std::string Ini() const { return dir_ + "upverk.ini"; }

  // Starts the copy as Merchora does; argument null: none.
  PROCESS_INFORMATION Start(const char* argument) {
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = argument ? argument : "";
    EXPECT_TRUE(CreateProcess((dir_ + "upverk").c_str(), argument ? line.data() : nullptr, nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &process));
    return process;
  }
  // Waits for the end; the exit code, or -1 when it ran on past the wait (it is ended then).
  static int WaitEnd(PROCESS_INFORMATION& p, DWORD ms = kEventWaitMs) {
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(p.hProcess, ms) == WAIT_OBJECT_0) {
      GetExitCodeProcess(p.hProcess, &code);
    } else {
      kill(pid_t(p.dwProcessId), SIGKILL);
      WaitForSingleObject(p.hProcess, kEventWaitMs);
    }
    CloseHandle(p.hThread);
    CloseHandle(p.hProcess);
    return int(code);
  }
  static void Kill(PROCESS_INFORMATION& p) { WaitEnd(p, 0); }
  void ExpectUpdated() {
    EXPECT_EQ("new a", ReadWhole(dir_ + "a.dll"));
    EXPECT_EQ("new c", ReadWhole(dir_ + "plugins/c.dat"));
    EXPECT_FALSE(Exists("temp/upverk"));
    EXPECT_FALSE(Exists("merchora-started"));
  }
};

TEST_F(UpverkProgramTest, TheArgumentsListIsInstalledAndTheProgramEnds) {
  Watchdog dog;
  PROCESS_INFORMATION p = Start(ListUrl().c_str());
  EXPECT_EQ(0u, WaitForInputIdle(p.hProcess, kEventWaitMs));
  EXPECT_EQ(0, WaitEnd(p));
  ExpectUpdated();
  EXPECT_EQ(1, maker->UpdateListRequests());
}

TEST_F(UpverkProgramTest, WithoutAnArgumentUpverkIniNamesTheList) {
  Watchdog dog;
  WritePrivateProfileString("upverk", "listurl", ListUrl().c_str(), Ini().c_str());
  PROCESS_INFORMATION p = Start(nullptr);
  EXPECT_EQ(0u, WaitForInputIdle(p.hProcess, kEventWaitMs));
  EXPECT_EQ(0, WaitEnd(p));
  ExpectUpdated();
}

TEST_F(UpverkProgramTest, ASecondUpverkIsRefusedWhileOneRuns) {
  Watchdog dog;
  FakeUpdateList stalled;
  stalled.stall = true;
  maker->SetUpdateList(stalled);
  PROCESS_INFORMATION first = Start(ListUrl().c_str());
  ASSERT_EQ(0u, WaitForInputIdle(first.hProcess, kEventWaitMs));
  {
    std::vector<std::string> boxes;
    UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
    CUpverkApp second;
    EXPECT_FALSE(second.InitInstance());
    UiSetMessageBoxHook(nullptr);
    EXPECT_EQ(std::vector<std::string>{"升级软件正在运行中！"}, boxes);
  }
  // A second program shows no window: it never becomes ready.
  PROCESS_INFORMATION refused = Start(ListUrl().c_str());
  EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForInputIdle(refused.hProcess, QuietMs(1500)));
  Kill(refused);
  Kill(first);

  // Once the first has ended, the next one runs.
  HANDLE claimed = nullptr;
  EXPECT_TRUE(CUpverkApp::ClaimSingleInstance(&claimed));
  EXPECT_NE(nullptr, claimed);
  CloseHandle(claimed);
  SetGoodList();
  PROCESS_INFORMATION next = Start(ListUrl().c_str());
  EXPECT_EQ(0u, WaitForInputIdle(next.hProcess, kEventWaitMs));
  EXPECT_EQ(0, WaitEnd(next));
  ExpectUpdated();
}

}  // namespace
