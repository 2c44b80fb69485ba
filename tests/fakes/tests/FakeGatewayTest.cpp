// The fake gateway itself: signature check, routing, multipart reading and faults.
#include "platform/net/NetSession.h"
#include "tests/fakes/FakeGateway.h"

#include <gtest/gtest.h>

namespace {

using fakes::FakeGateway;
using fakes::GatewayFault;

class FakeGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.AddApp("12345678", "secret-1");
    gateway.Shop().MakeDemo(6);
    ASSERT_NE(0, gateway.Start());
    ASSERT_TRUE(session.Open(NetTimeouts{5000, 5000, 5000}, "t"));
  }

  std::string Post(const std::string& body, const std::string& contentType =
                                                "Content-Type: application/x-www-form-urlencoded") {
    NetRequest r;
    r.post = true;
    r.url = gateway.BaseUrl() + "/top/rest2";
    r.headers = {contentType};
    r.body = body.data();
    r.bodyLength = body.size();
    CNetTransfer* t = session.Start(r, nullptr, nullptr);
    EXPECT_NE(nullptr, t);
    if (!t) return "";
    t->WaitFinished(10000);
    std::string reply(t->ReplyBuffer() ? t->ReplyBuffer() : "", t->ReplyLength());
    session.Release(t);
    return reply;
  }

  // A signed form body written out by hand: the known answer of the signature rule.
  static std::string SignedBody(std::map<std::string, std::string> params, const std::string& secret) {
    params["sign"] = fakes::TopSignature(params, secret);
    std::string body;
    for (auto& p : params) body += (body.empty() ? "" : "&") + p.first + "=" + p.second;
    return body;
  }

  FakeGateway gateway;
  CNetSession session;
};

TEST_F(FakeGatewayTest, SignatureRuleMatchesAKnownDigest) {
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", fakes::Md5Hex("abc"));
  std::string upper = fakes::Md5Hex("sa1b2s");
  for (char& c : upper) c = char(toupper(c));
  EXPECT_EQ(upper, fakes::TopSignature({{"b", "2"}, {"a", "1"}, {"empty", ""}, {"sign", "x"}}, "s"));
}

TEST_F(FakeGatewayTest, GoodSignatureReachesTheMethodAndBadOneIsRefused) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.time.get"},
                                        {"timestamp", "2026-01-01 10:00:00"}};
  std::string good = SignedBody(p, "secret-1");
  EXPECT_NE(std::string::npos, Post(good).find("<time_get_response><time>"));
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "other")).find("<code>25</code>"));
  p["app_key"] = "999";
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "secret-1")).find("<code>29</code>"));
  p["app_key"] = "12345678";
  p["method"] = "taobao.no.such";
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "secret-1")).find("<code>22</code>"));
  EXPECT_TRUE(gateway.Requests()[0].signatureOk);
  EXPECT_FALSE(gateway.Requests()[1].signatureOk);
}

TEST_F(FakeGatewayTest, ItemListAndDetailRepliesHaveTheRealShapes) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.items.onsale.get"},
                                        {"page_size", "2"}};
  std::string list = Post(SignedBody(p, "secret-1"));
  EXPECT_NE(std::string::npos, list.find("<items_onsale_get_response><items list=\"true\"><item>"));
  EXPECT_NE(std::string::npos, list.find("<total_results>3</total_results>"));
  p = {{"app_key", "12345678"}, {"method", "taobao.item.seller.get"}, {"num_iid", "600000000002"}};
  std::string detail = Post(SignedBody(p, "secret-1"));
  EXPECT_NE(std::string::npos, detail.find("<item_seller_get_response><item>"));
  EXPECT_NE(std::string::npos, detail.find("<num_iid>600000000002</num_iid>"));
  EXPECT_NE(std::string::npos, detail.find("<desc>&lt;p&gt;"));
}

TEST_F(FakeGatewayTest, MultipartFieldsAreSignedAndFilesKeptApart) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.time.get"}};
  p["sign"] = fakes::TopSignature(p, "secret-1");
  std::string body;
  for (auto& f : p)
    body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"" + f.first + "\"\r\n\r\n" +
            f.second + "\r\n";
  body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.jpg\"\r\n"
          "Content-Type: image/jpeg\r\n\r\n\xff\xd8\xff\r\n----11e867f7b2b--\r\n";
  std::string reply = Post(body, "Content-Type: multipart/form-data; boundary=--11e867f7b2b");
  EXPECT_NE(std::string::npos, reply.find("time_get_response"));
  auto req = gateway.Requests().at(0);
  EXPECT_TRUE(req.multipart);
  EXPECT_TRUE(req.signatureOk);
  EXPECT_EQ("\xff\xd8\xff", req.files["image"]);
}

TEST_F(FakeGatewayTest, FaultsApplyInOrderToTheMethodsTheyName) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.time.get"}};
  std::string body = SignedBody(p, "secret-1");
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::NotXml));
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::UnknownRoot));
  EXPECT_NE(std::string::npos, Post(body).find("<html>"));
  EXPECT_NE(std::string::npos, Post(body).find("<maintenance>"));
  EXPECT_NE(std::string::npos, Post(body).find("time_get_response"));
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Empty));
  EXPECT_EQ("", Post(body));
  // A connection that dies unanswered is retried once by the client when it was a reused one.
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Drop), 2);
  EXPECT_EQ("", Post(body));
  gateway.ClearFaults();
  GatewayFault f = GatewayFault::Error("7", "App Call Limited", "accesscontrol.limited-by-app-access-count");
  f.method = "taobao.items.onsale.get";
  gateway.PushFault(f);
  EXPECT_NE(std::string::npos, Post(body).find("time_get_response"));
  p["method"] = "taobao.items.onsale.get";
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "secret-1")).find("<code>7</code>"));
}

}  // namespace
