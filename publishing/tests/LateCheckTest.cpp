// A submit whose answer was lost while the network was down (the check right after it could
// not read the shop's lists either) is settled later: at the next start, when the seller runs
// it again, or at a start days later. Meanwhile what the shop holds of the title changed:
// - made: the platform made the copy, on sale;
// - existed_before: nothing was made, and the seller put on sale an older listing of the same
//   product (same title, category and price) that sat in stock, never downloaded;
// - sold_out / off_shelf: the copy was made and then sold its stock, or the platform took it
//   down: it is under the in-stock list's sold_out or violation_off_shelf banner.
// Only an item the platform made after the send is the copy: it is found in whatever state it
// is in and never made twice; an older listing is never taken for it, and the outcome stays
// unknown beside it (nothing deleted, joined or recorded published).
#include "publishing/tests/OnlineItemsFixture.h"

#include "service/PublishSentMarks.h"
#include "tests/fakes/FakeItemWalkMethods.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace late_check_test {
namespace {

const char kTitle[] = "晚些核对的宝贝";
const char kSubmit[] = "alibaba.item.publish.distribute.submit";
constexpr int64_t kRenewed = 9801, kPrototype = 9811, kLocal = 9451;
constexpr int64_t kOlderListing = 600000099001LL;
const char kLongAgo[] = "2026-10-01 10:00:00";
constexpr long long kDays = 3 * 24 * 3600;

enum class Road { Renewal, Fission, LocalItem };
enum class Later { NextStart, RunAgain, DaysLater };
enum class Kind { Made, ExistedBefore, SoldOut, OffShelf };

struct Case {
  Road road;
  Later later;
  Kind kind;
};

std::string Name(const Case& c) {
  static const char* const roads[] = {"renewal", "fission", "local_item"};
  static const char* const laters[] = {"next_start", "run_again", "days_later"};
  static const char* const kinds[] = {"made", "existed_before", "sold_out", "off_shelf"};
  return std::string(roads[int(c.road)]) + "_" + laters[int(c.later)] + "_" + kinds[int(c.kind)];
}

class LateCheck : public OnlineItemsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    StoreOnline(kRenewed, kTitle);
    InShop(kRenewed, kTitle, kLongAgo);
    StoreOnline(kPrototype, "裂变原形");
    InShop(kPrototype, "裂变原形", kLongAgo);
    ASSERT_GT(db.UserExecDML("insert into plugliebianitemimgstmp(num_iid,type,url,position,properties) values"
                             "('9811','0','/imgextra/i1/2200001/a.jpg','0','');"),
              0);
    AddItem(kLocal, kTitle, "", Picture("local.jpg", 80, 80, 1));
  }
  int32_t Run(Road road) {
    switch (road) {
      case Road::Renewal: return Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr);
      case Road::Fission: return Svc().PublishFissionItem(std::to_string(kPrototype).c_str(), kTitle, nullptr);
      case Road::LocalItem: return Svc().PublishItem(std::to_string(kLocal).c_str(), nullptr, 1);
    }
    return 0;
  }
  // The price the road sends: the local item's own, or the online item's edit schema's.
  static const char* SentPrice(Road road) { return road == Road::LocalItem ? "19.90" : "45.00"; }
  // The lists cannot be read once the submit has left, while listsDown holds.
  void ListsDownAfterTheSubmit() {
    for (const char* method : {"taobao.items.onsale.get", "taobao.items.inventory.get"}) {
      fakes::FakeGateway::SessionRule rule;
      fakes::FakeGateway::MethodHandler inner = gateway.Handler(method, &rule);
      gateway.SetMethod(
          method,
          [inner, down = listsDown](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
            if (*down && g.CountMethod(kSubmit) > 0)
              return fakes::MethodReply{
                  fakes::FakeGateway::ErrorXml("40", "Missing required arguments", "isv.missing-parameter")};
            return inner(g, r);
          },
          rule);
    }
  }
  void ChangeShop(const std::function<void(fakes::FakeItem&)>& change) {
    std::vector<fakes::FakeItem> items = gateway.Shop().Items();
    gateway.Shop().Clear();
    for (fakes::FakeItem& item : items) {
      change(item);
      gateway.Shop().AddItem(item);
    }
  }
  void ChangeItem(int64_t n, const std::function<void(fakes::FakeItem&)>& change) {
    ChangeShop([&](fakes::FakeItem& item) {
      if (item.numIid == n) change(item);
    });
  }
  // Everything that happened so far happened days ago: the send and what the shop shows.
  void DaysPass() {
    ASSERT_GT(db.UserExecDML("update publishsent set senttime=datetime(senttime,'-3 days');"), 0);
    ChangeShop([](fakes::FakeItem& item) {
      for (std::string* time : {&item.created, &item.listTime, &item.modified}) *time = fakes::TimeBefore(*time, kDays);
    });
  }
  int JointsTo(const std::string& n) {
    int joints = 0;
    for (const fakes::GatewayRequest& r : gateway.Requests())
      joints += r.Param("method").rfind("taobao.item.joint", 0) == 0 && r.Param("num_iid") == n;
    return joints;
  }
  std::shared_ptr<std::atomic<bool>> listsDown = std::make_shared<std::atomic<bool>>(true);
};

