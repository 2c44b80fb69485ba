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

  // A context as the task pane makes it (count 0); its cancel event may be set.
  CNotifyContext* MakeContext(HANDLE cancel = nullptr) {
    auto* c = new CNotifyContext;
    c->m_hNotifyWnd = notify_.hwnd();
    c->m_hOwnerWnd = owner_.hwnd();
    c->m_wParam = 7;
    c->m_lParam = 4;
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
  // Waits until the owner window has heard the completion (the last message of a job).
  bool WaitFinished(int times = 1, int ms = 30000) { return WaitFor("owner 12934 4", times, ms); }
  // Waits until the line has been logged `times` times (an upload step ends with
  // "owner 12854 4").
  bool WaitFor(const std::string& line, int times = 1, int ms = 30000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      int n = 0;
      for (const std::string& l : log_) n += l == line;
      return n >= times;
    });
  }

 private:
  Handler Logger(const std::string& name) {
    return [this, name](HWND, UINT msg, WPARAM, LPARAM lp) -> LRESULT {
      if (msg < WM_USER) return -2;
      bool text = msg == WM_TASK_ERROR || msg == WM_UPLOAD_ITEM_FAILED ||
                  msg == WM_UPLOAD_MAIN_PICTURE_TEXT;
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
    s.requestTimeout = 10000;
    s.sessionTimeout = 10000;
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
