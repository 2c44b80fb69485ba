// The authorisation-code exchange, the item diagnosis, the mobile-content checks and the
// small senders and callbacks nothing issues yet, against the fake gateway.
#include "service/tests/ServiceFixture.h"

#include <thread>

#include "service/SmallRequests.h"
#include "tests/fakes/FakeAuthMethods.h"
#include "transport/TopResponse.h"

namespace small_requests_test {

namespace {

using fakes::GatewayFault;

// Each test gets a fresh fake of the authorisation and content methods on the fixture's gateway.
// Tests set what the marketplace will answer through auth, call the service, then read from the
// gateway what was really sent.
class SmallRequestsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    auth = std::make_unique<fakes::FakeAuthMethods>(gateway);
    auth->SetTokens("6100session", "6102refresh");
  }
  void TearDown() override {
    // The base fixture shuts down first, so the fake still exists while the service and gateway
    // are being taken down; only then is it released.
    ServiceTest::TearDown();
    auth.reset();
  }
  int Sent(const char* method) { return gateway.CountMethod(method); }
  // Walks the requests in order and overwrites the value on each match, so the latest request of
  // that method wins. Empty when none was sent.
  std::string LastParam(const std::string& method, const std::string& name) {
    std::string value;
    for (const fakes::GatewayRequest& r : gateway.Requests())
      if (r.Param("method") == method) value = r.Param(name);
    return value;
  }

  std::unique_ptr<fakes::FakeAuthMethods> auth;
};

TEST_F(SmallRequestsTest, AnAuthorisationCodeBecomesTokensOnce) {
  CTBService& s = Service();
  tag_XMLElement* root = nullptr;
  CString error;
  // An empty and a null code are both refused before anything goes out: root stays null and the
  // request count stays 0.
  EXPECT_EQ(TOP_E_FAILED, s.CreateAuthToken("", nullptr, &root, error));
  EXPECT_EQ(TOP_E_FAILED, s.CreateAuthToken(nullptr, nullptr, &root, error));
  EXPECT_EQ(nullptr, root);
  EXPECT_EQ(0, Sent("taobao.top.auth.token.create"));

  // The name is given as raw UTF-8 bytes and comes back percent-encoded inside the token text: E6
  // BC 94 E7 A4 BA, its first two characters, must show up as %E6%BC%94%E7%A4%BA.
  auth->SetSeller("\xe6\xbc\x94\xe7\xa4\xba\xe5\x8d\x96\xe5\xae\xb6", "2200731688");  // UTF-8
  std::string code = auth->IssueCode();
  ASSERT_EQ(TOP_OK, s.CreateAuthToken(code.c_str(), nullptr, &root, error)) << error.GetString();
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  std::string tokens = reply.GetEnumValue("token_result", 15);
  EXPECT_NE(std::string::npos, tokens.find("\"access_token\":\"6100session\"")) << tokens;
  EXPECT_NE(std::string::npos, tokens.find("\"taobao_user_id\":\"2200731688\"")) << tokens;
  EXPECT_NE(std::string::npos, tokens.find("%E6%BC%94%E7%A4%BA")) << tokens;
  // The code alone goes out: no uuid and no session of an earlier seller.
  fakes::GatewayRequest sent = gateway.Requests().back();
  EXPECT_EQ(code, sent.Param("code"));
  EXPECT_EQ(0u, sent.params.count("uuid"));
  EXPECT_EQ(0u, sent.params.count("session"));

  // The same code a second time must fail, leave the node pointer null and fill the error text, so
  // a caller can't mistake it for an empty success.
  tag_XMLElement* again = nullptr;
  CString againError;
  EXPECT_NE(TOP_OK, s.CreateAuthToken(code.c_str(), nullptr, &again, againError));
  EXPECT_EQ(nullptr, again);
  EXPECT_FALSE(againError.IsEmpty());
}

