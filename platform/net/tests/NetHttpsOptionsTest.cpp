// The per-request options for talking to a vendor's server: its certificate authority from a
// file, https only (for the request and each redirect) and a cap on the reply's size.
#include "platform/net/NetSession.h"

#include <gtest/gtest.h>

#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeMakerServerTls.h"

namespace {

class NetHttpsOptions : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    gateway.SetResource("/doc", 200, "text/plain", std::string(5000, 'd'));
    gateway.SetResource("/to-http", 302, "text/plain", "", {{"Location", gateway.BaseUrl() + "/doc"}});
    tls = std::make_unique<fakes::TlsFront>(gateway.Port());
    ASSERT_NE(0, tls->Start());
    ASSERT_TRUE(session.Open(NetTimeouts{5000, 5000, 5000}, "t"));
  }
  void TearDown() override {
    session.Close();
    tls.reset();
    gateway.Stop();
  }
  std::string Https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(tls->Port()) + path;
  }
  // Runs the request; its code (or the set-up's failure code) and the reply's length.
  uint32_t Get(NetRequest r, size_t* length = nullptr) {
    uint32_t error = 0;
    CNetTransfer* t = session.Start(r, nullptr, &error);
    if (!t) return error;
    EXPECT_EQ(0, t->WaitFinished(20000));
    uint32_t code = t->Code();
    if (length) *length = t->ReplyLength();
    session.Release(t);
    return code;
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::TlsFront> tls;
  CNetSession session;
};

TEST_F(NetHttpsOptions, TheNamedAuthorityIsTrustedAndNoOtherOne) {
  NetRequest r;
  r.url = Https("/doc");
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_SECURITY_FAILURE), Get(r));
  r.caFile = fakes::TlsFront::CaFile();
  size_t length = 0;
  EXPECT_EQ(uint32_t(NET_OK), Get(r, &length));
  EXPECT_EQ(5000u, length);
}

TEST_F(NetHttpsOptions, HttpsOnlyRefusesPlainAddressesAndRedirectsToThem) {
  NetRequest r;
  r.caFile = fakes::TlsFront::CaFile();
  r.httpsOnly = true;
  r.url = gateway.BaseUrl() + "/doc";
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), Get(r));
  r.url = Https("/to-http");
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), Get(r));
  r.httpsOnly = false;  // without the option the redirect is followed
  EXPECT_EQ(uint32_t(NET_OK), Get(r));
}

TEST_F(NetHttpsOptions, ALongerReplyThanTheCapFails) {
  NetRequest r;
  r.caFile = fakes::TlsFront::CaFile();
  r.url = Https("/doc");
  r.maxReplyBytes = 4999;
  EXPECT_EQ(uint32_t(NET_ERROR_FILE_TOO_LARGE), Get(r));
  r.maxReplyBytes = 5000;
  EXPECT_EQ(uint32_t(NET_OK), Get(r));
}

}  // namespace
