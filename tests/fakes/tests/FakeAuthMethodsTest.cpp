// The fake's authorisation pages and token exchange, the diagnosis and the content checks,
// seen on the wire.
#include "tests/fakes/FakeAuthMethods.h"
#include "tests/fakes/tests/RawHttp.h"

#include <gtest/gtest.h>

namespace fake_auth_methods_test {

namespace {

using fakes::FakeAuthMethods;

// Sends real HTTP requests to a running gateway and judges the authorisation pages, the token
// exchange, the diagnosis and the content checks by the text of their replies. Pages are fetched
// unsigned through Get, while methods go through Call with the secret the app was registered with.
// A code is first taken from the pages and then exchanged, so the token test depends on the page
// flow as well. Setters on the shared `auth` are called between requests, and the replies after
// them must show the new values.
const char* const kSecret = "secret-1";
// "演示卖家:小王" in UTF-8.
const char* const kSubNick = "\xe6\xbc\x94\xe7\xa4\xba\xe5\x8d\x96\xe5\xae\xb6:\xe5\xb0\x8f\xe7\x8e\x8b";

class FakeAuthMethodsTest : public ::testing::Test {
 protected:
  // The gateway's session and the access token `auth` hands out are the same text. A failed start
  // is fatal here, so no test body runs without a port.
  void SetUp() override {
    gateway.AddApp("12345678", kSecret);
    gateway.SetSession("6100abc");
    auth.SetTokens("6100abc", "6102def");
    auth.SetShopTitle("\xe6\xb1\x9f\xe5\x8d\x97\xe5\xb0\x8f\xe9\x93\xba");  // 江南小铺
    ASSERT_NE(0, gateway.Start());
  }
  // The handlers belong to `auth`, which goes first.
  void TearDown() override { gateway.Stop(); }
  rawhttp::Reply Get(const std::string& target) { return rawhttp::Exchange(gateway.Port(), "GET", target); }
  rawhttp::Reply Call(std::map<std::string, std::string> params) {
    // emplace adds the key only when it is absent, so a test may pass an app_key of its own.
    params.emplace("app_key", "12345678");
    return rawhttp::Call(gateway.Port(), gateway.PlatformNowText(), params, kSecret);
  }
  // A code the way a browser gets one: the page's link, then the redirect.
  std::string CodeThroughPages() {
    rawhttp::Reply page = Get("/authorize?response_type=code&client_id=12345678&redirect_uri=urn:ietf:wg:oauth:2.0:oob");
    // Takes the first link of the page, so the grant link has to come before any other; the 6
    // skipped below is the length of the attribute name, equals sign and quote.
    size_t at = page.body.find("href=\"");
    if (at == std::string::npos) return std::string();
    std::string link = page.body.substr(at + 6, page.body.find('"', at + 6) - at - 6);
    // The link was escaped as an HTML attribute; its ampersands must be plain again or the query
    // would not split into its parameters.
    for (size_t amp; (amp = link.find("&amp;")) != std::string::npos;) link.replace(amp, 5, "&");
    rawhttp::Reply grant = Get(link);
    std::string location = grant.Header("location");
    size_t code = location.find("code=");
    if (grant.status != 302 || code == std::string::npos) return std::string();
    // The code ends at the next ampersand; were there none, the oversized count would make substr
    // take the rest of the text.
    return location.substr(code + 5, location.find('&', code) - code - 5);
  }

