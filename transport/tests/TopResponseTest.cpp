// Reply classification: the result code of each class of reply, the error texts, and the
// orderly road taken when the seller's session is refused.
#include "tests/fakes/FakeGateway.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"

#include <gtest/gtest.h>

namespace transport_top_response_test {

namespace {

DWORD Check(const std::string& reply, CString* text = nullptr, tag_XMLElement** root = nullptr) {
  CString error = "untouched";
  tag_XMLElement* tree = nullptr;
  DWORD code = CheckTopResponse(reply.data(), int(reply.size()), &tree, error, 1);
  if (text) *text = error;
  if (root) *root = tree;
  else FreeXmlNodePtr(tree);
  return code;
}

struct Case {
  const char* code;
  const char* msg;
  const char* subCode;
  const char* subMsg;
  DWORD expected;
};

TEST(TopResponseTest, ErrorRepliesFallIntoTheirClasses) {
  const Case cases[] = {
      {"7", "App Call Limited", "accesscontrol.limited-by-app-access-count", "", TOP_E_CALL_LIMIT},
      {"49", "Platform Block", "needs_verification", "", TOP_E_NEEDS_VERIFICATION},
      {"49", "Platform Block", "blocked", "", TOP_E_BLOCKED},
      {"49", "platform block", "needs_verification", "", TOP_E_FAILED},
      {"49", "Platform Block", "other", "", TOP_E_FAILED},
      {"15", "Remote service error", "isp.system-service-error:PUB_ITEM_COUNTER_OVER_LIMIT_FOR_TOP", "", TOP_E_PUBLISH_LIMIT},
      {"15", "Remote service error", "isp.system-service-error:IC_QUANTITY_ITEM_CAT_TOO_LARGE", "", TOP_E_CATEGORY_FULL},
      {"15", "Remote service error", "  isp.top-remote-connection-timeout ", "", TOP_E_PLATFORM},
      {"15", "Remote service error", "isp.item.edit-error", "", TOP_E_PLATFORM},
      // The platform turned the call away unacted (too fast, a request limit): CALL_LIMIT, the
      // one class on which a call that creates something goes again.
      {"15", "Remote service error", "isv.SYS_REQUEST_TOO_FAST", "", TOP_E_CALL_LIMIT},
      {"15", "Remote service error", "isp.platform.request-limit", "", TOP_E_CALL_LIMIT},
      {"11", "x", "isp.call:SYS_REQUEST_TOO_FAST", "", TOP_E_CALL_LIMIT},
      {"520", "x", "isv.SYS_REQUEST_TOO_FAST", "", TOP_E_CALL_LIMIT},
      // Time-outs and system errors may come after the platform acted: PLATFORM.
      {"15", "Remote service error", "isp.remote-service-timeout", "", TOP_E_PLATFORM},
      {"15", "Remote service error", "isp.item.publish-error", "", TOP_E_PLATFORM},
      {"15", "Remote service error", "isv.x:SYS_ERROR", "", TOP_E_PLATFORM},
      {"15", "Remote service error", "isv.SYS_ERROR:SYS_REQUEST_TOO_FAST", "", TOP_E_PLATFORM},
      {"520", "x", "isp.remote-service-error", "系统繁忙", TOP_E_PLATFORM},
      {"520", "x", "isv.x:SYS_ERROR", "系统繁忙", TOP_E_PLATFORM},
      {"15", "Remote service error", "isv.trade-hold:x", "", TOP_E_TRADE_HOLD},
      {"15", "Remote service error", "isv.invalid-parameter", "", TOP_E_BUSINESS},
      {"15", "Remote service error", "isp.system-service-error:IC_IC_CHECKSTEP_NO_PERMISSION", "", TOP_E_NO_PERMISSION},
      {"15", "Remote service error", "isp.system-service-error:IC_IC_CHECKSTEP_NO_LOGIN_PERMISSION", "", TOP_E_BUSINESS},
      {"15", "Remote service error", "isp.x:IFD_CHECK_BLOCK", "", TOP_E_PUBLISH_LIMIT},
      {"15", "Remote service error", "isp.system-service-error", "", TOP_E_BUSINESS},
      {"15", "Remote service error", "isp.unknown-error", "", TOP_E_PLATFORM},
      {"40", "Missing required arguments", "", "", TOP_E_PARAMETER},
      {"31", "Invalid timestamp", "", "非法的时间戳参数", TOP_E_TIMESTAMP},
      {"11", "Insufficient isv permissions", "isp.remote", "", TOP_E_PLATFORM},
      {"520", "x", "isp.top-remote-connection-timeout", "", TOP_E_PLATFORM},
      {"520", "x", "isv.x", "系统繁忙", TOP_E_CALL_LIMIT},
      {"520", "x", "IC_OPTIMISTIC_LOCKING_CONFLICT", "", TOP_E_CALL_LIMIT},
      {"520", "x", "isp.any:IFD_CHECK_BLOCK", "", TOP_E_BUSINESS},
      {"530", "x", "ISV.INVALID-PARAMETER:IMAGE-TYPE", "", TOP_E_PARAMETER},
      {"531", "x", "isv.invalid-parameter:image-type", "", TOP_E_BUSINESS},
      {"533", "x", "isv.pictureServiceClient-service-error:PICTURE_OVER_AVAILSPACE", "", TOP_E_PICTURE_SPACE},
      {"-1", "x", "isv.x", "", TOP_E_BUSINESS},
  };
  for (const Case& c : cases) {
    // The fake writes UTF-8; the classifier compares GBK texts of the tree.
    std::string subMsg = *c.subMsg ? "\xe7\xb3\xbb\xe7\xbb\x9f\xe7\xb9\x81\xe5\xbf\x99" : "";
    EXPECT_EQ(c.expected, Check(fakes::FakeGateway::ErrorXml(c.code, c.msg, c.subCode, subMsg)))
        << c.code << " " << c.subCode;
  }
}

TEST(TopResponseTest, ErrorTextJoinsTheFourParts) {
  CString text;
  Check(fakes::FakeGateway::ErrorXml("15", "Remote service error", " isp.item.edit-error "), &text);
  EXPECT_EQ(CString("(15)Remote service error(isp.item.edit-error)"), text);
}

TEST(TopResponseTest, SuccessHandsTheTreeOver) {
  CString text;
  tag_XMLElement* root = nullptr;
  EXPECT_EQ(TOP_OK, Check("<time_get_response><time>2026-01-01 10:00:00</time></time_get_response>", &text, &root));
  ASSERT_NE(nullptr, root);
  EXPECT_STREQ("time_get_response", root->name);
  EXPECT_EQ(CString("untouched"), text);
  FreeXmlNodePtr(root);

  EXPECT_EQ(TOP_E_PLATFORM, Check("<item_update_response><x/></item_update_response>", &text));
  EXPECT_EQ(CString("修改宝贝信息，淘宝服务器返回空"), text);
  EXPECT_EQ(TOP_OK, Check("<item_update_response><item><num_iid>1</num_iid></item></item_update_response>"));
}

TEST(TopResponseTest, BrokenRepliesGiveTheirCodesAndTheTextAsErrorText) {
  CString text;
  EXPECT_EQ(TOP_E_NOT_XML, Check("<html><body>502 Bad Gateway<br></body></html>", &text));
  EXPECT_EQ(CString("<html><body>502 Bad Gateway<br></body></html>"), text);
  EXPECT_EQ(TOP_E_NOT_XML, Check("<time_get_response><time>2026-01", &text));
  EXPECT_EQ(TOP_E_UNEXPECTED_ROOT, Check("<maintenance>\xe7\xbb\xb4\xe6\x8a\xa4</maintenance>", &text));
  EXPECT_EQ(CString("<maintenance>维护</maintenance>"), text);
}

TEST(TopResponseTest, RefusedSessionTakesTheOrderlyExitRoadOnce) {
  CTransportContext& ctx = CTransportContext::Get();
  ctx.ResetSessionInvalid();
  std::vector<std::string> seen;
  ctx.SetSessionInvalidHandler([&](const CString& text) { seen.push_back(text.str()); });
  for (const char* code : {"27", "26", "53"}) {
    CString text;
    EXPECT_EQ(TOP_E_FAILED, Check(fakes::FakeGateway::ErrorXml(code, "Invalid session", "invalid-sessionkey"), &text));
    EXPECT_NE(-1, text.Find("Invalid session"));
  }
  ASSERT_EQ(1u, seen.size());  // the program leaves once, by its own road
  EXPECT_EQ("(27)Invalid session(invalid-sessionkey)", seen[0]);
  ctx.SetSessionInvalidHandler(nullptr);
  ctx.ResetSessionInvalid();
}

TEST(TopResponseTest, LoggedRepliesHaveTheirSecretsMasked) {
  std::vector<std::string> lines;
  SetTransportLogSink({[&](int, const CString& t) { lines.push_back(t.str()); }, [] { return true; }});
  Check("<error_response><code>15</code><msg>m</msg><secret>S3CR3T</secret><access_token>tok</access_token></error_response>");
  SetTransportLogSink({});
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(std::string::npos, lines[0].find("S3CR3T"));
  EXPECT_EQ(std::string::npos, lines[0].find("tok<"));
}

TEST(TopResponseTest, MaskSecretsCoversFormsMultipartXmlAndJson) {
  CString form = MaskSecrets("app_key=1&session=abc&sign=DEF&sign_method=md5&random_num=77&refresh_token=r&v=2.0");
  EXPECT_EQ(CString("app_key=1&session=***&sign=***&sign_method=md5&random_num=***&refresh_token=***&v=2.0"), form);
  CString part = MaskSecrets("--b\r\nContent-Disposition: form-data; name=\"session\"\r\n\r\nabc\r\n--b--");
  EXPECT_EQ(-1, part.Find("abc"));
  CString json = MaskSecrets("{\"access_token\":\"AT\",\"expires_in\":86400,\"client_secret\":\"CS\"}");
  EXPECT_EQ(CString("{\"access_token\":\"***\",\"expires_in\":86400,\"client_secret\":\"***\"}"), json);
}

// Replies cut short and secrets in other shapes: each value is masked to its end, or to the
// end of the text when the text ends inside it.
TEST(TopResponseTest, MaskSecretsCoversCutAndEscapedShapes) {
  struct Case {
    const char* text;
    const char* masked;
  } cases[] = {
      {"<session_key>6100S</session_key>", "<session_key>***</session_key>"},
      {"<a><session_key>6100S", "<a><session_key>***"},
      {"<session_key>6100S<b>x</b>", "<session_key>***<b>x</b>"},
      {"<session_key type=\"s\">6100S</session_key>", "<session_key type=\"s\">***</session_key>"},
      {"<session_key/><nick>n</nick>", "<session_key/><nick>n</nick>"},
      {"{\"access_token\":\"6200S", "{\"access_token\":\"***"},
      {"{\"refresh_token\": \"6201S\"}", "{\"refresh_token\": \"***\"}"},
      {"{\"access_token\":\"a\\\"b\",\"n\":1}", "{\"access_token\":\"***\",\"n\":1}"},
      {"{\\\"refresh_token\\\":\\\"6201S\\\"}", "{\\\"refresh_token\\\":\\\"***\\\"}"},
      {"<r>{&quot;access_token&quot;:&quot;6200S&quot;}</r>", "<r>{&quot;access_token&quot;:&quot;***&quot;}</r>"},
      {"<r>{&quot;access_token&quot;:&quot;6200S", "<r>{&quot;access_token&quot;:&quot;***"},
      {"param_json=%7B%22session%22%3A%226100S%22%7D&v=2.0", "param_json=%7B%22session%22%3A%22***%22%7D&v=2.0"},
      {"x=%7B%22sign%22%3A1%2C%22n%22%3A2%7D", "x=%7B%22sign%22%3A***%2C%22n%22%3A2%7D"},
      {"http://x/cb#access_token=6200S&expires_in=1", "http://x/cb#access_token=***&expires_in=1"},
      {"top_session=6100S", "top_session=***"},
      {"a=1&session=6100", "a=1&session=***"},
      {"<user session=\"6100S\">", "<user session=\"***\">"},
      {"Invalid session, SessionKey expired", "Invalid session, SessionKey expired"},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.masked), MaskSecrets(c.text)) << c.text;
}

}  // namespace

}  // namespace transport_top_response_test
