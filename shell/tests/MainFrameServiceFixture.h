#pragma once
// What the main-window tests with a seller account share: the account over the fake
// marketplace, the application set up for it, and a main frame whose tray is there and whose
// version notices are counted, opened with the start-up jobs due at once.
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <string>

#include "autoservices/ServiceClock.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinApp.h"
#include "shell/AppAutoServicesHost.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "tests/support/TestWaits.h"

namespace mainframeservicetest {
// Each test file gets its own copy: the files of one test program are compiled in several
// batches.
namespace {

namespace fs = std::filesystem;

class TestMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  int versionAsks = 0;

 protected:
  BOOL HasTray() const override { return TRUE; }
  void AskVersionNotice() override { ++versionAsks; }
};

class MainFrameServiceTest : public AccountTest {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    AfxInitRichEdit2();
  }
  void SetUp() override {
    AccountTest::SetUp();
    app.SetSeller("demo_seller", "2200001", "C");
    // An account folder of plain characters, so that the test names it as the program does.
    accountDir = dir_ + "seller";
    app.SetUserDataDir(accountDir.c_str());
    app.SetLocalDB(&db);
    // The service frames read their settings from the account's database through the host.
    RegisterAppAutoServicesHost(&app);
    for (const char* sub : {"image", "local_image", "tmp_image"}) fs::create_directories(fs::path(accountDir) / sub);
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetModalDialogHook(nullptr);
    SetServiceClock(-1);
    CShopManageFrame::SetDuplicateKeyHook(nullptr);
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    app.SetService(nullptr);
    RegisterAppAutoServicesHost(nullptr);
    AccountTest::TearDown();
  }
  TestMainFrame* Open(CMainFrame::TimerPeriods periods = Quick()) {
    frame = new TestMainFrame(app);
    frame->SetTimerPeriods(periods);
    app.SetMainFrame(frame);
    EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    shop = frame->GetShopFrame();
    goods = shop->GetGoodsFrame();
    return frame;
  }
  // The start-up jobs at once; the watcher and the restart far away.
  static CMainFrame::TimerPeriods Quick() {
    CMainFrame::TimerPeriods p;
    p.startupJobs = 1;
    return p;
  }
  void WithService() { app.SetService(&Service()); }
  CString CurrentTabCaption() {
    CXTPTabManagerItem* tab = goods->GetReportFrame()->GetTabControl().GetSelectedItem();
    return tab ? tab->GetCaption() : CString();
  }
  std::string AccountPath(const char* sub) { return (fs::path(accountDir) / sub).string(); }

  CMerchoraApp app;
  std::string accountDir;
  TestMainFrame* frame = nullptr;
  CShopManageFrame* shop = nullptr;
  CGoodsFrame* goods = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace
}  // namespace mainframeservicetest
