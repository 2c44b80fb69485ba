// what the complete look before a marked submit costs, and whether a seller
// whose shop holds many items of similar titles can still publish. The platform's search (q)
// finds every title that holds the item's title: a prototype and its fission copies ("T 款n"),
// a product and its variants. The look reads every page of the on-sale list, the in-stock list
// and the on-sale list again; a search holding more than 100 pages of 200 refuses the send
// ("店里的同名宝贝太多，无法全部读取") once the 100 pages are read.
// MEASURE lines print the list calls per publish and per renewal.
#include "publishing/tests/OnlineItemsFixture.h"

#include "service/PublishSentMarks.h"

#include <chrono>
#include <string>

namespace look_cost_test {
namespace {

const char kTitle[] = "纯棉短袖T恤男";

class LookCost : public OnlineItemsTest {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    StoreOnline(9801, kTitle);
    InShop(9801, kTitle, "2020-01-01 10:00:00");
    AddItem(9451, kTitle, "", Picture("a.jpg", 80, 80, 1));
  }
  // n items on sale whose titles hold the title (older than anything sent here).
  void Similar(int n, int from = 0) {
    for (int i = from; i < from + n; ++i) {
      fakes::FakeItem item;
      item.numIid = 700000000 + i;
      item.title = Utf8((std::string(kTitle) + " 款" + std::to_string(i)).c_str());
      item.listTime = item.modified = "2021-06-01 10:00:00";
      gateway.Shop().AddItem(item);
    }
  }
  int ListCalls() {
    return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
  }
};

TEST_F(LookCost, ListCallsPerPublishAndRenewal) {
  Watchdog dog;
  int similar = 0;
  for (int n : {0, 600, 4000}) {
    Similar(n - similar, similar);
    similar = n;
    ASSERT_GE(db.UserExecDML("delete from publishsent; update local_items set item_state=1;"), 0);
    gateway.ClearRequests();
    const int32_t published = Svc().PublishItem("9451", nullptr, 1);
    const int publishCalls = ListCalls();
    gateway.ClearRequests();
    printf("MEASURE similar_titles_on_sale=%d publish_result=%d list_calls_per_publish=%d\n", n, published,
           publishCalls);
  }
  gateway.ClearRequests();
  const int32_t renewed = Svc().RenewItem("9801", nullptr);
  printf("MEASURE similar_titles_on_sale=%d renewal_result=%d list_calls_per_renewal=%d\n", similar, renewed,
         ListCalls());
}

// A shop of 20,001 items on sale whose titles hold the title (a prototype with that many
// variants, or a large shop of one product line): the item can never be published, and every
// try reads 100 pages of 200 before it is refused, although the first page's total_results
// already says the search cannot be read whole.
TEST_F(LookCost, AShopWithManySimilarTitlesCanStillPublish) {
  Watchdog dog;
  Similar(20001);
  const int32_t result = Svc().PublishItem("9451", nullptr, 1);
  printf("MEASURE similar_titles_on_sale=20001 publish_result=%d list_calls=%d item_state=%s errormemo=[%s]\n", result,
         ListCalls(), Local(9451, "item_state").c_str(), Local(9451, "errormemo").c_str());
  EXPECT_EQ(1, result) << "the item cannot be published in this shop";
  EXPECT_LE(ListCalls(), 3) << "list calls spent before the refusal";
}

// A run of 16 slots killed with its submits out leaves 16 marks; the next start settles them
// in AppStartup, before the main window, with no cancel: every mark reads all pages of the
// five lists. MEASURE prints the calls the start makes before the seller sees a window.
TEST_F(LookCost, TheStartAfterAKilledTaskOf16Slots) {
  Watchdog dog;
  Similar(4000);
  for (int i = 0; i < 16; ++i) {
    AddItem(9600 + i, kTitle, "", Picture("s" + std::to_string(i) + ".jpg", 80, 80, i));
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(9600 + i);
    mark.title = kTitle;
    mark.sentTime = Now().c_str();
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {}));
  }
  gateway.ClearRequests();
  const auto start = std::chrono::steady_clock::now();
  Svc().SettleSentMarks();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("MEASURE start_after_kill marks=16 similar_titles_on_sale=4000 list_calls=%d seconds_here=%.1f\n", ListCalls(),
         s);
}

}  // namespace
}  // namespace look_cost_test