TEST_F(SmallRequestsTest, DiagnosisHandsOverScoresAndLeavesAFailureForItsOwnThread) {
  CTBService& s = Service();
  // Only the first of the two items gets a score, yet the result below must still hold two
  // children, one for each id asked for.
  auth->SetQualityScore(600000000001LL, 87);
  // A marker for this thread's error text. It has to survive both the successful call below and
  // the failure on the other thread.
  s.SetLastErrorText("earlier");
  tag_XMLElement* root = nullptr;
  ASSERT_EQ(TOP_OK, s.GetItemDiagnoseListSync("600000000001,600000000002", nullptr, &root));
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  CXMLElement result = reply.GetEnum("result", 1, 15);
  ASSERT_TRUE(result.IsValid());
  EXPECT_EQ(2, result.GetChildCount());
  CXMLElement first = result.GetFirstChild();
  EXPECT_STREQ("600000000001", first.GetEnumValue("item_id", 1));
  EXPECT_STREQ("87", first.GetEnumValue("quality_score", 1));
  EXPECT_STREQ("earlier", s.GetLastErrorText().GetString());
  // The comma-separated ids go out unchanged inside the brackets of the request text, in the order
  // the caller gave them.
  EXPECT_EQ(auth->DiagnoseRequests(),
            std::vector<std::string>{"{ item_id_list: [600000000001,600000000002]}"});

  // A failure on another thread leaves its reason there and nowhere else.
  DWORD code = 0;
  CString there;
  // "12a" is not a number, so the call fails. The error text is read inside the lambda because it
  // belongs to the calling thread; read after the join, it would be this thread's "earlier".
  std::thread other([&] {
    tag_XMLElement* none = nullptr;
    code = s.GetItemDiagnoseListSync("12a", nullptr, &none);
    there = s.GetLastErrorText();
    if (none) FreeXmlNodePtr(none);
  });
  // The join comes before code and there are read, since the other thread writes both.
  other.join();
  EXPECT_NE(TOP_OK, code);
  EXPECT_FALSE(there.IsEmpty());
  EXPECT_STREQ("earlier", s.GetLastErrorText().GetString());

  // A group naming an item the marketplace cannot diagnose fails whole.
  auth->SetDiagnoseFailure(600000000003LL);
  tag_XMLElement* failed = nullptr;
  EXPECT_NE(TOP_OK, s.GetItemDiagnoseListSync("600000000002,600000000003", nullptr, &failed));
  // The test accepts a failure with or without a reply tree, and frees the tree if one was handed
  // over.
  if (failed) FreeXmlNodePtr(failed);
}

// Only an explicit "block" on the reply's first level refuses; the reason is the check
// results.
TEST_F(SmallRequestsTest, ContentChecksRefuseOnlyAnExplicitBlock) {
  CTBService& s = Service();
  struct Case {
    const char* suggestion;
    DWORD expected;
  } cases[] = {{"block", TOP_E_FAILED}, {"review", 0}, {"pass", 0}, {"", 0}};
  // Each suggestion goes through the picture check and the text check alike. "review", "pass" and
  // an empty suggestion all return 0.
  for (const Case& c : cases) {
    auth->SetSuggestion(c.suggestion);
    CString pictureError, textError;
    // The address stands in the middle of a sentence, and the count of 4 below shows that such
    // text is still sent: the web address need not come first.
    EXPECT_EQ(c.expected, s.CheckWirelessPicture("see https://img.example/a.jpg", nullptr, pictureError))
        << c.suggestion;
    EXPECT_EQ(c.expected, s.CheckWirelessText("好货", nullptr, textError)) << c.suggestion;
    if (c.expected) {
      // Find gives 0 when the text starts with the prefix and -1 when it is absent, so these lines
      // pin the message's beginning and the last one only the label's presence.
      EXPECT_EQ(0, pictureError.Find("图片违规:<check_results")) << pictureError.GetString();
      EXPECT_EQ(0, textError.Find("文本违规:<check_results")) << textError.GetString();
      EXPECT_NE(-1, textError.Find("<label>porn</label>"));
    }
  }
  EXPECT_EQ(4, Sent("taobao.wireless.picture.check"));
  EXPECT_EQ("\xe5\xa5\xbd\xe8\xb4\xa7", LastParam("taobao.wireless.content.check", "text"));

  // A failed request lets the content pass.
  auth->SetSuggestion("block");
  // The suggestion is still "block", so the 0 below can only come from the failed request and not
  // from a favourable answer.
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.check-failed"));
  CString error;
  EXPECT_EQ(0u, s.CheckWirelessText("好货", nullptr, error));
}

