// SKU changes against the fake marketplace: the batch SKU edit finds the SKU by its sale
// properties and queues price, quantity and the other SKUs' zeros on the serial lane; the
// item's step ends once, after the last reply.
#include "service/tests/AccountFixture.h"

#include "tests/fakes/FakeSkuMethods.h"

namespace sku_operations_test {

namespace {

const int64_t kItem = 700000000001LL;

class SkuOperationsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    Service();
  }
  void StoreSkus(const char* properties, const char* quantities) {
    CString sql;
    sql.Format("insert into items(num_iid,item_state,edit_state,sku_num,sku_properties,sku_quantities) "
               "values(%lld,8192,0,%d,'%s','%s');",
               (long long)kItem, *properties ? 3 : 0, properties, quantities);
    db.UserExecDML(sql);
  }
  // Runs the batch edit to its release; the updates as "properties|price|quantity" (a field
  // that was not sent shows as "-").
  std::vector<std::string> Edit(const char* params, int* result = nullptr) { return Edit(w, params, result); }
  std::vector<std::string> Edit(TaskWindows& w, const char* params, int* result) {
    CNotifyContext* c = w.MakeContext();
    int r = service->UpdateSkuByProperties(CGoodsNumIID(kItem), params, c);
    if (result) *result = r;
    EXPECT_TRUE(w.WaitFor("owner 12854 4"));
    std::vector<std::string> out;
    for (auto& u : skus.Updates()) {
      auto field = [&](const char* name) { return u.count(name) ? u.at(name) : std::string("-"); };
      out.push_back(field("properties") + "|" + field("price") + "|" + field("quantity"));
    }
    return out;
  }
  std::string EditState() {
    CString sql;
    sql.Format("select edit_state from items where num_iid='%lld';", (long long)kItem);
    return UserValue(sql);
  }

  static int Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  fakes::FakeSkuMethods skus{gateway};
  TaskWindows w;
};

TEST_F(SkuOperationsTest, TheMatchedSkuGetsItsPriceThenItsQuantity) {
  Watchdog dog;
  StoreSkus("A:X;B:Y,A:Z;B:Y", "1,2");
  int result = 0;
  EXPECT_EQ((std::vector<std::string>{"A:Z;B:Y|9.90|-", "A:Z;B:Y|-|7"}), Edit("A:Z;9.90;7;none", &result));
  EXPECT_EQ(1, result);
  EXPECT_EQ(3, w.Count("notify 12848 0"));
  EXPECT_EQ(1, w.Count("owner 12854 4"));
  EXPECT_EQ("0", EditState());
}

// Keep-only: the other SKUs not at zero yet get "0", in list order, after the price and the
// matched quantity; the step ends after the last of them.
TEST_F(SkuOperationsTest, KeepOnlyZeroesTheOtherSkusInOrder) {
  Watchdog dog;
  StoreSkus("A:1,A:2,A:3", "5,0,3");
  EXPECT_EQ((std::vector<std::string>{"A:1|8.00|-", "A:1|-|5", "A:3|-|0"}), Edit("A:1;8.00;5;check"));
  EXPECT_EQ(4, w.Count("notify 12848 0"));
  std::vector<std::string> heard = w.Of("owner");
  EXPECT_EQ((std::vector<std::string>{"12854 4"}), heard);
}

// A failed price request stops the item: no quantity request, the reason and edit_state 14.
TEST_F(SkuOperationsTest, AFailedPriceSendsNothingMore) {
  Watchdog dog;
  StoreSkus("A:1,A:2", "5,3");
  fakes::GatewayFault f = fakes::GatewayFault::Error("15", "Remote service error", "isv.price-error", "bad price");
  f.method = "taobao.item.sku.update";
  gateway.PushFault(f);
  Edit("A:2;0.00;1;check");
  EXPECT_EQ(1, gateway.CountMethod("taobao.item.sku.update"));
  EXPECT_EQ(1, w.Count("notify 12848 0"));
  EXPECT_EQ(1, Starting(w.Of("notify"), "12856 "));
  EXPECT_EQ("14", EditState());
}

// Parameter texts as the task option dialog may leave them.
TEST_F(SkuOperationsTest, ShortParameterTextsAndMissingSkusFail) {
  Watchdog dog;
  struct Case {
    const char* properties;
    const char* params;
    std::vector<std::string> sent;
    int result;
  } const cases[] = {
      {"A:1,A:2", "A:2;;4;none", {"A:2|-|-", "A:2|-|4"}, 1},  // empty price: no "price"
      {"A:1,A:2", "A:2", {"A:2|-|-", "A:2|-|-"}, 1},          // fewer fields: mode none
      {"A:1,A:2", "B:9;1.00;1;none", {}, int(0x80000000)},    // no match
      {"", "A:1;1.00;1;none", {}, int(0x80000000)},           // no SKUs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    db.UserExecDML("delete from items;");
    StoreSkus(c.properties, "1,1");
    skus.Clear();
    TaskWindows windows;
    int result = 0;
    std::vector<std::string> sent = Edit(windows, c.params, &result);
    EXPECT_EQ(c.sent, sent);
    EXPECT_EQ(c.result, result);
    if (c.sent.empty()) {
      EXPECT_EQ(1, windows.Count("notify 12856 该商品不包含输入的销售属性字符串"));
      EXPECT_EQ("14", EditState());
    }
  }
}

TEST_F(SkuOperationsTest, SynchronousAndUnissuedRequests) {
  CString error = "earlier";
  EXPECT_EQ(0u, service->UpdateSku(CGoodsNumIID(kItem), "A:1", "3", nullptr, nullptr, error));
  EXPECT_EQ(CString(), error);
  EXPECT_EQ(0u, service->DeleteSku(CGoodsNumIID(kItem), "A:1", "9.00", "0"));
  EXPECT_EQ(0u, service->AddSku(CGoodsNumIID(kItem), "A:1", "3", "9.00", nullptr));
  std::vector<CSkuRecord> list;
  EXPECT_EQ(0u, service->GetItemSkus(CGoodsNumIID(kItem), list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(3100002u, list[1].sku_id);
  EXPECT_EQ(CString("6"), list[1].quantity);
}

}  // namespace

}  // namespace sku_operations_test
