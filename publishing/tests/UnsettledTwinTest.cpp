// two items of one title in one task (tasknum 16). The twin's submit is on
// the wire, holding the title; this item has stored its mark and looked (the twin's copy not
// yet made, so not in its look) and waits for the title (TakeTitle). Its check may later take
// the twin's copy for its own whenever the twin's outcome was never settled:
// - KilledWhileATwinWaits: the program is killed there (power cut, crash, the seller ends it):
//   the twin's answer is never handled and this item's mark stays (TakeTitle clears it only on
//   a cancel). At the next start SettleSentMarks checks both marks, the newer mark first
//   (renewal and fission marks are numbered downwards).
// - TwinLeftUnknown: no kill. The twin's answer is lost (carried out, HTTP 500) and its check
//   cannot read the lists once, so its outcome stays unknown and the title is let go; this item
//   (no re-look: the twin's send was counted before its look) sends, its answer is lost too,
//   and its check finds the twin's copy as the only new item.
// Nothing of this item was ever made: the one new item of the title is the twin's copy, so
// nothing of this item may be deleted, joined or recorded on it.
#include "publishing/tests/OnlineItemsFixture.h"

#include "service/PublishSentMarks.h"
#include "transport/TransportContext.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace unsettled_twin_test {
namespace {

const char kTitle[] = "同名的宝贝";
constexpr int64_t kCopy = 600000098001LL;  // the twin's copy, made after this item's look
const char kLongAgo[] = "2020-01-01 10:00:00";

enum class What { Renewal, Fission, LocalItem };
struct Road {
  What what;
  const char* name;
  int64_t sent, waited;  // the twin whose submit was out; the item that waited for the title
};

class TwinFixture : public OnlineItemsTest {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    for (int64_t n : {9801, 9802}) {
      StoreOnline(n, kTitle);
      InShop(n, kTitle, kLongAgo);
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
  // The mark an item leaves once it has looked: stored, the items of the title it saw
  // recorded (what RecordHeldBeforeSend stores), category and price as sent.
  void LeaveLookedMark(What what, int64_t n) {
    CPublishSentMark mark;
    mark.title = kTitle;
    mark.sentTime = Now().c_str();
    mark.cid = kPublishCid;
    mark.price = what == What::LocalItem ? "19.90" : "45.00";
    mark.kind = what == What::Renewal ? kSentRenewal : what == What::Fission ? kSentFission : kSentLocalItem;
    if (what == What::LocalItem) mark.numIid = CGoodsNumIID(n);
    else mark.source = std::to_string(n).c_str();
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {"9801", "9802"}));
  }
  int JointsTo(int64_t n) {
    int joints = 0;
    for (const fakes::GatewayRequest& r : gateway.Requests())
      joints += r.Param("method").rfind("taobao.item.joint", 0) == 0 && r.Param("num_iid") == std::to_string(n);
    return joints;
  }
};

class KilledWhileATwinWaits : public TwinFixture, public ::testing::WithParamInterface<Road> {};

TEST_P(KilledWhileATwinWaits, TheTwinsCopyIsNotTakenForTheItemThatWaited) {
  Watchdog dog;
  const Road& road = GetParam();
  LeaveLookedMark(road.what, road.sent);    // its submit left first and holds the title
  LeaveLookedMark(road.what, road.waited);  // looked while the twin's submit was out, then waited
  fakes::FakeItem copy;                     // the platform made the twin's copy; then the kill
  copy.numIid = kCopy;
  copy.title = Utf8(kTitle);
  copy.cid = atoi(kPublishCid);
  copy.price = road.what == What::LocalItem ? "19.90" : "45.00";
  copy.created = copy.listTime = copy.modified = Now();
  gateway.Shop().AddItem(copy);

  Svc().SettleSentMarks();  // the next start
  // The seller runs the fission again (the start settles a fission's mark, the run joins).
  if (road.what == What::Fission) Svc().PublishFissionItem(std::to_string(road.waited).c_str(), kTitle, nullptr);

  printf("MEASURE %s deleted_%lld=%d joints_to_twins_copy=%d item_state_%lld=%s\n", road.name,
         static_cast<long long>(road.waited), DeleteCalls(road.waited), JointsTo(kCopy),
         static_cast<long long>(road.waited), Local(road.waited, "item_state").c_str());
  switch (road.what) {
    case What::Renewal:
      EXPECT_FALSE(Deleted(road.waited)) << "deleted, though no copy of it was ever made";
      break;
    case What::Fission:
      EXPECT_EQ(0, JointsTo(kCopy)) << "its prototype's picture joined to the twin's copy";
      break;
    case What::LocalItem:
      EXPECT_NE("8", Local(road.waited, "item_state")) << "recorded published on the twin's copy";
      break;
  }
}

// Which twin sent first is the task's chance; both orders of the marks' numbers are shown.
INSTANTIATE_TEST_SUITE_P(Roads, KilledWhileATwinWaits,
                         ::testing::Values(Road{What::Renewal, "renewal", 9802, 9801},
                                           Road{What::Fission, "fission", 9810, 9811},
                                           Road{What::LocalItem, "local_item", 9451, 9450}),
                         [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

class TwinLeftUnknown : public TwinFixture {};

TEST_F(TwinLeftUnknown, ARenewalIsNotDeletedOnTheCopyOfATwinWhoseOutcomeIsUnknown) {
  Watchdog dog;
  CTransportContext::Get().netSleepTime = 20;
  const char kSubmit[] = "alibaba.item.publish.distribute.submit";
  auto listCalls = [this] {
    return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
  };
  std::thread waiting;
  std::atomic<int32_t> waitedResult{0};
  fakes::FakeGateway::SessionRule rule;
  fakes::FakeGateway::MethodHandler inner = gateway.Handler(kSubmit, &rule);
  auto calls = std::make_shared<std::atomic<int>>(0);
  gateway.SetMethod(
      kSubmit,
      [&, inner, calls](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
        if (++*calls == 1) {  // 9802's submit, the title held: 9801 marks, looks and waits
          const int before = listCalls();
          waiting = std::thread([&] { waitedResult = Svc().RenewItem("9801", nullptr); });
          for (int i = 0; i < 2000 && listCalls() < before + 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          fakes::GatewayFault unread = fakes::GatewayFault::Error("40", "Missing required arguments", "isv.missing-parameter");
          unread.method = "taobao.items.onsale.get";  // 9802's check reads nothing
          g.PushFault(unread);
          fakes::GatewayFault dropped = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Drop);
          dropped.method = kSubmit;  // 9801's submit: nothing made, no answer
          g.PushFault(dropped);
        }
        return inner(g, r);  // 9802's copy made now, after 9801's look
      },
      rule);
  fakes::GatewayFault made500 = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Http500);
  made500.method = kSubmit;
  gateway.PushFault(made500);
  const int32_t twinResult = Svc().RenewItem("9802", nullptr);
  if (waiting.joinable()) waiting.join();
  CTransportContext::Get().netSleepTime = 6000;
  printf("MEASURE twin_left_unknown result_9802=%d result_9801=%d copies_made=%zu deleted_9801=%d deleted_9802=%d\n",
         twinResult, waitedResult.load(), publish.Accepted().size(), Deleted(9801), Deleted(9802));
  ASSERT_EQ(1u, publish.Accepted().size());
  EXPECT_FALSE(Deleted(9801)) << "9801 deleted on 9802's copy; no copy of 9801 was ever made";
}

}  // namespace
}  // namespace unsettled_twin_test
