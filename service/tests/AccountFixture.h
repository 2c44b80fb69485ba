#pragma once
// A service whose application has a seller account: the account's system and user databases
// in the scratch folder (registered as the program's), the seller record, the shop, the
// settings the service reads through its host, the fake marketplace's catalogue, and a task
// row whose two windows log every message the callbacks send or post.

#include "service/tests/ServiceFixture.h"

#include "service/ShopInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeCatalogueMethods.h"

#include <functional>

// UTF-8 text for the fake marketplace from a u8 literal.
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class AccountHost : public FakeServiceHost {
 public:
  CSellerUserInfo SellerRecord() const override { return seller; }
  CShopInfo* ShopInfo() const override { return &shop; }
  int UploadItemLimited() const override { return uploadItemLimited; }
  void SetSessionState(int state) override { sessionState = state; }
  void SetStatusPaneText(int paneId, const char* text) override {
    panes.push_back(std::to_string(paneId) + " " + text);
  }

  CSellerUserInfo seller;
  mutable CShopInfo shop;
  int uploadItemLimited = 0;
  int sessionState = 0;
  std::vector<std::string> panes;
};

// The two windows of one task row; every message is logged as "<window> <message> <lParam>"
// (texts as they came). Sent and posted messages interleave as Windows delivers them, so
// tests wait for the lines they expect instead of for a moment.
class TaskRow {
 public:
  TaskRow() : notify_(Logger("notify")), owner_(Logger("owner")) {}

  CNotifyContext* MakeContext(DWORD kind = 4) {
    auto* c = new CNotifyContext;
    c->m_hNotifyWnd = notify_.hwnd();
    c->m_hOwnerWnd = owner_.hwnd();
    c->m_wParam = 7;
    c->m_lParam = kind;
    return c;
  }
  // The messages one window received, in order.
  std::vector<std::string> Of(const std::string& window) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const std::string& l : log_)
      if (l.compare(0, window.size() + 1, window + " ") == 0) out.push_back(l.substr(window.size() + 1));
    return out;
  }
  bool WaitFor(const std::string& line, int times = 1, int ms = 60000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      int n = 0;
      for (const std::string& l : log_) n += l == line;
      return n >= times;
    });
  }
  // The job has ended: the owner heard the completion, and a marker posted to the notify
  // window after it arrived, so every position posted before the completion is logged too.
  bool WaitEnded(const std::string& completion = "owner 12934 4") {
    if (!WaitFor(completion)) return false;
    PostMessage(notify_.hwnd(), kMarker, 0, 0);
    return WaitFor("notify " + std::to_string(kMarker) + " 0");
  }

 private:
  static constexpr UINT kMarker = WM_USER + 999;
  Handler Logger(const std::string& name) {
    return [this, name](HWND, UINT msg, WPARAM, LPARAM lp) -> LRESULT {
      if (msg < WM_USER) return -2;
      bool text = msg == WM_TASK_ERROR;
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

class AccountTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    ASSERT_EQ(db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    SetStoreLocalDB(&db);
    account.dataDir = host.dataDir;
    account.seller.account = account.seller.nick = "demo_seller";
    account.seller.type = "C";
    account.seller.has_shop = 1;
    SetServiceHost(&account);
    catalogue.kepAppKey = "23000002";
    fakes::AddCatalogueMethods(gateway, catalogue);
  }
  void TearDown() override {
    // No callback may reach the databases once they are closed.
    service.reset();
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    db.CloseSystemDB();
    ServiceTest::TearDown();
  }
  // One value of a query on the system or the user database ("" when there is no row).
  std::string SystemValue(const char* sql) { return First(db.SystemGetTable(sql)); }
  std::string UserValue(const char* sql) { return First(db.UserGetTable(sql)); }
  int SystemCount(const char* sql) { return atoi(SystemValue(sql).c_str()); }
  int UserCount(const char* sql) { return atoi(UserValue(sql).c_str()); }
  std::vector<std::string> Sent(const std::string& method) {
    std::vector<std::string> out;
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method) out.push_back(r.rawBody);
    return out;
  }
  fakes::GatewayRequest LastOf(const std::string& method) {
    fakes::GatewayRequest last;
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method) last = r;
    return last;
  }

  CLocalDB db;
  AccountHost account;
  fakes::FakeCatalogue catalogue;

 private:
  static std::string First(CppSQLite3Table t) { return t.NumRows() > 0 ? t.GetStringField(0, "") : ""; }
};
