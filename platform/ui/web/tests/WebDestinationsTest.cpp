// Where the web engine may fetch from: the guard of outside destinations, applied to a host as
// an address carries it, every spelling and every address a name resolves to.
#include <gtest/gtest.h>

#include "platform/net/NetDestinationGuard.h"
#include "platform/ui/web/WebDestinations.h"

namespace web_destinations_test {

struct Switches {
  Switches(bool loopback, bool privateNetwork) {
    SetOutsideFetchesMayUseLoopback(loopback);
    SetOutsideFetchesMayUsePrivateNetwork(privateNetwork);
  }
  ~Switches() {
    SetOutsideFetchesMayUseLoopback(false);
    SetOutsideFetchesMayUsePrivateNetwork(false);
  }
};

TEST(WebDestinations, HostsAreJudgedByTheAddressesTheyStandFor) {
  enum Kind { kOpen, kLoopback, kPrivate, kShut };
  const struct {
    const char* host;
    Kind kind;
  } cases[] = {
      {"198.51.100.7", kOpen},
      {"[2001:db8::1]", kOpen},
      {"127.0.0.1", kLoopback},
      {"127.1", kLoopback},            // short and numeric spellings the resolver reads as 127.0.0.1
      {"2130706433", kLoopback},
      {"0x7f.0.0.1", kLoopback},
      {"localhost", kLoopback},        // a name is judged by what it resolves to
      {"[::1]", kLoopback},
      {"[::ffff:127.0.0.1]", kLoopback},
      {"10.1.2.3", kPrivate},
      {"192.168.1.20", kPrivate},
      {"172.16.0.9", kPrivate},
      {"[fd00::5]", kPrivate},
      {"169.254.169.254", kShut},      // link-local stays shut whatever the settings say
      {"[fe80::1]", kShut},
      {"0.0.0.0", kShut},
      {"", kShut},
      {"no-such-host.invalid", kShut},  // a name that does not resolve
  };
  for (bool loopback : {false, true}) {
    for (bool privateNetwork : {false, true}) {
      Switches switches(loopback, privateNetwork);
      CWebDestinations destinations;
      for (const auto& c : cases) {
        bool expected = c.kind == kOpen || (c.kind == kLoopback && loopback) || (c.kind == kPrivate && privateNetwork);
        EXPECT_EQ(expected, destinations.MayFetch(c.host))
            << c.host << " loopback=" << loopback << " private=" << privateNetwork;
      }
    }
  }
}

// A name looked up earlier is judged again by the switches of the moment.
TEST(WebDestinations, TheSwitchesOfTheMomentDecide) {
  CWebDestinations destinations;
  {
    Switches open(true, false);
    EXPECT_TRUE(destinations.MayFetch("localhost"));
  }
  EXPECT_FALSE(destinations.MayFetch("localhost"));
}

}  // namespace web_destinations_test
