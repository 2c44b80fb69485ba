// A picture address whose server answers every request with a redirect to a new address: the
// outside fetches (xnet's GetOutsideUrl of the CSV import, the engine's downloads of the
// description movers) follow ten redirects at most, as the marketplace engine does, and then
// fail with words that say so; a stop ends the fetch also while it is in the middle of the
// chain. The server is the fake gateway on 127.0.0.1, which the settings allow here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/net/NetSession.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/TBHttp.h"
#include "transport/XnetHttp.h"
#include "transport/tests/GatewaySettings.h"

namespace transport_outside_redirect_loop_test {

namespace outside_redirect_loop_test {

namespace {

constexpr int kCap = 10;

// Asks until the condition holds, for at most the event budget.
bool Until(const std::function<bool()>& condition) {
  for (uint32_t waited = 0; !condition(); waited += 5) {
    if (waited >= kEventWaitMs) return false;
    Sleep(5);
  }
  return true;
}

class OutsideRedirectLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    // "/hop?n=k" sends on to "/hop?n=k+1" until k reaches chainLength, which has the picture;
    // the answer of hop heldAt waits for the test's release.
    gateway.SetPage("/hop", [this](fakes::FakeGateway&, const fakes::GatewayRequest& request) {
      int n = atoi(request.Param("n").c_str());
      fakes::HttpReply r;
      r.held = n == heldAt.load();
      if (n >= chainLength.load()) {
        r.contentType = "image/jpeg";
        r.body = "the picture";
      } else {
        r.status = 302;
        r.contentType = "text/plain";
        r.headers = {{"Location", "/hop?n=" + std::to_string(n + 1)}};
      }
      return r;
    });
    CTBHttpSettings settings = SettingsForGateway(gateway.Port());
    settings.threads = 1;
    client = std::make_unique<CTBHttp>(settings);
    ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "top-sdk-c"));
    SetOutsideFetchesMayUseLoopback(true);
  }
  void TearDown() override {
    SetOutsideFetchesMayUseLoopback(false);
    session.Close();
    client.reset();
    gateway.Stop();
    unlink(file.c_str());
  }
  std::string Start() const { return gateway.BaseUrl() + "/hop?n=0"; }

  // The outside fetches of the program, each as its caller makes it: true when the picture came.
  struct Fetch {
    const char* name;
    std::function<bool(HANDLE cancel)> run;
  };
  std::vector<Fetch> Fetches() {
    return {
        {"xnet", [this](HANDLE cancel) {
           std::string out;
           return http.GetOutsideUrl(Start().c_str(), out, 0, cancel) == 1 && out == "the picture";
         }},
        {"engine", [this](HANDLE cancel) {
           return client->DownloadOutsideFileSync(Start().c_str(), file.c_str(), cancel) == 0 &&
                  access(file.c_str(), F_OK) == 0;
         }},
    };
  }

  fakes::FakeGateway gateway;
  std::atomic<int> chainLength{1 << 30};
  std::atomic<int> heldAt{-1};
  std::unique_ptr<CTBHttp> client;
  CNetSession session;
  xnet::CHttp http;
  std::string file = "/tmp/outside_redirect_" + std::to_string(getpid()) + ".jpg";
};

}  // namespace

// Ten redirects still bring the picture; an endless chain ends after the tenth.
TEST_F(OutsideRedirectLoopTest, TenRedirectsAreFollowedAndNoMore) {
  for (const Fetch& fetch : Fetches()) {
    chainLength = kCap;
    EXPECT_TRUE(fetch.run(nullptr)) << fetch.name;
    EXPECT_EQ(size_t(kCap + 1), gateway.Requests().size()) << fetch.name;
    unlink(file.c_str());
    gateway.ClearRequests();

    chainLength = 1 << 30;
    EXPECT_FALSE(fetch.run(nullptr)) << fetch.name;
    EXPECT_EQ(size_t(kCap + 1), gateway.Requests().size()) << fetch.name;
    gateway.ClearRequests();
  }
  EXPECT_NE(0, access(file.c_str(), F_OK));
}

// What the failure says: libcurl's words for xnet's log, the Windows code of a failed
// redirect for the engine's callers.
TEST_F(OutsideRedirectLoopTest, AnEndlessChainFailsWithWordsThatNameIt) {
  auto request = std::make_shared<xnet::HttpRequest>();
  request->SetRequestType(xnet::HttpRequest::Type::GET);
  request->SetUrl(Start());
  request->SetOutsideAddress(true);
  auto response = std::make_shared<xnet::HttpResponse>();
  xnet::HttpClient::GetInstance().SendImmediate(request, response);
  EXPECT_FALSE(response->IsSucceed());
  EXPECT_NE(std::string::npos, response->GetErrorBuffer().find("redirects")) << response->GetErrorBuffer();

  NetRequest r;
  r.url = Start();
  r.outsideAddress = true;
  uint32_t error = 0;
  CNetTransfer* t = session.Start(r, nullptr, &error);
  ASSERT_NE(nullptr, t) << error;
  ASSERT_EQ(0, t->WaitFinished(kEventWaitMs));
  EXPECT_EQ(uint32_t(NET_ERROR_HTTP_REDIRECT_FAILED), t->Code());
  session.Release(t);
}

// The seller's stop comes while the fourth hop is on its way: the fetch ends without waiting
// for that hop's answer and goes no further.
TEST_F(OutsideRedirectLoopTest, AStopEndsTheFetchInTheMiddleOfTheChain) {
  heldAt = 3;
  for (const Fetch& fetch : Fetches()) {
    HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> fetched{true};
    std::thread worker([&] {
      fetched = fetch.run(cancel);
      SetEvent(ended);
    });
    ASSERT_TRUE(Until([&] { return gateway.HeldCount() == 1; })) << fetch.name;
    SetEvent(cancel);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended, kEventWaitMs)) << fetch.name;
    EXPECT_EQ(1, gateway.HeldCount()) << fetch.name;
    gateway.ReleaseHeld();
    worker.join();
    ASSERT_TRUE(Until([&] { return gateway.HeldCount() == 0; })) << fetch.name;
    EXPECT_FALSE(fetched) << fetch.name;
    EXPECT_EQ(4u, gateway.Requests().size()) << fetch.name;
    gateway.ClearRequests();
    CloseHandle(cancel);
    CloseHandle(ended);
  }
}

}  // namespace outside_redirect_loop_test

}  // namespace transport_outside_redirect_loop_test
