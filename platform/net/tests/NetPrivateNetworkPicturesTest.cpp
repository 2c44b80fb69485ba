// The seller's settings open two kinds of destination to addresses from outside data, each on
// its own: this machine's loopback, and the private network (RFC 1918 and IPv6 unique-local,
// for a picture server of the shop's own network). Link-local and the other internal ranges
// stay refused whatever they say. No test reaches a private host: the judgement is a table
// (the transfers are in NetDestinationGuardTest.cpp, against the fake gateway on 127.0.0.1).
#include "platform/net/NetDestinationGuard.h"

#include <gtest/gtest.h>
#include <netdb.h>

namespace net_private_network_pictures_test {

namespace {

// The two settings for the scope; both off again afterwards.
struct Settings {
  Settings(bool loopback, bool privateNetwork) {
    SetOutsideFetchesMayUseLoopback(loopback);
    SetOutsideFetchesMayUsePrivateNetwork(privateNetwork);
  }
  ~Settings() {
    SetOutsideFetchesMayUseLoopback(false);
    SetOutsideFetchesMayUsePrivateNetwork(false);
  }
};

// The judgement on a socket address, as the guard makes it when a connection opens.
bool MayConnectTo(const char* numeric) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(numeric, nullptr, &hints, &found) != 0) return false;
  bool allowed = OutsideFetchMayConnect(found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  return allowed;
}

}  // namespace

TEST(NetPrivateNetworkPictures, EachSettingOpensItsOwnRangeOnly) {
  enum Kind { Public, Loopback, PrivateNetwork, Internal };
  const struct {
    const char* address;
    Kind kind;
  } cases[] = {
      {"93.184.216.34", Public},        {"2606:2800:220:1::1", Public},
      {"11.0.0.1", Public},             {"172.15.255.255", Public},
      {"172.32.0.1", Public},           {"192.169.0.1", Public},
      {"fbff::1", Public},              {"fe00::1", Public},
      {"127.0.0.1", Loopback},          {"127.255.255.254", Loopback},
      {"::1", Loopback},                {"::ffff:127.0.0.1", Loopback},
      {"10.0.0.0", PrivateNetwork},     {"10.255.255.255", PrivateNetwork},
      {"172.16.0.1", PrivateNetwork},   {"172.31.255.255", PrivateNetwork},
      {"192.168.0.1", PrivateNetwork},  {"192.168.255.255", PrivateNetwork},
      {"fc00::1", PrivateNetwork},      {"fdff:ffff::1", PrivateNetwork},
      {"::ffff:10.1.2.3", PrivateNetwork}, {"::10.0.0.1", PrivateNetwork},
      {"64:ff9b::192.168.1.64", PrivateNetwork},
      {"169.254.169.254", Internal},    {"169.254.0.1", Internal},
      {"fe80::1", Internal},            {"fe80::1%1", Internal},
      {"febf::1", Internal},            {"::ffff:169.254.169.254", Internal},
      {"fec0::1", Internal},            {"0.0.0.0", Internal},
      {"::", Internal},                 {"100.64.0.1", Internal},
      {"224.0.0.1", Internal},          {"ff02::1", Internal},
      {"255.255.255.255", Internal},
  };
  for (bool loopback : {false, true}) {
    for (bool privateNetwork : {false, true}) {
      Settings settings(loopback, privateNetwork);
      for (const auto& c : cases) {
        bool expected = c.kind == Public || (c.kind == Loopback && loopback) ||
                        (c.kind == PrivateNetwork && privateNetwork);
        EXPECT_EQ(expected, OutsideFetchMayConnect(c.address))
            << c.address << " loopback " << loopback << " private " << privateNetwork;
        EXPECT_EQ(expected, MayConnectTo(c.address))
            << c.address << " as a socket address, loopback " << loopback << " private " << privateNetwork;
      }
      EXPECT_FALSE(OutsideFetchMayConnect("not an address"));
      EXPECT_FALSE(OutsideFetchMayConnect("localhost"));
    }
  }
}

}  // namespace net_private_network_pictures_test