TEST_P(LateCheck, OnlyAnItemMadeAfterTheSendIsTheCopyInEveryState) {
  Watchdog dog;
  const Case& c = GetParam();
  const bool made = c.kind != Kind::ExistedBefore;
  if (!made) {
    fakes::FakeItem older;  // the same product, in stock since long ago
    older.numIid = kOlderListing;
    older.title = Utf8(kTitle);
    older.cid = atoi(kPublishCid);
    older.price = SentPrice(c.road);
    older.approveStatus = "instock";
    older.created = older.listTime = older.modified = kLongAgo;
    gateway.Shop().AddItem(older);
  }
  ListsDownAfterTheSubmit();
  // Dropped before the platform acted, or made with the answer lost.
  fakes::GatewayFault lost = fakes::GatewayFault::Of(made ? fakes::GatewayFault::Kind::Http500
                                                          : fakes::GatewayFault::Kind::Drop);
  lost.method = kSubmit;
  gateway.PushFault(lost);
  EXPECT_NE(1, Run(c.road));
  ASSERT_EQ(made ? 1u : 0u, publish.Accepted().size());
  ASSERT_EQ(1, Marks()) << "the outcome is left unknown";
  const std::string copy = made ? publish.Accepted()[0].itemId : std::string();

  switch (c.kind) {
    case Kind::Made: break;
    case Kind::ExistedBefore:
      ChangeItem(kOlderListing, [&](fakes::FakeItem& item) {
        item.approveStatus = "onsale";
        item.listTime = item.modified = Now();
      });
      break;
    case Kind::SoldOut:
      ChangeItem(atoll(copy.c_str()), [&](fakes::FakeItem& item) {
        item.num = 0;
        item.approveStatus = "instock";
        item.modified = Now();
      });
      break;
    case Kind::OffShelf:
      ChangeItem(atoll(copy.c_str()), [&](fakes::FakeItem& item) {
        item.banner = "violation_off_shelf";
        item.approveStatus = "instock";
        item.modified = Now();
      });
      break;
  }
  *listsDown = false;
  if (c.later == Later::DaysLater) DaysPass();
  if (c.later == Later::RunAgain)
    Run(c.road);
  else
    Svc().SettleSentMarks();

  EXPECT_EQ(made ? 1u : 0u, publish.Accepted().size()) << "made twice, or made though the copy was known";
  EXPECT_EQ(0, JointsTo(std::to_string(kOlderListing))) << "pictures joined to the older listing";
  if (!made) {
    EXPECT_EQ(0, DeleteCalls(kRenewed)) << "the renewed item deleted, though no copy of it was made";
    EXPECT_NE("8", Local(kLocal, "item_state")) << "recorded published on the older listing";
    EXPECT_EQ(1, Marks()) << "the outcome cannot be told beside the older listing";
    return;
  }
  // The copy is known: the local item recorded published, a fission run again joins its
  // pictures to the copy, a fission settled at a start keeps the copy's number for its run.
  if (c.road == Road::LocalItem) EXPECT_EQ("8", Local(kLocal, "item_state"));
  if (c.road == Road::Fission) {
    EXPECT_EQ(c.later == Later::RunAgain ? 1 : 0, JointsTo(copy));
    CPublishSentMark mark;
    if (c.later != Later::RunAgain && publishsent::FindNewItem(db, kSentFission, "9811", kTitle, mark))
      EXPECT_EQ(CString(copy.c_str()), mark.itemId);
  }
  if (c.road == Road::Renewal) EXPECT_LE(DeleteCalls(kRenewed), 1);
}

// The start found the copy (sold out since) and recorded the local item published: the seller
// publishing it again sends nothing, the row says it is published.
TEST_F(LateCheck, ALocalItemRecordedPublishedIsNotSentAgain) {
  Watchdog dog;
  ListsDownAfterTheSubmit();
  fakes::GatewayFault lost = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Http500);
  lost.method = kSubmit;
  gateway.PushFault(lost);
  EXPECT_NE(1, Run(Road::LocalItem));
  ASSERT_EQ(1u, publish.Accepted().size());
  ChangeItem(atoll(publish.Accepted()[0].itemId.c_str()), [&](fakes::FakeItem& item) {
    item.num = 0;
    item.approveStatus = "instock";
  });
  *listsDown = false;
  Svc().SettleSentMarks();
  ASSERT_EQ("8", Local(kLocal, "item_state"));
  gateway.ClearRequests();
  EXPECT_EQ(1, Run(Road::LocalItem));
  EXPECT_EQ(1u, publish.Accepted().size()) << "in the shop twice";
  EXPECT_EQ(0, gateway.CountMethod("taobao.picture.upload"));
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Road road : {Road::Renewal, Road::Fission, Road::LocalItem})
    for (Later later : {Later::NextStart, Later::RunAgain, Later::DaysLater})
      for (Kind kind : {Kind::Made, Kind::ExistedBefore, Kind::SoldOut, Kind::OffShelf})
        cases.push_back({road, later, kind});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, LateCheck, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return Name(i.param); });

}  // namespace
}  // namespace late_check_test
