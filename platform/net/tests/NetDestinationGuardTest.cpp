// Transfers of addresses from outside data reach only the open web: which destinations are
// refused, and transfers against the fake gateway on 127.0.0.1 (this machine, so refused
// unless loopback is allowed), redirects and reused connections included.
#include "platform/net/NetDestinationGuard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/NetSession.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"

namespace net_destination_guard_test {

namespace {

// Loopback allowed for the scope, as the demo's and the tests' settings allow it.
struct LoopbackAllowed {
  LoopbackAllowed() { SetOutsideFetchesMayUseLoopback(true); }
  ~LoopbackAllowed() { SetOutsideFetchesMayUseLoopback(false); }
};

}  // namespace

TEST(NetDestinationGuard, OnlyTheOpenWebAndLoopbackWhenAllowed) {
  struct Case {
    const char* address;
    bool refused;
    bool loopback;
  } cases[] = {
      {"93.184.216.34", false, false},  {"2606:2800:220:1::1", false, false},
      {"::ffff:93.184.216.34", false, false},
      {"127.0.0.1", true, true},        {"127.8.9.10", true, true},
      {"::1", true, true},              {"::ffff:127.0.0.1", true, true},
      {"0.0.0.0", true, false},         {"::", true, false},
      {"10.1.2.3", true, false},        {"172.16.0.1", true, false},
      {"172.31.255.255", true, false},  {"192.168.1.10", true, false},
      {"169.254.169.254", true, false}, {"100.64.0.1", true, false},
      {"fe80::1%eth0", true, false},    {"fd00::1", true, false},
      {"fec0::1", true, false},         {"::ffff:192.168.1.10", true, false},
      {"::10.0.0.1", true, false},      {"64:ff9b::10.0.0.1", true, false},
      {"172.32.0.1", false, false},     {"100.128.0.1", false, false},
      {"not an address", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!c.refused, OutsideFetchMayConnect(c.address)) << c.address;
    LoopbackAllowed allowed;
    EXPECT_EQ(!c.refused || c.loopback, OutsideFetchMayConnect(c.address)) << c.address << " with loopback allowed";
  }
}

class NetDestinationGuardTransfers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "top-sdk-c"));
    gateway.SetResource("/camera.jpg", 200, "image/jpeg", "snapshot");
  }
  void TearDown() override {
    session.Close();
    gateway.Stop();
  }
  // The code of a GET, the address from outside data or not; the reply into *body.
  uint32_t Get(const std::string& path, bool outside, std::string* body = nullptr) {
    NetRequest r;
    r.url = gateway.BaseUrl() + path;
    r.outsideAddress = outside;
    uint32_t error = 0;
    CNetTransfer* t = session.Start(r, nullptr, &error);
    EXPECT_NE(nullptr, t) << error;
    if (!t) return error;
    EXPECT_EQ(0, t->WaitFinished(kEventWaitMs));
    uint32_t code = t->Code();
    if (body) *body = std::string(t->ReplyBuffer(), t->ReplyLength());
    session.Release(t);
    return code;
  }
  fakes::FakeGateway gateway;
  CNetSession session;
};

TEST_F(NetDestinationGuardTransfers, ThisMachineIsRefusedWithoutTheSettingAndFetchedWithIt) {
  EXPECT_EQ(uint32_t(NET_ERROR_ACCESS_DENIED), Get("/camera.jpg", true));
  EXPECT_TRUE(gateway.Requests().empty());
  LoopbackAllowed allowed;
  std::string body;
  EXPECT_EQ(0u, Get("/camera.jpg", true, &body));
  EXPECT_EQ("snapshot", body);
}

// Every hop is checked where it connects: a redirect to the unspecified address (which
// Linux connects to this machine) or to the private network is refused, while the same
// redirect of an address that is no outside data is followed.
TEST_F(NetDestinationGuardTransfers, ARedirectIsCheckedAtEveryHop) {
  LoopbackAllowed allowed;
  std::string port = std::to_string(gateway.Port());
  for (std::string target : {"http://0.0.0.0:" + port + "/camera.jpg", "http://[::ffff:10.255.255.1]:" + port + "/x.jpg",
                             std::string("http://169.254.169.254/latest/meta-data")}) {
    gateway.SetResource("/go", 302, "text/plain", "", {{"Location", target}});
    size_t before = gateway.Requests().size();
    EXPECT_EQ(uint32_t(NET_ERROR_ACCESS_DENIED), Get("/go", true)) << target;
    EXPECT_EQ(before + 1, gateway.Requests().size()) << target;
  }
  gateway.SetResource("/go", 302, "text/plain", "", {{"Location", "http://0.0.0.0:" + port + "/camera.jpg"}});
  std::string body;
  EXPECT_EQ(0u, Get("/go", false, &body));
  EXPECT_EQ("snapshot", body);
}

// A connection the engine keeps from an earlier transfer to this machine is no way in: the
// address is checked again before the request goes out over it.
TEST_F(NetDestinationGuardTransfers, AReusedConnectionIsCheckedToo) {
  EXPECT_EQ(0u, Get("/camera.jpg", false));
  EXPECT_EQ(uint32_t(NET_ERROR_ACCESS_DENIED), Get("/camera.jpg", true));
  EXPECT_EQ(1u, gateway.Requests().size());
}

}  // namespace net_destination_guard_test

namespace net_destination_guard_test {

namespace {

struct PrivateNetworkAllowed {
  PrivateNetworkAllowed() { SetOutsideFetchesMayUsePrivateNetwork(true); }
  ~PrivateNetworkAllowed() { SetOutsideFetchesMayUsePrivateNetwork(false); }
};

}  // namespace

// The private-network setting is no way to this machine, neither on a fresh connection nor on
// one the engine keeps from a transfer that was no outside data; with the loopback setting
// beside it the same picture comes.
TEST_F(NetDestinationGuardTransfers, ThePrivateNetworkSettingLeavesLoopbackShut) {
  PrivateNetworkAllowed privateNetwork;
  EXPECT_EQ(uint32_t(NET_ERROR_ACCESS_DENIED), Get("/camera.jpg", true));
  EXPECT_TRUE(gateway.Requests().empty());
  EXPECT_EQ(0u, Get("/camera.jpg", false));
  EXPECT_EQ(uint32_t(NET_ERROR_ACCESS_DENIED), Get("/camera.jpg", true));
  EXPECT_EQ(1u, gateway.Requests().size());
  LoopbackAllowed loopback;
  EXPECT_EQ(0u, Get("/camera.jpg", true));
  EXPECT_EQ(2u, gateway.Requests().size());
}

}  // namespace net_destination_guard_test
