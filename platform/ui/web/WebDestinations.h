// Where the web engine may fetch from: a host of a network address (a picture of a
// description, a style sheet) is judged by the guard of outside destinations (platform/net's
// NetDestinationGuard.h), so the engine reaches what the program's other fetches of outside
// addresses reach and nothing more: no loopback, link-local or private address unless the
// seller's settings open it. A name is judged by every address it resolves to; a name that
// does not resolve is refused.
//
// This is the first judgement, made before anything is sent. The engine's fetches run on the
// program's guarded client (OutsideFetches.h), which judges again the address it actually
// connects to, on every hop, so a name server that answers otherwise the second time, or a
// redirect, reaches no refused address either.
//
// MayFetch looks names up and may wait as long as the name server does: never on the GUI
// thread. Any number of threads may ask at once; a lookup under way holds none of them up.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <map>
#include <mutex>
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
  // many times.
  Resolved Lookup(const std::string& host);

  std::mutex m_lock;  // guards m_resolved, never held over a lookup
  std::map<std::string, Resolved> m_resolved;
};
