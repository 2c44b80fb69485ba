#pragma once
// What the start-up tests share: a scratch program folder whose settings reach the in-process
// fake marketplace with its demo seller, and a start of the program whose login dialogs are
// driven by messages as a seller would drive them, from a timer of each dialog's own loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/Profile.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "shell/LoginDialogs.h"
#include "shell/MerchoraApp.h"
#include "tests/fakes/FakeDemo.h"
#include "tests/support/TestWaits.h"
#include "transport/TransportContext.h"

namespace startuptest {
// Each test file gets its own copy: the files of one test program are compiled in several
// batches.
namespace {

namespace fs = std::filesystem;

const char kNick[] = "江南小铺掌柜";  // the demo seller, in GBK here

CString Text(HWND dialog, int id) {
  char buffer[1024] = {0};
  ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof buffer);
  return CString(buffer);
}

class StartupTest : public ScratchProgramDirTest {
 protected:
  StartupTest() : ScratchProgramDirTest("merchora_startup_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  static void TearDownTestSuite() {
    if (!s_firstStartCopy.empty()) std::system(("rm -rf '" + s_firstStartCopy + "'").c_str());
    s_firstStartCopy.clear();
  }

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    demo = std::make_unique<fakes::FakeDemo>(gateway);
    ASSERT_TRUE(gateway.Start(0));
    demo->Started();
    WriteGatewaySettings();
    SetShellOpenProgram("true");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(mutex);
      boxes.push_back(text.GetString());
      return IDOK;
    });
    CTransportContext::Get().netSleepTime = 20;
  }
  // The settings that send the program to this test's gateway.
  void WriteGatewaySettings() {
    std::string ini = dir_ + "tbsystem.ini";
    std::string port = std::to_string(gateway.Port());
    for (const char* key : {"relay_host0", "relay_host1", "relay_host2", "fixed_host", "kep_host", "mock_host"})
      WritePrivateProfileString("gateway", key, "127.0.0.1", ini.c_str());
    for (const char* key : {"port", "https_port", "mock_port"})
      WritePrivateProfileString("gateway", key, port.c_str(), ini.c_str());
    WritePrivateProfileString("gateway", "authorize_url", (gateway.BaseUrl() + "/authorize").c_str(), ini.c_str());
    WritePrivateProfileString("gateway", "redirect_url", (gateway.BaseUrl() + "/maker/authcode").c_str(),
                              ini.c_str());
    WritePrivateProfileString("system", "multhreadnum", "2", ini.c_str());
    WritePrivateProfileString("system", "https", "0", ini.c_str());  // the fake speaks plain http
  }
  void TearDown() override {
    SetLoginDialogHook(nullptr);
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    CXTPTaskDialog::SetShowHook(nullptr);
    if (app) Exit();
    gateway.Stop();
    demo.reset();
    CTransportContext::Get().netSleepTime = 6000;
    CTransportContext::Get().SetSessionKey("");
    ScratchProgramDirTest::TearDown();
  }

  // Starts the program; `act` runs on a thread of its own for each login dialog that comes
  // up, with the dialog's window and template id, as the seller's hands.
  BOOL Start(std::function<void(HWND, UINT)> act) {
    app = std::make_unique<CMerchoraApp>();
    shown.clear();
    s_act = std::move(act);
    // The seller's hands act on the dialog's own thread once its modal loop runs (a timer
    // of that loop), so every step is one the dialog handles before the next.
    SetLoginDialogHook([this](CDialog& dialog, UINT id) {
      shown.push_back(id);
      s_pending[dialog.m_hWnd] = id;
      ::SetTimer(dialog.m_hWnd, kHandsTimer, 1, &Hands);
    });
    BOOL started = app->InitInstance();
    SetLoginDialogHook(nullptr);
    s_act = nullptr;
    if (!started) {
      std::lock_guard<std::mutex> lock(mutex);
      for (const std::string& b : boxes) fprintf(stderr, "box: %s\n", b.c_str());
    }
    return started;
  }
  static void Hands(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hwnd, id);
    UINT dialogId = s_pending[hwnd];
    s_pending.erase(hwnd);
    if (s_act) s_act(hwnd, dialogId);
  }
  static constexpr UINT_PTR kHandsTimer = 0x4A11;
  static inline std::function<void(HWND, UINT)> s_act;
  static inline std::map<HWND, UINT> s_pending;
  void Exit() {
    if (CWnd* frame = app->GetMainFrame()) frame->DestroyWindow();
    // The main window's end posts WM_QUIT, which ends the message loop in the program; here
    // it must not end the next test's dialogs.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app->ExitInstance();
    app.reset();
  }
  static void Click(HWND dialog, int id, UINT code = BN_CLICKED) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  // Types the text into the code box and presses "开始".
  static void EnterCode(HWND dialog, const std::string& text) {
    ::SetWindowText(::GetDlgItem(dialog, IDC_AUTH_CODE), text.c_str());
    Click(dialog, IDOK);
  }
  std::string Code() { return demo->Auth().IssueCode(); }
  int StoredLogins() {
    CLocalDB db;
    db.OpenLoginDB((dir_ + "tblogin.db").c_str());
    int n = db.LoginGetTable("select * from userlogin;").NumRows();
    db.CloseLoginDB();
    return n;
  }
  bool BoxSaid(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos) return true;
    return false;
  }
  // A first start through the code dialog with a fresh code.
  void FirstStart(std::string code = std::string()) {
    if (code.empty()) code = Code();
    ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
    Exit();
  }
  // The program folder a first start leaves (its settings, the stored login, the account
  // folder with its databases), for tests that start from there. The first call in a test
  // program makes it by FirstStart and keeps a copy; later calls lay that copy into their own
  // folder, the same files at a fraction of a start's cost, pointed at their own gateway. The
  // demo seller's session is the same in every run, so the stored login stays good.
  void StoredFirstStart() {
    if (s_firstStartCopy.empty()) {
      FirstStart();
      if (HasFatalFailure()) return;
      std::string copy = "/tmp/merchora_first_start_XXXXXX";
      ASSERT_NE(mkdtemp(copy.data()), nullptr);
      fs::copy(dir_, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      s_firstStartCopy = copy;
      return;
    }
    fs::copy(s_firstStartCopy, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteGatewaySettings();
  }
  static inline std::string s_firstStartCopy;

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakeDemo> demo;
  std::unique_ptr<CMerchoraApp> app;
  std::vector<UINT> shown;
  std::mutex mutex;
  std::vector<std::string> boxes;
};

}  // namespace
}  // namespace startuptest