  fakes::FakeGateway gateway;
  FakeAuthMethods auth{gateway};
};

TEST_F(FakeAuthMethodsTest, AuthorisationPagesHandOutCodesOnlyToTheRegisteredPage) {
  rawhttp::Reply page = Get("/authorize?response_type=code&client_id=12345678&redirect_uri=urn:ietf:wg:oauth:2.0:oob");
  EXPECT_EQ(200, page.status);
  EXPECT_NE(std::string::npos, page.body.find("\xe6\xb1\x9f\xe5\x8d\x97\xe5\xb0\x8f\xe9\x93\xba"));
  EXPECT_NE(std::string::npos, page.body.find(">\xe6\x8e\x88\xe6\x9d\x83</a>"));  // 授权
  EXPECT_EQ(std::string::npos, page.body.find("ready-code"));

  // The unknown client_id causes this refusal, not the absent redirect_uri: the ready-code request
  // below leaves that out too and still gets its page.
  EXPECT_EQ(400, Get("/authorize?response_type=code&client_id=99999999").status);
  EXPECT_EQ(400, Get("/authorize?client_id=12345678&redirect_uri=http%3A%2F%2Fevil.example%2F").status);
  // The grant address checks the redirect itself, so going there without the first page changes
  // nothing.
  EXPECT_EQ(400, Get("/authorize/grant?client_id=12345678&redirect_uri=http%3A%2F%2Fevil.example%2F").status);

  rawhttp::Reply grant = Get("/authorize/grant?client_id=12345678&redirect_uri=urn:ietf:wg:oauth:2.0:oob&state=x");
  EXPECT_EQ(302, grant.status);
  std::string location = grant.Header("location");
  std::string maker = gateway.BaseUrl() + FakeAuthMethods::kMakerCodePath + "?code=";
  ASSERT_EQ(0u, location.find(maker)) << location;
  // The request sent state=x, yet the redirect ends in state=1: the caller's state is not echoed.
  // Those 8 characters are cut off again to isolate the code.
  EXPECT_EQ("&state=1", location.substr(location.size() - 8));
  std::string code = location.substr(maker.size(), location.size() - 8 - maker.size());
  rawhttp::Reply shown = Get(location.substr(gateway.BaseUrl().size()));
  EXPECT_EQ(200, shown.status);
  EXPECT_NE(std::string::npos, shown.body.find("<code id=\"code\">" + code + "</code>"));

  auth.SetShowReadyCode(true);
  page = Get("/authorize?response_type=code&client_id=12345678");
  EXPECT_NE(std::string::npos, page.body.find("<code id=\"ready-code\">Tb"));
}

TEST_F(FakeAuthMethodsTest, EachCodeBuysTokensOnce) {
  struct Case {
    bool sub;
    const char* idKey;
  } cases[] = {{false, "\"taobao_user_id\":\"2200001\""}, {true, "\"sub_taobao_user_id\":\"2200001\""}};
  // Both cases run on one fixture, so the sub-account set in the second pass has to replace the
  // seller of the first.
  for (const Case& c : cases) {
    if (c.sub)
      auth.SetSubAccount(kSubNick, "2200001");
    else
      auth.SetSeller(kSubNick, "2200001");
    std::string code = CodeThroughPages();
    ASSERT_FALSE(code.empty());
    rawhttp::Reply tokens = Call({{"method", "taobao.top.auth.token.create"}, {"code", code}});
    // The JSON goes out entity-encoded inside the XML.
    EXPECT_NE(std::string::npos, tokens.body.find("&quot;access_token&quot;:&quot;6100abc&quot;")) << tokens.body;
    EXPECT_NE(std::string::npos, tokens.body.find("&quot;refresh_token&quot;:&quot;6102def&quot;"));
    std::string decoded = tokens.body;
    for (size_t q; (q = decoded.find("&quot;")) != std::string::npos;) decoded.replace(q, 6, "\"");
    EXPECT_NE(std::string::npos, decoded.find(c.idKey)) << decoded;
    // The opening quote is part of the searched text, so the sub-account's longer key, which ends
    // in the same words, does not count as a match.
    EXPECT_EQ(c.sub, decoded.find("\"taobao_user_id\"") == std::string::npos);
    EXPECT_NE(std::string::npos, decoded.find("\"taobao_user_nick\":\"%E6%BC%94%E7%A4%BA%E5%8D%96%E5%AE%B6%3A%E5%B0%8F%E7%8E%8B\""));
    EXPECT_TRUE(auth.CodeUsed(code));
    rawhttp::Reply again = Call({{"method", "taobao.top.auth.token.create"}, {"code", code}});
    EXPECT_NE(std::string::npos, again.body.find("<error_response>")) << again.body;
  }
  // Shaped like a real code but never handed out, so the refusal cannot come from the code having
  // been used.
  rawhttp::Reply made_up = Call({{"method", "taobao.top.auth.token.create"}, {"code", "Tb0001deadbeefdeadbeef"}});
  EXPECT_NE(std::string::npos, made_up.body.find("<error_response>"));
}

TEST_F(FakeAuthMethodsTest, DiagnosisAndChecksAnswerInTheirShapes) {
  auth.SetQualityScore(600000000007LL, 91);
  rawhttp::Reply scores = Call({{"method", "taobao.item.diagnose.list.get"}, {"session", "6100abc"},
                                {"req", "{ item_id_list: [600000000007, 600000000010]}"}});
  EXPECT_NE(std::string::npos, scores.body.find("<item_id>600000000007</item_id><quality_score>91</quality_score>"))
      << scores.body;
  // No score was set for this item, so it shows the fake's default of 70.
  EXPECT_NE(std::string::npos, scores.body.find("<item_id>600000000010</item_id><quality_score>70</quality_score>"));
  for (const char* broken : {"{ item_id_list: []}", "{ item_id_list: [1,x]}", ""}) {
    rawhttp::Reply refused = Call({{"method", "taobao.item.diagnose.list.get"}, {"session", "6100abc"}, {"req", broken}});
    EXPECT_NE(std::string::npos, refused.body.find("<error_response>")) << broken;
  }
  // The session is left out here, which must give error 26 even though the list is well formed.
  EXPECT_NE(std::string::npos,
            Call({{"method", "taobao.item.diagnose.list.get"}, {"req", "{ item_id_list: [1]}"}}).body.find("<code>26</code>"));

  // An empty suggestion drops the top-level element but keeps the results, while "pass" keeps the
  // element and drops the results, so a reader has to cope with either one missing.
  struct Case {
    const char* suggestion;
    bool topLevel, results;
  } cases[] = {{"block", true, true}, {"review", true, true}, {"pass", true, false}, {"", false, true}};
  for (const Case& c : cases) {
    auth.SetSuggestion(c.suggestion);
    std::string body = Call({{"method", "taobao.wireless.picture.check"}, {"url", "https://a/b.jpg"}}).body;
    EXPECT_EQ(c.topLevel, body.find("<wireless_picture_check_response><suggestion>") != std::string::npos) << body;
    EXPECT_EQ(c.results, body.find("<check_results") != std::string::npos) << body;
  }
  // One parameter set serves all six methods; just the root element named after the method is
  // checked, not the content.
  for (const char* method : {"taobao.kfc.keyword.search", "taobao.trade.fullinfo.get", "taobao.fenxiao.products.get",
                             "taobao.top.auth.token.refresh", "alibaba.wholesale.category.get",
                             "taobao.wireless.content.check"}) {
    std::string body = Call({{"method", method}, {"session", "6100abc"}, {"refresh_token", "6102def"}}).body;
    EXPECT_NE(std::string::npos, body.find("<" + fakes::FakeGateway::ResponseRoot(method) + ">")) << body;
  }
}

}  // namespace

}  // namespace fake_auth_methods_test
