#pragma once
// A service whose application has a seller account: the account's system and user databases
// in the scratch folder (registered as the program's), the seller record, the shop, the
// settings the service reads through its host, and the fake marketplace's catalogue.

#include "service/tests/ServiceFixture.h"

#include "foundation/FileUtil.h"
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
  // As the application reads it at start-up: [system] use_edit_fast_update, default 1.
  int UseEditFastUpdate() const override {
    return int(GetPrivateProfileInt("system", "use_edit_fast_update", 1, GetModuleDir() + "tbsystem.ini"));
  }

  CSellerUserInfo seller;
  mutable CShopInfo shop;
  int uploadItemLimited = 0;
  int sessionState = 0;
  std::vector<std::string> panes;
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
