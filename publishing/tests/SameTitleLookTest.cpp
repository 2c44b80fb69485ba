// The look before a marked submit reads what changed around the send, not every item whose
// title holds the title; marks of one title never settle on each other's copy; the start's
// settling of marks a killed run left can be cancelled and never sends an item twice.
#include "publishing/tests/OnlineItemsFixture.h"

#include "platform/kernel/Kernel.h"
#include "service/PublishSentMarks.h"
#include "transport/TransportContext.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace same_title_look_test {
namespace {

const char kTitle[] = "同名的宝贝";
constexpr int64_t kCopy = 600000098001LL;

class SameTitleLook : public OnlineItemsTest {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    for (int64_t n : {9801, 9802}) {
      StoreOnline(n, kTitle);
      InShop(n, kTitle, "2020-01-01 10:00:00");
    }
    StoreOnline(9811, "裂变原形");
    StoreOnline(9810, "另一个原形");
    ASSERT_GT(db.UserExecDML("insert into plugliebianitemimgstmp(num_iid,type,url,position,properties) values"
                             "('9811','0','/imgextra/i1/2200001/a.jpg','0',''),"
                             "('9810','0','/imgextra/i1/2200001/b.jpg','0','');"),
              0);
    AddItem(9451, kTitle, "", Picture("a.jpg", 80, 80, 1));
    AddItem(9450, kTitle, "", Picture("b.jpg", 80, 80, 2));
  }
  int ListCalls() {
    return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
  }
  // Items on sale whose titles hold the title, modified long before anything sent here.
  void Similar(int from, int to) {
    for (int i = from; i < to; ++i) {
      fakes::FakeItem item;
      item.numIid = 700000000 + i;
      item.title = Utf8((std::string(kTitle) + " 款" + std::to_string(i)).c_str());
      item.listTime = item.modified = "2021-06-01 10:00:00";
      gateway.Shop().AddItem(item);
    }
  }
  // A mark as a run leaves it once its look is done; sent unless it still waits.
  CPublishSentMark Leave(int kind, int64_t n, bool waiting = false) {
    CPublishSentMark mark;
    mark.title = kTitle;
    mark.sentTime = Now().c_str();
    mark.cid = kPublishCid;
    mark.price = kind == kSentLocalItem ? "19.90" : "45.00";
    mark.kind = kind;
    mark.waiting = waiting;
    if (kind == kSentLocalItem) mark.numIid = CGoodsNumIID(n);
    else mark.source = std::to_string(n).c_str();
    EXPECT_TRUE(publishsent::Mark(db, mark));
    EXPECT_TRUE(publishsent::RecordHeld(db, mark, {"9801", "9802"}));
    return mark;
  }
  void CopyOnline(int kind) {
    fakes::FakeItem copy;
    copy.numIid = kCopy;
    copy.title = Utf8(kTitle);
    copy.cid = atoi(kPublishCid);
    copy.price = kind == kSentLocalItem ? "19.90" : "45.00";
    copy.created = copy.listTime = copy.modified = Now();
    gateway.Shop().AddItem(copy);
  }
  int Joints() {
    int joints = 0;
    for (const fakes::GatewayRequest& r : gateway.Requests())
      joints += r.Param("method").rfind("taobao.item.joint", 0) == 0;
    return joints;
  }
};

// Every publish and renewal whose answer arrives reads each list once (the on-sale list, the
// in-stock list's items waiting to be listed, the on-sale list again), bounded by the
// modification time, however many similar titles the shop holds; the item is published.
TEST_F(SameTitleLook, APublishOrRenewalCostsThreeListCallsWhateverTheShopHolds) {
  Watchdog dog;
  int similar = 0;
  for (int n : {0, 600, 4000, 20001}) {
    SCOPED_TRACE(n);
    Similar(similar, n);
    similar = n;
    ASSERT_GE(db.UserExecDML("delete from publishsent; update local_items set item_state=1;"), 0);
    gateway.ClearRequests();
    EXPECT_EQ(1, Svc().PublishItem("9451", nullptr, 1));
    EXPECT_EQ(3, ListCalls());
    for (const fakes::GatewayRequest& r : gateway.Requests())
      if (r.Param("method").find("items.") != std::string::npos && r.Param("method").find(".get") != std::string::npos)
        EXPECT_FALSE(r.Param("start_modified").empty()) << r.Param("method");
    EXPECT_EQ("8", Local(9451, "item_state"));
  }
  gateway.ClearRequests();
  EXPECT_EQ(1, Svc().RenewItem("9801", nullptr));
  EXPECT_EQ(3, ListCalls());
}

