#pragma once
// Online items for the procedures that make new items from them (renewals, fissions): an
// item's record and edit schema, its place in the shop's lists, and the marketplace's delete,
// which deletes an item once (it leaves the shop's lists and details) and refuses it
// afterwards as already deleted.
#include "publishing/tests/PublishTaskFixture.h"

#include "foundation/CodePage.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

class OnlineItemsTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    gateway.SetMethod(
        "alibaba.item.operate.delete",
        [this](fakes::FakeGateway&, const fakes::GatewayRequest& r) { return Delete(r.Param("item_id")); },
        fakes::FakeGateway::SessionRule::Needed);
  }

 public:
  static std::string Field(const std::string& id, const std::string& type, const std::string& inner) {
    return "<field id=\"" + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
  }
  static std::string Utf8(const char* text) { return AnsiToUtf8String(text).GetString(); }
  // An online item's record and its edit schema (a title and a price).
  void StoreOnline(int64_t n, const char* title) {
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(n);
    item.item_state = 0x2000;
    item.cid = kPublishCid;
    item.title = title;
    item.price = "45.00";
    ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
    schemas->SetEditSchema(std::to_string(n), "<itemRule>" + Field("title", "input", "<value>" + Utf8(title) + "</value>") +
                                                  Field("price", "input", "<value>45.00</value>") + "</itemRule>");
  }
  // An item in the shop's lists, made and listed at the time ("yyyy-mm-dd hh:mm:ss").
  void InShop(int64_t n, const char* title, const std::string& listed) {
    fakes::FakeItem online;
    online.numIid = n;
    online.title = Utf8(title);
    online.created = online.listTime = online.modified = listed;
    gateway.Shop().AddItem(online);
  }
  std::string Now() { return gateway.PlatformNowText(); }
  int DeleteCalls(int64_t n) {
    std::lock_guard<std::mutex> lock(deleteMutex);
    return deleteCalls[std::to_string(n)];
  }
  bool Deleted(int64_t n) {
    std::lock_guard<std::mutex> lock(deleteMutex);
    return deleted.count(std::to_string(n)) > 0;
  }
  bool Stored(int64_t n) {
    return UserCount(("select count(*) from items where num_iid=" + std::to_string(n) + ";").c_str()) > 0;
  }
  int Marks() { return UserCount("select count(*) from publishsent;"); }

 protected:
  // So many of the next deletes are refused (the item stays).
  int refuseDeletes = 0;

 private:
  fakes::MethodReply Delete(const std::string& id) {
    std::lock_guard<std::mutex> lock(deleteMutex);
    ++deleteCalls[id];
    if (refuseDeletes > 0 && refuseDeletes--)
      return fakes::MethodReply{fakes::FakeGateway::ErrorXml("15", "Remote service error", "isv.item-operate-refused")};
    if (!deleted.insert(id).second)
      return fakes::MethodReply{
          fakes::FakeGateway::ErrorXml("15", "Remote service error", "isv.item-is-delete:invalid-numIid-or-iid")};
    gateway.Shop().RemoveItem(atoll(id.c_str()));
    return fakes::MethodReply{"<alibaba_item_operate_delete_response><result>success</result>"
                              "</alibaba_item_operate_delete_response>"};
  }

  std::mutex deleteMutex;
  std::set<std::string> deleted;
  std::map<std::string, int> deleteCalls;
};