TEST_F(SmallRequestsTest, PictureCheckRefusesAddressesWithoutAWebSchemeUnsent) {
  CTBService& s = Service();
  // The refused address is appended to the message as it stands; for the empty address the message
  // is the prefix alone.
  for (const char* address : {"ftp://img.example/a.jpg", "/home/seller/a.jpg", ""}) {
    CString error;
    EXPECT_EQ(TOP_E_FAILED, s.CheckWirelessPicture(address, nullptr, error));
    EXPECT_EQ(CString("图片路径不合规:") + address, error);
  }
  CString error;
  EXPECT_EQ(TOP_E_FAILED, s.CheckWirelessPicture(nullptr, nullptr, error));
  EXPECT_EQ(0, Sent("taobao.wireless.picture.check"));
  // The description check returns 0 without a request, so after this whole test the gateway has
  // seen nothing at all.
  EXPECT_EQ(0u, s.CheckWirelessDesc("<wapDesc>x</wapDesc>", nullptr, error));
  EXPECT_TRUE(gateway.Requests().empty());
}

TEST_F(SmallRequestsTest, KeywordSearchRefusesOnlyAMatch) {
  CTBService& s = Service();
  CString error;
  // An empty or null text has nothing to search for: it passes, and no request is spent on it.
  EXPECT_EQ(0u, s.SearchKfcKeyword("演示卖家", "", 1, nullptr, error));
  EXPECT_EQ(0u, s.SearchKfcKeyword("演示卖家", nullptr, 1, nullptr, error));
  EXPECT_EQ(0, Sent("taobao.kfc.keyword.search"));
  EXPECT_EQ(0u, s.SearchKfcKeyword("演示卖家", "正品", 1, nullptr, error));
  // Until here the fake reports no match and the text passes. From here on it reports one, and the
  // refusal names the searched text after its prefix.
  auth->SetKeywordMatched(true);
  EXPECT_EQ(TOP_E_FAILED, s.SearchKfcKeyword("演示卖家", "最好", 1, nullptr, error));
  EXPECT_STREQ("文本违规:最好", error.GetString());
  // The argument 1 travels as "true" under the key "appley"; that spelling is part of the request
  // and must not be tidied up.
  EXPECT_EQ("true", gateway.Requests().back().Param("appley"));
  // The fake would still report a match, so this 0 shows that a failed search lets the text pass.
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.kfc-failed"));
  EXPECT_EQ(0u, s.SearchKfcKeyword("演示卖家", "最好", 0, nullptr, error));
}

