// Merchora's start of the updater meets the real upverk: started from the program folder
// with the list address as its one argument, it reports readiness, Merchora ends itself,
// and the updater installs the list on its own.
#include <sys/stat.h>

#include <cstdlib>

#include "platform/base/Profile.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/SoftVersion.h"
#include "service/tests/ServiceFixture.h"
#include "tests/fakes/FakeMakerServer.h"
#include "updater/UpverkApp.h"
#include "tests/support/TestWaits.h"
#include "updater/UpverkWork.h"

namespace {

class ExitingHost : public FakeServiceHost {
 public:
  void ExitProgram() override { ++exits; }
  std::atomic<int> exits{0};
};

class UpverkStart : public ServiceTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ServiceTest::SetUp();
    SetServiceHost(&exiting);
    mkdir((dir_ + "run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (dir_ + "run").c_str(), 1);
    maker = std::make_unique<fakes::FakeMakerServer>(gateway);
    ASSERT_NE(0, maker->StartTls());
    ASSERT_EQ(0, std::system(("cp '" UPVERK_PROGRAM "' '" + dir_ + "upverk'").c_str()));
    WritePrivateProfileString("upverk", "cafile", fakes::FakeMakerServer::CaFile().c_str(),
                              (dir_ + "upverk.ini").c_str());
    std::ofstream(dir_ + "a.dll") << "old a";
    fakes::FakeUpdateList list;
    fakes::FakeUpdateFile a;
    a.name = "a.dll";
    a.localpath = "a.dll";
    a.content = "new a";
    list.files.push_back(a);
    maker->SetUpdateList(list);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    service.reset();
    maker.reset();
    unsetenv("XDG_RUNTIME_DIR");
    ServiceTest::TearDown();
  }
  // True once no Upverk runs any more (within the wait for an event).
  static bool WaitUpdaterGone() {
    const ULONGLONG end = GetTickCount64() + kEventWaitMs;
    for (;;) {
      HANDLE claimed = nullptr;
      if (CUpverkApp::ClaimSingleInstance(&claimed) && claimed) {
        CloseHandle(claimed);
        return true;
      }
      if (GetTickCount64() >= end) return false;
      Sleep(100);
    }
  }

  ExitingHost exiting;
  std::unique_ptr<fakes::FakeMakerServer> maker;
  std::vector<std::string> boxes;
};

TEST_F(UpverkStart, TheUpdaterReportsReadinessAndInstallsTheList) {
  Watchdog dog;
  CSoftVersionSettings s;
  s.updateListAddress = maker->UpdateListUrl().c_str();
  Service().SetSoftVersionSettings(s);
  EXPECT_EQ(1, service->RunAutoUpdater());
  EXPECT_EQ(1, exiting.exits.load());
  EXPECT_TRUE(boxes.empty());
  ASSERT_TRUE(WaitUpdaterGone());
  EXPECT_EQ("new a", ReadWhole(dir_ + "a.dll"));
  EXPECT_EQ(1, maker->UpdateListRequests());
}

// The address Merchora passes by default is one the updater accepts.
TEST(UpverkStartDefaults, MerchorasDefaultListAddressIsHttps) {
  Watchdog dog;
  CString host, path;
  int port = 0;
  EXPECT_TRUE(CUpverkWork::SplitUrl(CSoftVersionSettings().updateListAddress, host, path, port));
}

TEST(UpverkStartDefaults, TheBuildPutsUpverkBesideMerchora) {
  Watchdog dog;
  EXPECT_EQ(std::string(MERCHORA_PROGRAM_DIR) + "/upverk", std::string(UPVERK_PROGRAM));
}

}  // namespace
