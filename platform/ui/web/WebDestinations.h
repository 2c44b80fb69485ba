// Where the web engine may fetch from: a host of a network address (a picture of a
// description, a link) is judged by the guard of outside destinations (platform/net's
// NetDestinationGuard.h), so the engine reaches what the program's other fetches of outside
// addresses reach and nothing more: no loopback, link-local or private address unless the
// seller's settings open it. A name is judged by every address it resolves to, since the
// engine may connect to any of them; a name that does not resolve is refused.
//
// The engine resolves the name again when it connects, so a name server that answers
// differently the second time is not caught here; the engine offers no hook on the address it
// connects to.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class CWebDestinations {
 public:
  // True when a request to the host (as an address carries it: a name, an IPv4 address in
  // any of its spellings, an IPv6 address with or without brackets) may go out.
  bool MayFetch(const std::string& host);

 private:
  struct Resolved {
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    std::chrono::steady_clock::time_point at;
  };
  // The name's addresses, looked up once a minute at most: a description names a few hosts
  // many times, and the lookup runs on the GUI thread.
  const Resolved& Lookup(const std::string& host);

  std::map<std::string, Resolved> m_resolved;
};
