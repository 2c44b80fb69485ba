#pragma once
// A seller account whose shop the fake marketplace pages as the item walks meet it: the walk
// items and operations of the fake, the service registered with the store (so the store's
// picture downloads reach it), picture files under "image/" of the scratch folder, and the
// page sizes and settings the service reads through its host.

#include "service/tests/AccountFixture.h"

#include "platform/base/FileApi.h"
#include "platform/net/NetDestinationGuard.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeItemWalkMethods.h"

#include <fstream>
#include <sstream>

class WalkHost : public AccountHost {
 public:
  CString MakePicturePathByNumIid(int, const CGoodsNumIID& numIid) const override {
    return imageDir + numIid.ToString() + "_0.jpg";
  }
  CString MakePropPicturePath(int, const char* numIid, int kind, const char* id) const override {
    return imageDir + numIid + (kind == 1 ? "_prop_" : "_img_") + id + ".jpg";
  }
  CString MakePicturePath(int, const char* numIid, int position) const override {
    CString p;
    p.Format("%s%s_%d.jpg", imageDir.GetString(), numIid, position);
    return p;
  }
  int ItemsPageSize() const override { return itemsPageSize; }
  int ShortItemsPageSize() const override { return shortItemsPageSize; }
  int SynchRemoveItem() const override { return synchRemoveItem; }

  CString imageDir;
  int itemsPageSize = 200;
  int shortItemsPageSize = 100;
  int synchRemoveItem = 1;
};

class ItemDownloadTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    walkHost.seller = account.seller;
    walkHost.dataDir = account.dataDir;
    walkHost.imageDir = CString((dir_ + "image/").c_str());
    CreateDirectory(walkHost.imageDir, nullptr);
    // Item pictures are fetched as outside addresses; the fake marketplace serves them on
    // loopback, which the demo's settings open the same way.
    SetOutsideFetchesMayUseLoopback(true);
    SetServiceHost(&walkHost);
    fakes::AddItemWalkMethods(gateway, walks);
  }
  void TearDown() override {
    SetOutsideFetchesMayUseLoopback(false);
    SetStoreService(nullptr);
    AccountTest::TearDown();
  }
  // The service with no repetition of busy replies in the transport, so the walks meet them.
  CTBService& WalkService() {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    s.requestTimeout = kEventWaitMs;
    s.sessionTimeout = kEventWaitMs;
    s.repetitions = 0;
    service = std::make_unique<CTBService>(s);
    SetStoreService(service.get());
    return *service;
  }
  // The values of a parameter over the requests of a method, in order.
  std::vector<std::string> ParamsOf(const std::string& method, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method) out.push_back(r.Param(name));
    return out;
  }
  // How often each item number was asked for in detail requests.
  std::map<std::string, int> DetailAsks() {
    std::map<std::string, int> asks;
    for (const std::string& list : ParamsOf("taobao.items.seller.list.get", "num_iids")) {
      std::stringstream in(list);
      std::string id;
      while (std::getline(in, id, ',')) ++asks[id];
    }
    return asks;
  }
  std::string PicturePath(int64_t numIid) { return dir_ + "image/" + std::to_string(numIid) + "_0.jpg"; }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // An item row of the online table as the store keeps it.
  void StoreItem(int64_t numIid, const char* modified, int itemState = 8192, int editState = 1,
                 const char* approve = "onsale", const char* picPath = "", const char* picMd5 = "") {
    CGoodsInfo g;
    g.num_iid.SetFromString(std::to_string(numIid).c_str());
    g.title = "stored";
    g.modified = modified;
    g.approve_status = approve;
    g.list_time = "2026-01-01 10:00:00";
    g.delist_time = "2026-01-08 10:00:00";
    g.has_showcase = "false";
    g.item_state = itemState;
    g.pic_path = picPath;
    g.pic_md5 = picMd5;
    ASSERT_GT(db.InsertItemAndNotify(&g, 0), 0);
    g.edit_state = editState;
    db.UserExecDML(("update items set edit_state=" + std::to_string(editState) + ",pic_md5='" + picMd5 +
                    "' where num_iid='" + std::to_string(numIid) + "';")
                       .c_str());
  }
  std::string ItemValue(int64_t numIid, const char* column) {
    return UserValue(("select " + std::string(column) + " from items where num_iid='" + std::to_string(numIid) + "';")
                         .c_str());
  }

  WalkHost walkHost;
  fakes::FakeItemWalks walks;
  TaskWindows task;
};
