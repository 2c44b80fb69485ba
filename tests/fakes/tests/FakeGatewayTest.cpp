// The fake gateway itself: signature check, routing, multipart reading and faults.
#include "platform/net/NetSession.h"
#include "tests/fakes/FakeGateway.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/TestWaits.h"

namespace fake_gateway_test {

namespace {

using fakes::FakeGateway;
using fakes::GatewayFault;

// Posts hand-written requests through the client's own network session to a running fake gateway
// and compares the reply text. Most tests build a parameter map, let SignedBody stamp, sign and
// join it, and hand the result to Post, which returns the reply body or an empty string. Faults,
// the session, the clock offset and the request log are state of the gateway, so the order of
// calls within a test matters. The fixture is built anew for each test, so none of that state
// carries over.
class FakeGatewayTest : public ::testing::Test {
 protected:
  // The shop is filled with six demo items, of which the list test counts three on sale. A failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    gateway.AddApp("12345678", "secret-1");
    gateway.Shop().MakeDemo(6);
    ASSERT_NE(0, gateway.Start());
    ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "t"));
  }

  std::string Post(const std::string& body, const std::string& contentType =
                                                "Content-Type: application/x-www-form-urlencoded") {
    NetRequest r;
    r.post = true;
    r.url = gateway.BaseUrl() + "/top/rest2";
    r.headers = {contentType};
    // The request points into the caller's string instead of owning a copy, so the string must
    // outlive the transfer. Post holds to this by waiting and releasing before it returns.
    r.body = body.data();
    r.bodyLength = body.size();
    CNetTransfer* t = session.Start(r, nullptr, nullptr);
    EXPECT_NE(nullptr, t);
    if (!t) return "";
    t->WaitFinished(kEventWaitMs);
    // The text is copied before Release, since the buffer is reached through the transfer. A null
    // buffer becomes an empty string, which is what the fault tests expect of a dropped
    // connection.
    std::string reply(t->ReplyBuffer() ? t->ReplyBuffer() : "", t->ReplyLength());
    session.Release(t);
    return reply;
  }

  // A signed form body written out by hand: the known answer of the signature rule. It
  // carries the gateway's own time unless the test gives one.
  std::string SignedBody(std::map<std::string, std::string> params, const std::string& secret) {
    // params is a copy, so the timestamp and sign added here do not reach the caller's map and it
    // can be signed again. emplace leaves a given timestamp alone, even an empty one.
    params.emplace("timestamp", gateway.PlatformNowText());
    params["sign"] = fakes::TopSignature(params, secret);
    std::string body;
    // Values are joined without percent-encoding, so a value holding an ampersand, a plus or a
    // percent sign would not arrive as it was signed.
    for (auto& p : params) body += (body.empty() ? "" : "&") + p.first + "=" + p.second;
    return body;
  }

  FakeGateway gateway;
  CNetSession session;
};

TEST_F(FakeGatewayTest, SignatureRuleMatchesAKnownDigest) {
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", fakes::Md5Hex("abc"));
  // The secret "s" stands on both sides of the pairs in key order, a1 then b2. The empty parameter
  // and sign itself are left out, and the digest is compared in upper case.
  std::string upper = fakes::Md5Hex("sa1b2s");
  for (char& c : upper) c = char(toupper(c));
  EXPECT_EQ(upper, fakes::TopSignature({{"b", "2"}, {"a", "1"}, {"empty", ""}, {"sign", "x"}}, "s"));
}

TEST_F(FakeGatewayTest, GoodSignatureReachesTheMethodAndBadOneIsRefused) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.time.get"}};
  std::string good = SignedBody(p, "secret-1");
  EXPECT_NE(std::string::npos, Post(good).find("<time_get_response><time>"));
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "other")).find("<code>25</code>"));
  // No app is registered under this key, so the answer is code 29 although the secret used belongs
  // to a real app.
  p["app_key"] = "999";
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "secret-1")).find("<code>29</code>"));
  p["app_key"] = "12345678";
  p["method"] = "taobao.no.such";
  EXPECT_NE(std::string::npos, Post(SignedBody(p, "secret-1")).find("<code>22</code>"));
  // Requests are logged in order of arrival, refused ones included: entry 0 is the good call,
  // entry 1 the one signed with the wrong secret.
  EXPECT_TRUE(gateway.Requests()[0].signatureOk);
  EXPECT_FALSE(gateway.Requests()[1].signatureOk);
}

