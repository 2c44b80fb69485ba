// A proxy named in the environment (an office network's, a proxy program's on 127.0.0.1) is
// taken by no HTTP client of the program, under any of the names libcurl reads, for http and
// https addresses, outside data or not: through a proxy the destination guard would judge the
// proxy's address instead of the picture's, and a private picture address would be fetched.
// The proxy here is a second fake on 127.0.0.1 that answers whatever reaches it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetDestinationGuard.h"
#include "platform/net/NetSession.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeMakerServerTls.h"
#include "tests/support/TestWaits.h"
#include "transport/XnetHttp.h"

namespace transport_environment_proxy_test {

namespace environment_proxy_test {

namespace {

const char* const kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy",
                                       "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};

class EnvironmentProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, target.Start());
    ASSERT_NE(0, proxy.Start());
    tls = std::make_unique<fakes::TlsFront>(target.Port());
    ASSERT_NE(0, tls->Start());
    target.SetResource("/pic.jpg", 200, "image/jpeg", "the picture");
    // What a proxy would hand out for the addresses a picture cell may name.
    proxy.SetResource("http://192.168.1.64/snapshot.jpg", 200, "image/jpeg", "camera");
    proxy.SetResource("http://169.254.169.254/latest/x.jpg", 200, "image/jpeg", "metadata");
    oldCaFile = xnet::HttpClient::GetInstance().GetSSLVerification();
    xnet::HttpClient::GetInstance().SetSSLVerification(fakes::TlsFront::CaFile());
    ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "top-sdk-c"));
    SetOutsideFetchesMayUseLoopback(true);  // the target and the proxy are both on loopback
  }
  void TearDown() override {
    for (const char* name : kProxyVariables) unsetenv(name);
    SetOutsideFetchesMayUseLoopback(false);
    session.Close();
    xnet::HttpClient::GetInstance().SetSSLVerification(oldCaFile);
    tls->Stop();
    proxy.Stop();
    target.Stop();
  }

  // A fetch by the marketplace engine: true with the body when it came whole with a 2xx.
  bool EngineGet(const std::string& url, bool outside, std::string& body) {
    NetRequest r;
    r.url = url;
    r.outsideAddress = outside;
    r.caFile = fakes::TlsFront::CaFile();
    uint32_t error = 0;
    CNetTransfer* t = session.Start(r, nullptr, &error);
    if (!t) return false;
    bool ok = t->WaitFinished(kEventWaitMs) == 0 && t->Code() == 0 && t->HttpStatus() == 200;
    if (ok) body.assign(t->ReplyBuffer(), t->ReplyLength());
    session.Release(t);
    return ok;
  }

  struct Client {
    const char* name;
    std::function<bool(const std::string& url, std::string& body)> get;
  };
  std::vector<Client> Clients() {
    return {
        {"xnet outside", [this](const std::string& u, std::string& b) { return http.GetOutsideUrl(u.c_str(), b, 0, nullptr) == 1; }},
        {"xnet", [this](const std::string& u, std::string& b) { return http.GetUrl(u.c_str(), b) == 1; }},
        {"engine outside", [this](const std::string& u, std::string& b) { return EngineGet(u, true, b); }},
        {"engine", [this](const std::string& u, std::string& b) { return EngineGet(u, false, b); }},
    };
  }

  fakes::FakeGateway target, proxy;
  std::unique_ptr<fakes::TlsFront> tls;
  std::string oldCaFile;
  CNetSession session;
  xnet::CHttp http;
};

}  // namespace

TEST_F(EnvironmentProxyTest, NoClientGoesThroughAProxyOfTheEnvironment) {
  const std::string addresses[] = {target.BaseUrl() + "/pic.jpg",
                                   "https://127.0.0.1:" + std::to_string(tls->Port()) + "/pic.jpg"};
  for (const char* variable : kProxyVariables) {
    setenv(variable, proxy.BaseUrl().c_str(), 1);
    for (const std::string& url : addresses) {
      for (const Client& client : Clients()) {
        std::string body;
        EXPECT_TRUE(client.get(url, body)) << variable << " " << client.name << " " << url;
        EXPECT_EQ("the picture", body) << variable << " " << client.name << " " << url;
      }
    }
    unsetenv(variable);
    EXPECT_TRUE(proxy.Requests().empty()) << variable;
    proxy.ClearRequests();
  }
}

// The proxy on loopback, which the settings allow: a private or link-local picture address
// would come through it. Straight, it is refused before anything is sent.
TEST_F(EnvironmentProxyTest, APrivatePictureAddressIsNotFetchedThroughAProxy) {
  for (const char* variable : {"http_proxy", "ALL_PROXY"}) {
    setenv(variable, proxy.BaseUrl().c_str(), 1);
    for (const char* url : {"http://192.168.1.64/snapshot.jpg", "http://169.254.169.254/latest/x.jpg"}) {
      std::string out = "untouched";
      EXPECT_EQ(int(0x80000000u), http.GetOutsideUrl(url, out, 0, nullptr)) << variable << " " << url;
      EXPECT_EQ("untouched", out) << variable << " " << url;
      EXPECT_FALSE(EngineGet(url, true, out)) << variable << " " << url;
    }
    unsetenv(variable);
  }
  EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace environment_proxy_test

}  // namespace transport_environment_proxy_test
