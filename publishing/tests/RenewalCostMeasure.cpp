// What renewing costs in a shop of 50,000 items (the fake's demo shop: titles
// "测试宝贝 n", outer ids "SKU-n", half on sale), all of them in the local store: 100 items
// renewed one after the other as one task slot runs them, with clear answers, then 20 whose
// submit answer is lost after the platform made the copy. MEASURE lines print the calls per
// renewal by method, the time per renewal, and the time the fake spent answering the list
// reads (the marketplace's search, not the program's work). A second measurement prints the
// list calls per publish and per renewal as the shop holds 0, 600, 4,000 and 20,001 items on
// sale whose titles hold the title.
//
// The look reads only the items of the title modified since the moment before the send: one
// page a list whatever the shop holds (the demo items were modified long before). TheTitlesSearch
// prints what the title's whole search holds (about 5,600 of the 11,000 titles holding
// "测试宝贝 1" are on sale), which the look once had to page through.
#include "publishing/tests/OnlineItemsFixture.h"

#include "service/RequestRecords.h"
#include "service/TopCallRoad.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>

namespace renewal_cost_measure {
namespace {

constexpr int kShop = 50000, kRenewed = 100, kLost = 20;
constexpr int64_t kFirst = 600000000001LL;  // FakeShop::MakeDemo numbers

using Clock = std::chrono::steady_clock;

class RenewalCost : public OnlineItemsTest {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    gateway.Shop().MakeDemo(kShop);
    ASSERT_GE(db.UserExecDML("begin;"), 0);
    for (int i = 0; i < kShop; ++i) {
      CGoodsInfo item;
      item.num_iid = CGoodsNumIID(kFirst + i);
      item.item_state = i % 2 == 0 ? 0x2000 : 0x20;
      item.cid = kPublishCid;
      item.title.Format("测试宝贝 %d", i + 1);
      item.outer_id.Format("SKU-%d", 1000 + i);
      item.price = "45.00";
      ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
    }
    ASSERT_GE(db.UserExecDML("commit;"), 0);
    for (const char* method : {"taobao.items.onsale.get", "taobao.items.inventory.get"}) {
      fakes::FakeGateway::SessionRule rule;
      fakes::FakeGateway::MethodHandler inner = gateway.Handler(method, &rule);
      gateway.SetMethod(
          method,
          [this, inner](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
            const Clock::time_point start = Clock::now();
            fakes::MethodReply reply = inner(g, r);
            listMicros += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            return reply;
          },
          rule);
    }
  }
  // The on-sale item i of the shop, with the edit schema the renewal sends.
  std::string Prepare(int i) {
    const std::string number = std::to_string(kFirst + i);
    CString title;
    title.Format("测试宝贝 %d", i + 1);
    schemas->SetEditSchema(number, "<itemRule>" + Field("title", "input", "<value>" + Utf8(title) + "</value>") +
                                       Field("price", "input", "<value>45.00</value>") +
                                       Field("outerId", "input", "<value>SKU-" + std::to_string(1000 + i) +
                                                                      "</value>") +
                                       "</itemRule>");
    return number;
  }
  void Run(const char* name, int from, int count, bool lost) {
    for (int i = from; i < from + count; ++i) numbers.push_back(Prepare(2 * i));
    gateway.ClearRequests();
    listMicros = 0;
    fakes::GatewayFault carriedOut = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Http500);
    carriedOut.method = "alibaba.item.publish.distribute.submit";
    if (lost) gateway.PushFault(carriedOut, count);
    const Clock::time_point start = Clock::now();
    int ok = 0;
    for (int i = from; i < from + count; ++i) ok += Svc().RenewItem(numbers[size_t(i)].c_str(), nullptr) == 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::map<std::string, int> calls;
    std::string searched;
    for (const fakes::GatewayRequest& r : gateway.Requests()) {
      ++calls[r.Param("method")];
      if (searched.empty() && r.Param("method") == "taobao.items.onsale.get")
        searched = r.Param("q") + " start_modified=" + r.Param("start_modified");
    }
    printf("MEASURE %s first_search q=%s\n", name, searched.c_str());
    printf("MEASURE %s renewals=%d succeeded=%d ms_per_renewal=%.1f list_read_ms_in_fake_per_renewal=%.1f\n", name,
           count, ok, ms / count, listMicros / 1000.0 / count);
    for (const auto& [method, n] : calls) printf("MEASURE %s calls_per_renewal %s=%.2f\n", name, method.c_str(), double(n) / count);
    EXPECT_EQ(count, ok);
  }
  std::vector<std::string> numbers;
  std::atomic<long long> listMicros{0};
};

// What the title's whole search holds, as the look once read it: its total and a page.
TEST_F(RenewalCost, TheTitlesSearch) {
  for (int page : {1, 2}) {
    CItemsOnsaleQuery query;
    query.fields = "num_iid,title,outer_id,cid,price,list_time,modified";
    query.q = "测试宝贝 1";
    query.page_size = 200;
    query.page_no = page;
    CTopReply reply;
    const int32_t code = Svc().PostTopSync(Svc().MakeItemsOnsaleGetRequest(&query), nullptr, reply.root);
    CXMLElement items = reply.root.GetEnum("items", 0, 15);
    int n = 0;
    for (tag_XMLElement* c = items.IsValid() ? items.GetFirstChild() : nullptr; c; c = c->nextSib) ++n;
    const char* total = reply.root.GetEnumValue("total_results", 15);
    printf("MEASURE search page=%d code=%d items_on_page=%d total_results=%s\n", page, code, n, total ? total : "(none)");
  }
}

TEST_F(RenewalCost, HundredRenewalsInAShopOf50000) {
  Run("answered", 0, kRenewed, false);
  Run("answer_lost", kRenewed, kLost, true);
}

// One publish and one renewal of the title "测试宝贝 1" as the shop holds more items on sale
// whose titles hold it (modified long before the sends), beside the demo shop's own.
TEST_F(RenewalCost, ListCallsAsSimilarTitlesGrow) {
  AddItem(9451, "测试宝贝 1", "", Picture("a.jpg", 80, 80, 1));
  int similar = 0, renewed = 0;
  for (int n : {0, 600, 4000, 20001}) {
    for (int i = similar; i < n; ++i) {
      fakes::FakeItem item;
      item.numIid = 700000000 + i;
      item.title = Utf8(("测试宝贝 1 款" + std::to_string(i)).c_str());
      item.listTime = item.modified = "2021-06-01 10:00:00";
      gateway.Shop().AddItem(item);
    }
    similar = n;
    ASSERT_GE(db.UserExecDML("delete from publishsent; update local_items set item_state=1;"), 0);
    auto listCalls = [this] {
      return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
    };
    gateway.ClearRequests();
    const int32_t published = Svc().PublishItem("9451", nullptr, 1);
    const int publishCalls = listCalls();
    gateway.ClearRequests();
    const int32_t renewal = Svc().RenewItem(Prepare(2 * renewed++).c_str(), nullptr);
    printf("MEASURE similar_titles_on_sale=%d publish_result=%d list_calls_per_publish=%d renewal_result=%d "
           "list_calls_per_renewal=%d\n",
           n, published, publishCalls, renewal, listCalls());
  }
}

}  // namespace
}  // namespace renewal_cost_measure
