// The seller account read at login: every member from the reply, the flags and numbers that
// may be missing, and a failed call that keeps what the record held.
#include "service/tests/AccountFixture.h"

#include "transport/TopResponse.h"

namespace seller_account_test {

namespace {

using fakes::GatewayFault;

class SellerAccountTest : public AccountTest {
 protected:
  CSellerUserInfo Read(const std::map<std::string, std::string>& changes, std::vector<std::string> removed = {}) {
    {
      std::lock_guard<std::mutex> lock(catalogue.mutex);
      for (const auto& [k, v] : changes) catalogue.seller[k] = v;
      for (const std::string& k : removed) catalogue.seller.erase(k);
    }
    CSellerUserInfo seller;
    seller.account = "demo_seller";
    CString error;
    EXPECT_EQ(Service().GetUserSeller(seller, error), 0u) << error.GetString();
    return seller;
  }
};

}  // namespace

TEST_F(SellerAccountTest, EveryMemberComesFromTheUserElement) {
  CSellerUserInfo s = Read({{"type", "B"}, {"nick", U8(u8"演示卖家")}});
  EXPECT_EQ(s.account, "demo_seller");  // the caller's, not the reply's
  EXPECT_EQ(s.nick, "演示卖家");
  EXPECT_EQ(s.user_id, "2200001");
  EXPECT_EQ(s.birthday, "1990-01-01 00:00:00");
  EXPECT_TRUE(s.IsTmallShop());
  EXPECT_EQ(s.has_more_pic, 1);
  EXPECT_EQ(s.item_img_num, 5);
  EXPECT_EQ(s.item_img_size, 500);
  EXPECT_EQ(s.prop_img_num, 24);
  EXPECT_EQ(s.prop_img_size, 500);
  EXPECT_EQ(s.auto_repost + s.promoted_type + s.status, "trueauthenticationnormal");
  EXPECT_EQ(s.alipay_bind + s.consumer_protection, "bindtrue");
  EXPECT_EQ(s.alipay_account + "|" + s.alipay_no, "demo@example.com|20880001");
  EXPECT_EQ(s.has_shop, 1);
  fakes::GatewayRequest r = LastOf("taobao.user.seller.get");
  EXPECT_EQ(r.Param("session"), "6100session");
  EXPECT_EQ(r.Param("fields"),
            "user_id,nick,birthday,type,has_more_pic,item_img_num,item_img_size,prop_img_num,prop_img_size,"
            "auto_repost,promoted_type,status,alipay_bind,consumer_protection,alipay_account,alipay_no,has_shop");
  EXPECT_EQ(r.Param("nick"), "");  // required by the builder, never sent
}

TEST_F(SellerAccountTest, MissingOrFalseFlagsAndNumbersGiveZero) {
  EXPECT_EQ(Read({{"has_shop", "false"}}).has_shop, 0);
  CSellerUserInfo s = Read({}, {"has_shop", "item_img_num", "has_more_pic"});
  EXPECT_EQ(s.has_shop, 0);
  EXPECT_EQ(s.item_img_num, 0);
  EXPECT_EQ(s.has_more_pic, 0);
  EXPECT_EQ(s.prop_img_num, 24);

  // The record of a seller without a shop keeps the shop-category download from asking.
  account.seller = s;
  TaskWindows row;
  CNotifyContext* c = row.MakeContext();
  Service().GetSellerCats("demo_seller", c);
  ASSERT_TRUE(row.WaitEnded());
  EXPECT_EQ(gateway.CountMethod("taobao.sellercats.list.get"), 0);
}

TEST_F(SellerAccountTest, AFailedCallKeepsTheRecord) {
  CSellerUserInfo s = Read({});
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.user-not-exist", "no user"));
  CString error;
  CSellerUserInfo kept = s;
  EXPECT_NE(Service().GetUserSeller(kept, error), 0u);
  EXPECT_NE(error.Find("isv.user-not-exist"), -1);
  EXPECT_EQ(kept.user_id, s.user_id);
  EXPECT_EQ(kept.has_shop, 1);
  EXPECT_EQ(kept.item_img_num, 5);
}

TEST_F(SellerAccountTest, BySessionSendsTheGivenSessionAndTakesTheNick) {
  CSellerUserInfo s;
  CString error;
  // The seller's current session is another one: only the given one is accepted.
  CTransportContext::Get().SetSessionKey("6100stale");
  DWORD code = Service().GetUserSellerBySession(kGatewayTop, "6100session", s, error);
  CTransportContext::Get().SetSessionKey("6100session");
  EXPECT_EQ(code, 0u) << error.GetString();
  EXPECT_EQ(s.account, "demo_seller");
  EXPECT_EQ(s.nick, "demo_seller");
  EXPECT_EQ(LastOf("taobao.user.seller.get").Param("session"), "6100session");
}

}  // namespace seller_account_test
