// Sold trades and buyer ratings against the fake marketplace: only the asked fields are
// kept (whole names only), buyer fields come back decrypted, the order count, the order
// query report, and the rating replies.
#include "service/tests/AccountFixture.h"

#include "tests/fakes/FakeTradeMethods.h"
#include "transport/SecurityClient.h"

namespace sold_trades_test {

namespace {

const std::string kKey = "0123456789abcdef";
// "张三" and "杭州" in UTF-8.
const std::string kName = "\xe5\xbc\xa0\xe4\xb8\x89";
const std::string kCity = "\xe6\x9d\xad\xe5\xb7\x9e";

// The application as the rating service sees it: buyer fields decrypted by a security client
// over the service, order queries recorded.
class TradesHost : public AccountHost {
 public:
  CString DecryptBuyerData(const char* text, int kind) const override {
    return client.Decrypt(text, kind, SellerNick());
  }
  int ReportOrderQuery(const char* nick, const char* tids) override {
    reports.push_back(std::string(nick) + " " + tids);
    return 0;
  }
  mutable CTopSecurityClient client;
  std::vector<std::string> reports;
};

class SoldTradesTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    gateway.SetSecret(2, kKey);
    CTransportContext::Get().SetSecurityRandomCode("RANDOMCODE42");
    CTransportContext::Get().SetSellerUserId("2200001");
    host2.dataDir = account.dataDir;
    host2.seller = account.seller;
    host2.nick = "demo_seller";
    SetServiceHost(&host2);
    Service();
    host2.client.SetHttpClient(service.get());
    fakes::FakeTrade first;
    first.tid = "1001";
    first.title = "T1";
    first.buyerNick = "buyer_one";
    first.receiverName = kName;
    first.receiverMobile = "13812345678";
    first.receiverCity = kCity;
    first.orders = {{"1", "601", "O1"}, {"2", "602", "O2"}};
    fakes::FakeTrade second;
    second.tid = "1002";
    second.title = "T2";
    second.hasOrders = false;
    trades.SetTrades({first, second});
  }
  // One page; the records are freed here and returned as copies.
  std::vector<CTradeInfo> Page(const char* fields, DWORD* code = nullptr, int* total = nullptr) {
    CTradesQuery q;
    q.fields = fields;
    q.page_no = 1;
    q.page_size = 40;
    CArray<CTradeInfo*> out;
    int t = total ? *total : -5;
    DWORD c = service->FetchTradesSoldPage(q, out, t, nullptr);
    if (code) *code = c;
    if (total) *total = t;
    std::vector<CTradeInfo> copies;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
      copies.push_back(*out[i]);
      delete out[i];
    }
    return copies;
  }

  TradesHost host2;
  fakes::FakeTradeMethods trades{gateway, kKey, 2};
};

TEST_F(SoldTradesTest, OnlyTheAskedFieldsAreFilledAndBuyerFieldsDecrypted) {
  // The fake sends every field; "receiver_name_x" must not select receiver_name.
  trades.SetAllFields(true);
  int total = 0;
  std::vector<CTradeInfo> page =
      Page("tid,title,buyer_nick,end_time,orders,receiver_name_x,receiver_mobile,receiver_city", nullptr, &total);
  EXPECT_EQ(2, total);
  ASSERT_EQ(2u, page.size());
  const CTradeInfo& t = page[0];
  EXPECT_EQ(CString("1001"), t.tid);
  EXPECT_EQ(CString("T1"), t.title);
  EXPECT_EQ(CString("buyer_one"), t.buyer_nick);
  EXPECT_EQ(CString("2026-12-01 10:00:00"), t.end_time);
  EXPECT_EQ(CString("13812345678"), t.receiver_mobile);
  EXPECT_EQ(CString("杭州"), t.receiver_city);
  EXPECT_EQ(CString(), t.receiver_name);
  EXPECT_EQ(CString(), t.status);
  EXPECT_EQ(2, t.orders_count);
  EXPECT_EQ(1, page[1].orders_count);  // no "orders": rated with the single form
  EXPECT_EQ((std::vector<std::string>{"demo_seller 1001,1002"}), host2.reports);

  page = Page("tid,receiver_name");
  EXPECT_EQ(CString("张三"), page[0].receiver_name);
  EXPECT_EQ(CString(), page[0].title);
}

TEST_F(SoldTradesTest, EmptyPagesAndFailures) {
  trades.SetTotal(0);
  DWORD code = 1;
  int total = -1;
  EXPECT_TRUE(Page("tid", &code, &total).empty());
  EXPECT_EQ(0u, code);
  EXPECT_EQ(0, total);
  trades.SetTotal(-2);  // no "total_results": an empty page
  EXPECT_TRUE(Page("tid", &code).empty());
  EXPECT_TRUE(host2.reports.empty());

  fakes::GatewayFault f = fakes::GatewayFault::Error("27", "Invalid session", "", "");
  f.method = "taobao.trades.sold.get";
  gateway.PushFault(f);
  total = 99;
  EXPECT_TRUE(Page("tid", &code, &total).empty());
  EXPECT_NE(0u, code);
  EXPECT_EQ(99, total);
}

TEST_F(SoldTradesTest, ARatingCountsOnlyWithATradeRateInTheReply) {
  CTradeRateRequest rate;
  rate.tid = "1001";
  rate.role = "seller";
  rate.result = "good";
  rate.content = "好评";
  EXPECT_EQ(0u, service->AddTradeRate(rate, nullptr));
  rate.oid = "1";
  EXPECT_EQ(0u, service->AddTradeRateList(rate, nullptr));
  EXPECT_EQ("good", LastOf("taobao.traderate.list.add").Param("result"));
  trades.SetRatingsWithoutResult(true);
  EXPECT_EQ(0x80000000u, service->AddTradeRate(rate, nullptr));
  EXPECT_EQ(0x80000000u, service->AddTradeRateList(rate, nullptr));
}

TEST_F(SoldTradesTest, TheUnissuedReadersTakeOrdersAndProducts) {
  CTradesQuery q;
  q.page_no = 1;
  CArray<CTradeOrderInfo*> orders;
  int total = 0;
  ASSERT_EQ(0u, service->FetchTradeOrdersPage(q, orders, total, nullptr));
  ASSERT_EQ(2, orders.GetSize());
  EXPECT_EQ(CString("1001"), orders[1]->tid);
  EXPECT_EQ(CString("602"), orders[1]->num_iid);
  EXPECT_EQ(CString("O2"), orders[1]->title);
  for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders[i];

  CProductRecord product;
  ASSERT_EQ(0u, service->GetProductSync("55", nullptr, nullptr, nullptr, product));
  EXPECT_EQ(CString("55"), product.product_id);
  ASSERT_EQ(1u, product.product_imgs.size());
  EXPECT_EQ(CString("https://img.fake.example/p/1.jpg"), product.product_imgs[0].url);

  // The tid walk asks for the next page while page_no x page_size is below the total.
  TaskWindows w;
  int before = gateway.CountMethod("taobao.trades.sold.get");
  service->GetTradesSold("TRADE_FINISHED", 1, 1, w.MakeContext());
  ASSERT_TRUE(w.WaitFor("owner 12934 4"));
  EXPECT_EQ(before + 2, gateway.CountMethod("taobao.trades.sold.get"));
  EXPECT_EQ(1, w.Count("notify 12931 2"));
}

}  // namespace

}  // namespace sold_trades_test
