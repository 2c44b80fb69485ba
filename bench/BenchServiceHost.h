// The service's host in a bench: the bench seller of a fake marketplace, an account folder
// and the user database the bench opened, with no main window and no exit under way.
#pragma once

#include "service/ServiceHost.h"
#include "store/LocalDB.h"

class BenchServiceHost : public IServiceHost {
 public:
  CString SellerNick() const override { return "bench"; }
  CString SellerUserId() const override { return "2200001"; }
  CString ShopType() const override { return "C"; }
  CString UserDataDir() const override { return dataDir; }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return ""; }
  CString AuthorizePageAddress() const override { return ""; }
  CString ContainerAddress() const override { return ""; }
  CLocalDB* LocalDB() const override { return db; }
  CString dataDir;
  CLocalDB* db = nullptr;
};
