#pragma once
// A service object talking to the fake gateway, in a scratch program folder whose
// "tbsystem.ini" the test writes first, with a fake application host and task windows that
// log what the service's callbacks report.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/NotifyContext.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/Profile.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

// The application as the service sees it.
class FakeServiceHost : public IServiceHost {
 public:
  CString SellerNick() const override { return nick; }
  CString SellerUserId() const override { return "2200001"; }
  CString ShopType() const override { return shopType; }
  CString UserDataDir() const override { return dataDir; }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return "m.shop.example"; }
  CString AuthorizePageAddress() const override { return authorizePage; }
  CString ContainerAddress() const override { return containerAddress; }
  // The service's tests send small stand-in files: each counts as a picture.
  int PictureFileLoads(const char*) const override { return 1; }
  int PictureBytesLoad(const char*, size_t) const override { return 1; }
  // Whether a picture keeps its ratio (needs no padding); the tests of square pictures say so.
  int PictureKeepsRatio(const char*, int) const override { return keepsRatio; }
  int PictureBytesKeepRatio(const char*, size_t, int) const override { return keepsRatio; }
  int keepsRatio = 0;

  CString nick = "演示卖家";
  CString shopType = "C";
  CString dataDir;
  CString authorizePage = "https://oauth.example/authorize";
  CString containerAddress;
};

// A task row's two windows on threads of their own; every message of the task protocol is
// logged as "<window> <message> <lParam>" (texts as they came).
class TaskWindows {
 public:
  TaskWindows() : notify_(Logger("notify")), owner_(Logger("owner")) {}

  // A context as the task pane makes it (count 0); its cancel event may be set, and its
  // lParam tells the owner what finished.
  CNotifyContext* MakeContext(HANDLE cancel = nullptr, DWORD kind = 4) {
    auto* c = new CNotifyContext;
    c->m_hNotifyWnd = notify_.hwnd();
    c->m_hOwnerWnd = owner_.hwnd();
    c->m_wParam = 7;
    c->m_lParam = kind;
    c->m_hCancelEvent = cancel;
    return c;
  }
  // Adds a line of the test's own to the same log (callback bodies mark their runs).
  void Mark(const std::string& line) { Add(line); }

  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  int Count(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& l : log_) n += l == line;
    return n;
  }
  // The messages one window received, in order, without the window's name.
  std::vector<std::string> Of(const std::string& window) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const std::string& l : log_)
      if (l.compare(0, window.size() + 1, window + " ") == 0) out.push_back(l.substr(window.size() + 1));
    return out;
  }
  bool WaitFor(const std::string& line, int times = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [&] {
      int n = 0;
      for (const std::string& l : log_) n += l == line;
      return n >= times;
    });
  }
  // Sent and posted messages interleave as Windows delivers them: the job has ended once the
  // owner heard the completion and a marker posted to the notify window after it arrived,
  // so every position posted before the completion is logged too.
  bool WaitEnded(const std::string& completion = "owner 12934 4") {
    if (!WaitFor(completion)) return false;
    PostMessage(notify_.hwnd(), kEndMarker, 0, 0);
    return WaitFor("notify " + std::to_string(kEndMarker) + " 0");
  }
  // Waits until the owner window has heard the completion (the last message of a job).
  bool WaitFinished(int times = 1) { return WaitFor("owner 12934 4", times); }

 private:
  static constexpr UINT kEndMarker = WM_USER + 999;
  Handler Logger(const std::string& name) {
    return [this, name](HWND, UINT msg, WPARAM, LPARAM lp) -> LRESULT {
      if (msg < WM_USER) return -2;
      bool text = (msg == WM_TASK_ERROR || msg == WM_UPLOAD_ITEM_FAILED ||
                   msg == WM_UPLOAD_MAIN_PICTURE_TEXT || msg == WM_UPLOAD_RESULT_TEXT) && lp;
      Add(name + " " + std::to_string(msg) + " " +
          (text ? std::string(reinterpret_cast<const char*>(lp)) : std::to_string(lp)));
      return 1;
    };
  }
  void Add(const std::string& line) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back(line);
    }
    cv_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> log_;
  WindowThread notify_;
  WindowThread owner_;
};

class ServiceTest : public ScratchProgramDirTest {
 protected:
  ServiceTest() : ScratchProgramDirTest("merchora_service_") {}

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    gateway.AddApp("21000001", "current-secret");
    gateway.AddApp("23000002", "second-secret");
    gateway.SetSession("6100session");
    gateway.Shop().MakeDemo(5);
    ASSERT_NE(0, gateway.Start());
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
    ctx.SetSessionKey("6100session");
    ctx.netSleepTime = 20;
    ctx.serverTimeOffset = 0;
    ctx.ResetSessionInvalid();
    host.dataDir = CString(dir_.c_str()) + "演示卖家";
    SetServiceHost(&host);
  }
  void TearDown() override {
    service.reset();
    SetServiceHost(nullptr);
    gateway.Stop();
    CTransportContext::Get().netSleepTime = 6000;
    ScratchProgramDirTest::TearDown();
  }

  // [system] tasknum of the program folder's settings file (before Service()).
  void SetTaskNum(const char* value) {
    WritePrivateProfileString("system", "tasknum", value, (dir_ + "tbsystem.ini").c_str());
  }
  CTBService& Service() {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    // Long enough that a slow machine never reaches them; a test about a time-out sets its own.
    s.requestTimeout = kEventWaitMs;
    s.sessionTimeout = kEventWaitMs;
    service = std::make_unique<CTBService>(s);
    return *service;
  }
  // Free slots of the task semaphore, counted by taking them all and giving them back.
  static int FreeSlots(CTBService& s) {
    int n = 0;
    while (WaitForSingleObject(s.TaskSemaphore(), 0) == WAIT_OBJECT_0) ++n;
    if (n) ReleaseSemaphore(s.TaskSemaphore(), n, nullptr);
    return n;
  }

  fakes::FakeGateway gateway;
  FakeServiceHost host;
  std::unique_ptr<CTBService> service;
};