// Each asynchronous sender ends its job with exactly one 12934; only the full trade reports
// a failure to the row.
TEST_F(SmallRequestsTest, UnissuedSendersEndTheirJobsOnce) {
  CTBService& s = Service();
  TaskWindows windows;
  CFenxiaoProductsQuery query;
  query.fields = "pid,name";
  // Wraps senders with different parameters as functions of the context alone, so one loop can
  // drive them. The lambdas hold s and query by reference; both are declared earlier and outlive
  // the table.
  struct Case {
    const char* name;
    const char* method;
    std::function<int32_t(CNotifyContext*)> send;
  } cases[] = {
      {"diagnosis", "taobao.item.diagnose.list.get",
       [&](CNotifyContext* c) { return s.GetItemDiagnoseList("600000000001", c, 0); }},
      {"trade", "taobao.trade.fullinfo.get",
       [&](CNotifyContext* c) { return s.GetTradeFullinfo("3100001", 5, c); }},
      {"fenxiao", "taobao.fenxiao.products.get",
       [&](CNotifyContext* c) { return s.GetFenxiaoProducts(&query, 1, 2, c, 1); }},
      {"refresh", "taobao.top.auth.token.refresh",
       [&](CNotifyContext* c) { return s.RefreshAuthToken("6102refresh", c, 0); }},
  };
  // A running total, because one TaskWindows collects the messages of the whole test: 4 after the
  // first loop, 6 after the two failures, 8 after the two refusals.
  int finished = 0;
  for (const Case& c : cases) {
    int32_t r = c.send(windows.MakeContext());
    EXPECT_TRUE(r == 0 || r == int32_t(HTTP_QUEUED)) << c.name << " " << r;
    ASSERT_TRUE(windows.WaitFinished(++finished)) << c.name;
    EXPECT_EQ(1, Sent(c.method)) << c.name;
  }
  EXPECT_EQ("pid,name", LastParam("taobao.fenxiao.products.get", "fields"));
  EXPECT_EQ("3100001", LastParam("taobao.trade.fullinfo.get", "tid"));

  // Failures: the diagnosis only ends, the trade tells the row first.
  for (const Case& c : {cases[0], cases[1]}) {
    // The fault is queued right before its send, so each of the two requests meets its own.
    gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.refused", "refused"));
    c.send(windows.MakeContext());
    ASSERT_TRUE(windows.WaitFinished(++finished)) << c.name;
  }
  int errors = 0;
  // rfind with position 0 matches only at the start of a line. The whole log is counted, so the
  // single hit also shows that the diagnosis and the earlier successes reported no error.
  for (const std::string& line : windows.Log()) errors += line.rfind("notify 12936 ", 0) == 0;
  EXPECT_EQ(1, errors);

  // A trade without an id is refused unsent; its job still ends.
  EXPECT_EQ(int32_t(TOP_E_FAILED), s.GetTradeFullinfo(nullptr, 0, windows.MakeContext()));
  EXPECT_TRUE(windows.WaitFinished(++finished));
  EXPECT_EQ(int32_t(TOP_E_FAILED), s.GetFenxiaoProducts(nullptr, 0, 0, windows.MakeContext(), 0));
  EXPECT_TRUE(windows.WaitFinished(++finished));
  // One successful and one failed request; the refused call without an id adds none.
  EXPECT_EQ(2, Sent("taobao.trade.fullinfo.get"));

  EXPECT_EQ(0, s.GetWholesaleCategories());
  EXPECT_EQ(1, Sent("alibaba.wholesale.category.get"));
}

TEST_F(SmallRequestsTest, DirectSecretReplyFillsTheTargetAndReportsTheStep) {
  CTBService& s = Service();
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?><top_secret_get_response><app_config>{}</app_config>"
      "<interval>86400</interval><max_interval>172800</max_interval><secret>c2VjcmV0</secret>"
      "<secret_version>3</secret_version></top_secret_get_response>";
  HttpTransferData data;
  data.replyBuffer = xml.data();
  data.replyLength = DWORD(xml.size());
  CSecretContext target;
  // The test never deletes the parameter and makes a new one for the next call: it is handed over
  // to the callback.
  auto* param = new CTopSecretReplyParam;
  param->m_service = &s;
  param->m_target = &target;
  // The callback is called directly with a hand-made reply, so no request is involved. The reply
  // buffer points into xml, which has to live until the call returns.
  EXPECT_EQ(0, OnTopSecretGet(0, &data, param));
  EXPECT_EQ(86400, target.interval);
  EXPECT_EQ(3, target.secretVersion);
  EXPECT_EQ(172800, target.maxInterval);
  EXPECT_EQ("c2VjcmV0", target.secret);
  EXPECT_STREQ("{}", target.appConfig.GetString());

  // No reply: the step hears the transport's text and ends; the target stays.
  TaskWindows windows;
  param = new CTopSecretReplyParam;
  param->m_service = &s;
  param->m_target = &target;
  CNotifyContext* context = windows.MakeContext();
  // The parameter gets a reference of its own before it carries the context into the callback.
  AddRefContext(context);
  param->m_notify = context;
  EXPECT_EQ(int32_t(TOP_E_FAILED), OnTopSecretGet(0, nullptr, param));
  std::vector<std::string> log = windows.Log();
  ASSERT_FALSE(log.empty());
  // The order matters: the reason must be the first message, while the step is still open, and the
  // end of the step comes exactly once.
  EXPECT_EQ("notify 12856 " + std::string(CTBHttp::kNoReplyText), log.front());
  EXPECT_EQ(1, windows.Count("owner 12854 4"));
  // Still 3 from the first reply, so a missing reply doesn't wipe a secret that was already
  // stored.
  EXPECT_EQ(3, target.secretVersion);
  EXPECT_EQ(0, OnTopSecretGet(0, nullptr, nullptr));
}

}  // namespace

}  // namespace small_requests_test