// An old item of the title modified around the send (the seller's edit) is seen by the look
// and never taken for the new one; the answer lost after the copy was made settles on the copy.
TEST_F(SameTitleLook, AnItemChangedAroundTheSendIsHeldBeforeIt) {
  Watchdog dog;
  ASSERT_GT(db.UserExecDML("delete from items where num_iid=9802;"), 0);  // not in the store
  gateway.Shop().Clear();
  InShop(9802, kTitle, Now());  // changed just now: listed after the send by the clocks' margin
  fakes::GatewayFault lost = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Http500);
  lost.method = "alibaba.item.publish.distribute.submit";
  gateway.PushFault(lost);
  gateway.ClearRequests();
  EXPECT_EQ(1, Svc().PublishItem("9451", nullptr, 1));
  EXPECT_EQ("8", Local(9451, "item_state"));
  EXPECT_EQ(0, Marks());
  EXPECT_LE(ListCalls(), 8);
}

struct KillCase {
  int kind;
  const char* name;
  int64_t first, second;  // the mark stored (so checked) first, then the other
};

class KilledTwins : public SameTitleLook, public ::testing::WithParamInterface<KillCase> {};

// Two sent marks of one title and one new item of it: whichever mark is checked first, neither
// takes it; a mark whose submit never left goes without a look and leaves the other to settle.
TEST_P(KilledTwins, NeitherMarkTakesTheOneCopyAndAMarkNeverSentGoes) {
  Watchdog dog;
  const KillCase& c = GetParam();
  for (bool secondSent : {true, false}) {
    SCOPED_TRACE(secondSent ? "both sent" : "the second never sent");
    ASSERT_GE(db.UserExecDML("delete from publishsent; update local_items set item_state=1;"), 0);
    Leave(c.kind, c.first);
    Leave(c.kind, c.second, !secondSent);
    if (secondSent) CopyOnline(c.kind);
    gateway.ClearRequests();
    Svc().SettleSentMarks();
    if (c.kind == kSentFission) {
      Svc().PublishFissionItem(std::to_string(c.first).c_str(), kTitle, nullptr);
      if (secondSent) Svc().PublishFissionItem(std::to_string(c.second).c_str(), kTitle, nullptr);
    }
    if (secondSent) {
      EXPECT_EQ(2, Marks()) << "both outcomes stay unknown";
      EXPECT_FALSE(Deleted(c.first) || Deleted(c.second));
      EXPECT_EQ(0, Joints());
      EXPECT_NE("8", Local(c.first, "item_state"));
      EXPECT_NE("8", Local(c.second, "item_state"));
    } else {
      // Only the first can have made anything, and nothing of it is online yet.
      EXPECT_EQ(0, Marks()) << "the never-sent mark went";
      EXPECT_FALSE(Deleted(c.second));
    }
    gateway.Shop().Clear();
    for (int64_t n : {9801, 9802}) InShop(n, kTitle, "2020-01-01 10:00:00");
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledTwins,
                         ::testing::Values(KillCase{kSentRenewal, "renewal", 9801, 9802},
                                           KillCase{kSentRenewal, "renewal_other_order", 9802, 9801},
                                           KillCase{kSentFission, "fission", 9811, 9810},
                                           KillCase{kSentFission, "fission_other_order", 9810, 9811},
                                           KillCase{kSentLocalItem, "local_item", 9450, 9451},
                                           KillCase{kSentLocalItem, "local_item_other_order", 9451, 9450}),
                         [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

struct TwinRoad {
  int kind;
  const char* name;
  const char *sent, *waited;  // the twin whose submit is out; the item that looks meanwhile
};

class TwinLeftUnknownRoads : public SameTitleLook, public ::testing::WithParamInterface<TwinRoad> {
 protected:
  int32_t Run(const TwinRoad& road, const char* n) {
    if (road.kind == kSentRenewal) return Svc().RenewItem(n, nullptr);
    if (road.kind == kSentFission) return Svc().PublishFissionItem(n, kTitle, nullptr);
    return Svc().PublishItem(n, nullptr, 1);
  }
};

// The twin's submit is carried out but answered HTTP 500 and its check reads nothing, so its
// outcome stays unknown; the item that looked while the twin was out looks again before it
// sends, and its own lost answer never settles on the twin's copy.
TEST_P(TwinLeftUnknownRoads, TheItemThatLookedMeanwhileNeverTakesTheTwinsCopy) {
  Watchdog dog;
  const TwinRoad& road = GetParam();
  CTransportContext::Get().netSleepTime = 20;  // the check's read retries, quickly
  const char kSubmit[] = "alibaba.item.publish.distribute.submit";
  std::thread waiting;
  std::atomic<int32_t> waitedResult{0};
  fakes::FakeGateway::SessionRule rule;
  fakes::FakeGateway::MethodHandler inner = gateway.Handler(kSubmit, &rule);
  auto calls = std::make_shared<std::atomic<int>>(0);
  gateway.SetMethod(
      kSubmit,
      [&, inner, calls](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
        if (++*calls == 1) {
          const int before = ListCalls();
          waiting = std::thread([&] { waitedResult = Run(road, road.waited); });
          for (int i = 0; i < 2000 && ListCalls() < before + 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          fakes::GatewayFault unread = fakes::GatewayFault::Error("40", "Missing required arguments", "isv.missing-parameter");
          unread.method = "taobao.items.onsale.get";
          g.PushFault(unread);
          fakes::GatewayFault dropped = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Drop);
          dropped.method = kSubmit;
          g.PushFault(dropped);
        }
        return inner(g, r);
      },
      rule);
  fakes::GatewayFault made500 = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Http500);
  made500.method = kSubmit;
  gateway.PushFault(made500);
  gateway.ClearRequests();
  EXPECT_NE(1, Run(road, road.sent)) << "its check read nothing";
  if (waiting.joinable()) waiting.join();
  CTransportContext::Get().netSleepTime = 6000;
  ASSERT_EQ(1u, publish.Accepted().size());
  EXPECT_NE(1, waitedResult.load()) << "nothing of it was made";
  EXPECT_FALSE(Deleted(atoll(road.waited)));
  EXPECT_EQ(0, Joints());
  EXPECT_NE("8", Local(atoll(road.waited), "item_state"));
  EXPECT_GE(ListCalls(), 9) << "the item that looked while its twin was out looks again";
}

INSTANTIATE_TEST_SUITE_P(Roads, TwinLeftUnknownRoads,
                         ::testing::Values(TwinRoad{kSentRenewal, "renewal", "9802", "9801"},
                                           TwinRoad{kSentFission, "fission", "9810", "9811"},
                                           TwinRoad{kSentLocalItem, "local_item", "9451", "9450"}),
                         [](const ::testing::TestParamInfo<TwinRoad>& i) { return std::string(i.param.name); });

// The start's settling ends at its cancel between marks, leaving the marks for the items' own
// check; each mark it checks gets a line.
TEST_F(SameTitleLook, TheStartsSettlingEndsAtItsCancel) {
  Watchdog dog;
  Leave(kSentLocalItem, 9450);
  Leave(kSentLocalItem, 9451);
  HANDLE cancel = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  std::vector<std::string> lines;
  gateway.ClearRequests();
  EXPECT_EQ(0, Svc().SettleSentMarks(cancel, [&](const CString& t) { lines.push_back(t.GetString()); }));
  EXPECT_EQ(0, ListCalls());
  EXPECT_EQ(2, Marks());
  ASSERT_EQ(1u, lines.size());
  ResetEvent(cancel);
  lines.clear();
  EXPECT_EQ(2, Svc().SettleSentMarks(cancel, [&](const CString& t) { lines.push_back(t.GetString()); }));
  EXPECT_EQ(2u, lines.size());
  EXPECT_EQ(0, Marks()) << "nothing online: both marks go";
  CloseHandle(cancel);
}

// The item's own publish while the start's settling checks its mark: the copy found online is
// recorded once and nothing is sent.
TEST_F(SameTitleLook, AnItemWhoseMarkIsBeingSettledIsNotSentAgain) {
  Watchdog dog;
  Leave(kSentLocalItem, 9451);
  CopyOnline(kSentLocalItem);
  gateway.ClearRequests();
  std::thread settling([&] { Svc().SettleSentMarks(); });
  const int32_t published = Svc().PublishItem("9451", nullptr, 1);
  settling.join();
  EXPECT_EQ(1, published);
  EXPECT_EQ(0, gateway.CountMethod("alibaba.item.publish.distribute.submit"));
  EXPECT_EQ("8", Local(9451, "item_state"));
  EXPECT_EQ(0, Marks());
}

}  // namespace
}  // namespace same_title_look_test
