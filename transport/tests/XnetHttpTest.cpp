// The download client against a local server.
#include "platform/kernel/Kernel.h"
#include "platform/net/NetDestinationGuard.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/HttpTransfers.h"
#include "transport/XnetHttp.h"

#include <gtest/gtest.h>

#include <condition_variable>  // std::chrono; <chrono> holds a literal GBK cannot encode
#include <thread>

namespace transport_xnet_http_test {

namespace {

class XnetHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    static const char kJpeg[] = "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9";
    jpeg = std::string(kJpeg, sizeof kJpeg - 1);
    gateway.SetResource("/pic.jpg", 200, "image/jpeg", jpeg);
    gateway.SetResource("/missing.jpg", 404, "text/html", "<html>404</html>");
    gateway.SetResource("/empty.jpg", 200, "image/jpeg", "");
    gateway.SetResource("/moved.jpg", 302, "text/plain", "", {{"Location", "/pic.jpg"}});
    gateway.SetResource("/sneaky.jpg", 302, "text/plain", "", {{"Location", "file:///etc/passwd"}});
  }
  void TearDown() override { SetOutsideFetchesMayUseLoopback(false); }
  std::string Url(const char* path) { return gateway.BaseUrl() + path; }
  // The server notices a closed connection at its next byte: waits until n drips were cut.
  bool WaitCut(int n) {
    for (uint32_t waited = 0; gateway.DripsCutByClient() < n; waited += 10) {
      if (waited >= kEventWaitMs) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return gateway.DripsCutByClient() == n;
  }

  fakes::FakeGateway gateway;
  std::string jpeg;
  xnet::CHttp http;
};

TEST_F(XnetHttpTest, GetUrlGivesThePicturesBytes) {
  std::string out;
  EXPECT_EQ(1, http.GetUrl(Url("/pic.jpg").c_str(), out));
  EXPECT_EQ(jpeg, out);
  out = "";
  EXPECT_EQ(1, http.GetUrl(Url("/moved.jpg").c_str(), out));
  EXPECT_EQ(jpeg, out);
}

TEST_F(XnetHttpTest, ErrorStatusIsAFailedDownload) {
  std::string out = "untouched";
  EXPECT_EQ(int(0x80000000u), http.GetUrl(Url("/missing.jpg").c_str(), out));
  EXPECT_EQ("untouched", out);
  auto request = std::make_shared<xnet::HttpRequest>();
  request->SetRequestType(xnet::HttpRequest::Type::GET);
  request->SetUrl(Url("/missing.jpg"));
  auto response = std::make_shared<xnet::HttpResponse>();
  xnet::HttpClient::GetInstance().SendImmediate(request, response);
  EXPECT_FALSE(response->IsSucceed());
  EXPECT_EQ(404, response->GetResponseCode());
  EXPECT_EQ("", response->GetErrorBuffer());
}

TEST_F(XnetHttpTest, EmptyBodyIsAnEmptyResult) {
  std::string out = "untouched";
  EXPECT_EQ(1, http.GetUrl(Url("/empty.jpg").c_str(), out));
  EXPECT_EQ("", out);
}

TEST_F(XnetHttpTest, OnlyHttpAndHttpsAreFetched) {
  std::string out = "untouched";
  EXPECT_EQ(int(0x80000000u), http.GetUrl("file:///etc/passwd", out));
  EXPECT_EQ(int(0x80000000u), http.GetUrl(Url("/sneaky.jpg").c_str(), out));
  EXPECT_EQ("untouched", out);
}

TEST_F(XnetHttpTest, PostsAndTheirResults) {
  std::string out;
  EXPECT_EQ(0, http.PostUrlRequestAndRecvResponse(Url("/pic.jpg").c_str(), "X-Test: 1", "a=1", out));
  EXPECT_EQ(jpeg, out);
  EXPECT_EQ("1", gateway.Requests().back().headers["x-test"]);
  EXPECT_EQ("a=1", gateway.Requests().back().rawBody);
  // A redirect is not followed by a post: its final status is outside 200-299.
  EXPECT_EQ(int(0x80000000u), http.PostUrlRequestAndRecvResponse(Url("/moved.jpg").c_str(), "b", out));

  size_t before = gateway.Requests().size();
  http.PostUrlRequest(Url("/pic.jpg").c_str(), "", "c=3", 1);
  EXPECT_EQ(before + 1, gateway.Requests().size());

  out.clear();
  EXPECT_EQ(0, http.PostUrlRequestAndWaitResponse(Url("/pic.jpg").c_str(), "", "d=4", nullptr, out));
  EXPECT_EQ(jpeg, out);
  // A request cancelled before it goes never leaves, whichever road sends it.
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  before = gateway.Requests().size();
  out = "untouched";
  EXPECT_EQ(int(0x80000000u), http.PostUrlRequestAndWaitResponse(Url("/pic.jpg").c_str(), "", "e=5", cancel, out));
  EXPECT_EQ("untouched", out);
  auto request = std::make_shared<xnet::HttpRequest>();
  request->SetRequestType(xnet::HttpRequest::Type::POST);
  request->SetUrl(Url("/pic.jpg"));
  request->SetCancelEvent(cancel);
  auto response = std::make_shared<xnet::HttpResponse>();
  xnet::HttpClient::GetInstance().SendImmediate(request, response);
  EXPECT_FALSE(response->IsSucceed());
  EXPECT_EQ(before, gateway.Requests().size());
  CloseHandle(cancel);
}

// A picture of someone's file names this machine (the fake server on 127.0.0.1), directly or
// by a redirect: refused unless loopback is allowed, as the demo and the tests allow it.
TEST_F(XnetHttpTest, OutsideAddressesReachOnlyTheOpenWeb) {
  std::string out = "untouched";
  EXPECT_EQ(int(0x80000000u), http.GetOutsideUrl(Url("/pic.jpg").c_str(), out, 0, nullptr));
  EXPECT_EQ("untouched", out);
  EXPECT_TRUE(gateway.Requests().empty());
  SetOutsideFetchesMayUseLoopback(true);
  EXPECT_EQ(1, http.GetOutsideUrl(Url("/moved.jpg").c_str(), out, 0, nullptr));
  EXPECT_EQ(jpeg, out);
  gateway.SetResource("/private.jpg", 302, "text/plain", "",
                      {{"Location", "http://0.0.0.0:" + std::to_string(gateway.Port()) + "/pic.jpg"}});
  EXPECT_EQ(int(0x80000000u), http.GetOutsideUrl(Url("/private.jpg").c_str(), out, 0, nullptr));
}

// A picture that answers a byte a second: a set cancel event ends its transfer, and a
// low-speed limit ends it by itself. Neither the outside fetch's own low-speed limit nor the
// request's time-outs come before the drip's end, which the server reaches by itself: a drip
// the client cut was cut by the end under test, whatever the machine's speed.
TEST_F(XnetHttpTest, ASlowPictureEndsOnCancelAndBelowTheLowSpeedLimit) {
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  gateway.SetPage("/slow.jpg", [this, cancel](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    // The cancel comes while the transfer is under way.
    SetEvent(cancel);
    fakes::HttpReply r;
    r.contentType = "image/jpeg";
    r.body = std::string(4000, 'x');  // bytes left to send whenever the client gives up
    r.fault = fakes::HttpReply::Fault::Drip;
    r.dripMs = 1000;
    r.dripLimitMs = int(2 * kEventWaitMs);
    return r;
  });
  SetOutsideFetchesMayUseLoopback(true);
  HttpTransferLimits limits = GetHttpTransferLimits(), patient = limits;
  patient.outsideLowSpeedMs = 10 * kEventWaitMs;
  SetHttpTransferLimits(patient);
  std::string out = "untouched";
  EXPECT_EQ(int(0x80000000u), http.GetOutsideUrl(Url("/slow.jpg").c_str(), out, 0, cancel));
  EXPECT_TRUE(WaitCut(1)) << "the cancel cut the drip";
  EXPECT_EQ(int(0x80000000u), http.GetOutsideUrl(Url("/pic.jpg").c_str(), out, 0, cancel));  // already set
  EXPECT_EQ("untouched", out);
  SetHttpTransferLimits(limits);

  auto request = std::make_shared<xnet::HttpRequest>();
  request->SetRequestType(xnet::HttpRequest::Type::GET);
  request->SetUrl(Url("/slow.jpg"));
  request->SetLowSpeedLimit(1024, 1);
  auto response = std::make_shared<xnet::HttpResponse>();
  xnet::HttpClient::GetInstance().SendImmediate(request, response);
  EXPECT_FALSE(response->IsSucceed());
  EXPECT_TRUE(WaitCut(2)) << "the low-speed limit cut the drip";
  CloseHandle(cancel);
}

}  // namespace

}  // namespace transport_xnet_http_test