TEST_F(FakeGatewayTest, ItemListAndDetailRepliesHaveTheRealShapes) {
  // Any session passes here because this test sets none on the gateway. The page holds two items
  // while total_results still counts the three on sale.
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.items.onsale.get"},
                                        {"page_size", "2"}, {"session", "s"}};
  std::string list = Post(SignedBody(p, "secret-1"));
  EXPECT_NE(std::string::npos, list.find("<items_onsale_get_response><items list=\"true\"><item>"));
  EXPECT_NE(std::string::npos, list.find("<total_results>3</total_results>"));
  p = {{"app_key", "12345678"}, {"method", "taobao.item.seller.get"}, {"num_iid", "600000000002"},
       {"session", "s"}};
  std::string detail = Post(SignedBody(p, "secret-1"));
  EXPECT_NE(std::string::npos, detail.find("<item_seller_get_response><item>"));
  EXPECT_NE(std::string::npos, detail.find("<num_iid>600000000002</num_iid>"));
  // The description is HTML, so its tags arrive escaped as text within the XML.
  EXPECT_NE(std::string::npos, detail.find("<desc>&lt;p&gt;"));
}

TEST_F(FakeGatewayTest, MultipartFieldsAreSignedAndFilesKeptApart) {
  std::map<std::string, std::string> p{{"app_key", "12345678"}, {"method", "taobao.time.get"},
                                        {"timestamp", gateway.PlatformNowText()}};
  // Signed before the file part is added: the signature covers the text fields, and the image
  // takes no part in it.
  p["sign"] = fakes::TopSignature(p, "secret-1");
  std::string body;
  for (auto& f : p)
    body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"" + f.first + "\"\r\n\r\n" +
            f.second + "\r\n";
  // Each delimiter is two dashes followed by the boundary of the header, which itself starts with
  // two, hence four here. The last one also ends in two dashes.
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
  // Faults queue up and each is used by one call: the first post gets the HTML page, the second
  // the unknown root, and the third is answered normally.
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
  // Removes a drop that is left over when the client did not retry, so that it cannot hit the
  // calls below.
  gateway.ClearFaults();
  GatewayFault f = GatewayFault::CallLimited();
  // A fault that names a method waits for it: the time call below passes and leaves the fault
  // queued for the list call.
  f.method = "taobao.items.onsale.get";
  gateway.PushFault(f);
  EXPECT_NE(std::string::npos, Post(body).find("time_get_response"));
  p["method"] = "taobao.items.onsale.get";
  std::string limited = Post(SignedBody(p, "secret-1"));
  EXPECT_NE(std::string::npos, limited.find("<code>7</code>"));
  EXPECT_NE(std::string::npos, limited.find("<sub_code>accesscontrol.limited-by-app-access-count</sub_code>"));
  EXPECT_NE(std::string::npos, limited.find("<sub_msg>"));
}

