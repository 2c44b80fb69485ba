// Request bodies and their signatures, checked against the gateway fake's own signature
// rule (written apart from the program's signing code).
#include "tests/fakes/FakeGateway.h"
#include "tests/support/MachineZone.h"
#include "transport/RequestParams.h"
#include "transport/TransportContext.h"

#include <gtest/gtest.h>

#include <ctime>

namespace transport_request_params_test {

namespace {

class RequestParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
    ctx.SetSessionKey("6100a1b2c3session");
    ctx.serverTimeOffset = 0;
  }
  static std::vector<std::string> Names(const CString& body) {
    std::vector<std::string> names;
    std::string b = body.str();
    for (size_t pos = 0; pos < b.size();) {
      size_t amp = b.find('&', pos);
      if (amp == std::string::npos) amp = b.size();
      names.push_back(b.substr(pos, b.find('=', pos) - pos));
      pos = amp + 1;
    }
    return names;
  }
};

TEST_F(RequestParamsTest, TimeGetBodyHasTheCommonParametersInOrder) {
  CTOPRequestParams p;
  p.InitRequest("taobao.time.get", 1);
  CString body = p.BuildQuery();
  std::vector<std::string> want{"app_key", "format", "method", "session", "sign", "sign_method",
                                "timestamp", "v"};
  EXPECT_EQ(want, Names(body));
  EXPECT_NE(-1, body.Find("method=taobao.time.get"));
  EXPECT_NE(-1, body.Find("&v=2.0"));
}

TEST_F(RequestParamsTest, ChineseValuesAreSentAsUtf8AndSignedOverTheText) {
  CTOPRequestParams p;
  p.InitRequest("taobao.item.update", 1);
  p.AddParam("title", "中文 标题+~");
  p.AddParam("Zeta", "upper case sorts first");
  p.AddIntParam("num", -5);
  CString body = p.BuildQuery();
  EXPECT_NE(-1, body.Find("title=%E4%B8%AD%E6%96%87%20%E6%A0%87%E9%A2%98%2B%7E"));
  EXPECT_NE(-1, body.Find("num=-5"));
  EXPECT_EQ("Zeta", Names(body).front());

  std::map<std::string, std::string> decoded = fakes::ParseForm(body.str());
  EXPECT_EQ("\xe4\xb8\xad\xe6\x96\x87 \xe6\xa0\x87\xe9\xa2\x98+~", decoded["title"]);
  EXPECT_EQ(fakes::TopSignature(decoded, "current-secret"), decoded["sign"]);
  EXPECT_EQ(CString(decoded["sign"]), p.LastSignature());
  EXPECT_EQ(32, p.LastSignature().GetLength());
}

TEST_F(RequestParamsTest, EmptyValuesDuplicatesAndSessions) {
  CTOPRequestParams p;
  p.InitRequest("taobao.items.onsale.get", 0);
  p.AddParam("q", "");
  p.AddParam("fields", "num_iid");
  p.AddParam("fields", "title");
  EXPECT_EQ(CString("num_iid"), p.GetParam("fields"));
  CString body = p.BuildQuery();
  EXPECT_EQ(-1, body.Find("q="));
  EXPECT_EQ(-1, body.Find("session="));

  CTransportContext::Get().SetSessionKey("");
  CTOPRequestParams empty;
  empty.InitRequest("taobao.time.get", 1);
  EXPECT_EQ(-1, empty.BuildQuery().Find("session="));
}

TEST_F(RequestParamsTest, TimestampFollowsTheServerOffsetAndStampsTheLastRequest) {
  CTransportContext& ctx = CTransportContext::Get();
  ctx.lastRequestTime = 0;
  ctx.serverTimeOffset = 30;
  CTOPRequestParams p;
  time_t before = time(nullptr);
  p.InitRequest("taobao.time.get", 1);
  time_t after = time(nullptr);
  time_t stamped = static_cast<time_t>(PlatformSeconds(p.GetParam("timestamp").GetString()));
  // Between the clock readings taken around the call, however long the call took.
  EXPECT_LE(before + 30, stamped);
  EXPECT_GE(after + 30, stamped);
  EXPECT_LE(before, time_t(ctx.lastRequestTime.load()));
  EXPECT_GE(after, time_t(ctx.lastRequestTime.load()));
}

TEST_F(RequestParamsTest, KepParamsUseTheSecondPair) {
  CKEPRequestParams p;
  p.InitRequest("kep.upload.meter", 1);
  std::map<std::string, std::string> decoded = fakes::ParseForm(p.BuildQuery().str());
  EXPECT_EQ("23000002", decoded["app_key"]);
  EXPECT_EQ(fakes::TopSignature(decoded, "second-secret"), decoded["sign"]);
}

TEST_F(RequestParamsTest, ResignKeepsEveryValueAndSignsWithThePairOfTheBody) {
  CTransportContext::Get().serverTimeOffset = -3600;  // stamped an hour ago
  CTOPRequestParams top;
  top.InitRequest("taobao.item.update", 1);
  top.AddParam("title", "新 标题");
  CString body = top.BuildQuery();
  CTransportContext::Get().serverTimeOffset = 0;
  CString resigned = ResignRequestBody(body);
  std::map<std::string, std::string> after = fakes::ParseForm(resigned.str());
  for (auto& p : fakes::ParseForm(body.str())) {
    if (p.first != "timestamp" && p.first != "sign") {
      EXPECT_EQ(p.second, after[p.first]) << p.first;
    }
  }
  EXPECT_EQ(fakes::TopSignature(after, "current-secret"), after["sign"]);
  EXPECT_GT(after["timestamp"], fakes::ParseForm(body.str())["timestamp"]);

  CKEPRequestParams kep;
  kep.InitRequest("kep.upload.meter", 1);
  kep.AddParam("count", "3");
  std::map<std::string, std::string> kepAfter = fakes::ParseForm(ResignRequestBody(kep.BuildQuery()).str());
  EXPECT_EQ("23000002", kepAfter["app_key"]);
  EXPECT_EQ(fakes::TopSignature(kepAfter, "second-secret"), kepAfter["sign"]);
}

TEST_F(RequestParamsTest, ResignOfAShortOrMultipartBodyGivesNothing) {
  EXPECT_TRUE(ResignRequestBody("a=1&b=2&c=3&d=4").IsEmpty());
  EXPECT_TRUE(ResignRequestBody("----11e867f7b2b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1").IsEmpty());
  EXPECT_FALSE(ResignRequestBody("a=1&b=2&c=3&d=4&e=5").IsEmpty());
}

}  // namespace

}  // namespace transport_request_params_test