// A held reply stays on the wire until the test lets it go, however long that takes.
TEST_F(FakeGatewayTest, HeldReplyWaitsForItsRelease) {
  std::string body = SignedBody({{"app_key", "12345678"}, {"method", "taobao.time.get"}}, "secret-1");
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Held));
  // body is captured by reference and declared first, so it outlives the future. If an assertion
  // below returns early, the future's destructor still waits for Post to end.
  auto reply = std::async(std::launch::async, [&] { return Post(body); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  // Waits until the gateway really holds the request; otherwise the timeout checked below could
  // just mean that the request had not arrived yet.
  while (gateway.HeldCount() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(1, gateway.HeldCount());
  EXPECT_EQ(std::future_status::timeout, reply.wait_for(std::chrono::milliseconds(QuietMs(200))));
  gateway.ReleaseHeld();
  EXPECT_NE(std::string::npos, reply.get().find("time_get_response"));
  EXPECT_EQ(0, gateway.HeldCount());
}

// What the platform refuses before a method runs, in its own codes.
TEST_F(FakeGatewayTest, RefusesWhatThePlatformRefuses) {
  gateway.SetSession("6100s");
  std::map<std::string, std::string> base{{"app_key", "12345678"}};
  // Each call is correctly signed after the extras are merged over the base, so the code that
  // comes back is due to the parameters and not to a bad signature.
  auto with = [&](std::map<std::string, std::string> extra) {
    std::map<std::string, std::string> p = base;
    for (auto& e : extra) p[e.first] = e.second;
    return Post(SignedBody(p, "secret-1"));
  };
  // The platform's clock is GMT+8 whatever the zone of the machine: ten minutes either way
  // pass, more is refused, as is a request without a timestamp; "taobao.time.get" is
  // answered whatever its clock.
  gateway.SetClockOffsetSeconds(3600);
  // Taken while the clock is an hour ahead and then used with the clock set back, which makes it a
  // timestamp 60 minutes in the future.
  std::string platformNow = gateway.PlatformNowText();
  gateway.SetClockOffsetSeconds(0);
  struct Case {
    std::map<std::string, std::string> params;
    const char* expected;
  } cases[] = {
      {{{"method", "taobao.items.onsale.get"}}, "<code>26</code>"},
      {{{"method", "taobao.items.onsale.get"}, {"session", "other"}}, "<code>27</code>"},
      {{{"method", "taobao.items.onsale.get"}, {"session", "6100s"}}, "<items_onsale_get_response>"},
      {{{"method", "taobao.item.seller.get"}, {"session", "6100s"}, {"num_iid", "1"}},
       "<sub_code>isv.item-not-exist:invalid-numIid-or-iid</sub_code>"},
      {{{"method", "taobao.items.onsale.get"}, {"session", "6100s"}, {"timestamp", platformNow}}, "<code>31</code>"},
      {{{"method", "taobao.items.onsale.get"}, {"session", "6100s"}, {"timestamp", "2026-13-01 10:00:00"}},
       "<code>31</code>"},
      {{{"method", "taobao.items.onsale.get"}, {"session", "6100s"}, {"timestamp", ""}}, "<code>30</code>"},
      {{{"method", "taobao.time.get"}, {"timestamp", platformNow}}, "<time_get_response><time>"},
  };
  for (const Case& c : cases) EXPECT_NE(std::string::npos, with(c.params).find(c.expected)) << c.expected;
  // Within ten minutes of the gateway's clock passes.
  std::map<std::string, std::string> list{{"method", "taobao.items.onsale.get"}, {"session", "6100s"},
                                           {"timestamp", platformNow}};
  // The gateway now runs 9 minutes behind, so the timestamp is 69 minutes ahead of it and is
  // refused.
  gateway.SetClockOffsetSeconds(-9 * 60);
  EXPECT_NE(std::string::npos, with(list).find("<code>31</code>"));
  // The gateway now runs 51 minutes ahead and the timestamp 60, so they are 9 minutes apart and
  // the call passes.
  gateway.SetClockOffsetSeconds(3600 - 9 * 60);
  EXPECT_NE(std::string::npos, with(list).find("<items_onsale_get_response>"));
}

TEST_F(FakeGatewayTest, TimeGetAnswersTheGatewaysGmtPlus8Clock) {
  // The times taken before and after the call, both with the same 8 hours and 120 seconds added,
  // enclose the gateway's answer, so a slow machine does not fail the test.
  time_t before = time(nullptr) + 8 * 3600 + 120;
  gateway.SetClockOffsetSeconds(120);
  std::string reply = Post(SignedBody({{"app_key", "12345678"}, {"method", "taobao.time.get"}}, "secret-1"));
  time_t after = time(nullptr) + 8 * 3600 + 120;
  size_t at = reply.find("<time>");
  ASSERT_NE(std::string::npos, at) << reply;
  struct tm tm {};
  // The 6 skips the opening time tag itself, and parsing stops at the end of the format, so the
  // text that follows does no harm.
  ASSERT_NE(nullptr, strptime(reply.c_str() + at + 6, "%Y-%m-%d %H:%M:%S", &tm));
  time_t answered = timegm(&tm);  // read as GMT: the text is GMT+8 wall time
  EXPECT_GE(answered, before);
  EXPECT_LE(answered, after);
  gateway.SetTimeReplyWithoutTime(true);
  reply = Post(SignedBody({{"app_key", "12345678"}, {"method", "taobao.time.get"}}, "secret-1"));
  EXPECT_NE(std::string::npos, reply.find("<time_get_response></time_get_response>")) << reply;
}

TEST_F(FakeGatewayTest, HugeDrippingAndEntityRepliesAreBounded) {
  std::string body = SignedBody({{"app_key", "12345678"}, {"method", "taobao.time.get"}}, "secret-1");
  // 3u << 20 is 3,145,728 bytes. The reply must be larger than that, because the XML around the
  // filler comes on top, and it must still arrive with its closing tags.
  gateway.PushFault(GatewayFault::Huge(3u << 20));
  std::string huge = Post(body);
  EXPECT_EQ(0u, huge.find("<?xml"));
  EXPECT_GT(huge.size(), 3u << 20);
  EXPECT_NE(std::string::npos, huge.find("</data></time_get_response>"));
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::UndeclaredEntity));
  // XML predefines neither of these entities, so a strict parser rejects the reply although its
  // tags look normal.
  EXPECT_NE(std::string::npos, Post(body).find("&le;&nbsp;</time>"));
  // A drip that the server stops after its limit: the client sees a cut reply, not one
  // that never ends.
  gateway.PushFault(GatewayFault::Drip(20, 300));
  std::string dripped = Post(body);
  // Some bytes must have arrived before the cut, which tells this case apart from an empty or
  // dropped reply.
  EXPECT_GT(dripped.size(), 0u);
  EXPECT_LT(dripped.size(), 40u);
}

}  // namespace

}  // namespace fake_gateway_test
