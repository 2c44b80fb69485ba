#include "platform/net/NetDestinationGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include <curl/curl.h>

namespace {

std::atomic<bool> g_loopbackAllowed{false};
std::atomic<bool> g_privateNetworkAllowed{false};

// Internal destinations are refused whatever the settings say.
enum class Destination { Public, Loopback, PrivateNetwork, Internal };

// An IPv4 address in host order.
Destination OfIpv4(uint32_t a) {
  unsigned b0 = a >> 24, b1 = (a >> 16) & 0xFF;
  if (b0 == 127) return Destination::Loopback;
  if (b0 == 10 || (b0 == 172 && (b1 & 0xF0) == 16) || (b0 == 192 && b1 == 168))
    return Destination::PrivateNetwork;
  if (b0 == 0 ||                            // this network, the unspecified address
      (b0 == 169 && b1 == 254) ||           // link-local
      (b0 == 100 && (b1 & 0xC0) == 64) ||   // the shared space of carrier and VPN networks
      b0 >= 224)                            // multicast, reserved, broadcast: no web server
    return Destination::Internal;
  return Destination::Public;
}

uint32_t EmbeddedIpv4(const uint8_t* b) { return uint32_t(b[12]) << 24 | uint32_t(b[13]) << 16 | uint32_t(b[14]) << 8 | b[15]; }

Destination OfIpv6(const in6_addr& a) {
  const uint8_t* b = a.s6_addr;
  static const uint8_t kNat64[12] = {0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
  if (IN6_IS_ADDR_LOOPBACK(&a)) return Destination::Loopback;
  if (IN6_IS_ADDR_UNSPECIFIED(&a)) return Destination::Internal;
  // Addresses that carry an IPv4 address are judged by it.
  if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a) || memcmp(b, kNat64, sizeof kNat64) == 0)
    return OfIpv4(EmbeddedIpv4(b));
  if ((b[0] & 0xFE) == 0xFC) return Destination::PrivateNetwork;  // unique local fc00::/7
  if ((b[0] == 0xFE && (b[1] & 0x80) == 0x80) ||  // link-local fe80::/10, site-local fec0::/10
      b[0] == 0xFF)                            // multicast
    return Destination::Internal;
  return Destination::Public;
}

bool Allowed(Destination d) {
  switch (d) {
    case Destination::Public: return true;
    case Destination::Loopback: return g_loopbackAllowed.load();
    case Destination::PrivateNetwork: return g_privateNetworkAllowed.load();
    case Destination::Internal: return false;
  }
  return false;
}

curl_socket_t OpenGuardedSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  if (purpose == CURLSOCKTYPE_IPCXN && !OutsideFetchMayConnect(&address->addr, address->addrlen)) {
    static_cast<std::atomic<bool>*>(user)->store(true);
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Before each request: the connection it goes over may have been opened for another
// transfer of the same handle or engine, so its address is checked again.
int CheckBeforeRequest(void* user, char* primaryIp, char*, int, int) {
  if (OutsideFetchMayConnect(primaryIp)) return CURL_PREREQFUNC_OK;
  static_cast<std::atomic<bool>*>(user)->store(true);
  return CURL_PREREQFUNC_ABORT;
}

}  // namespace

bool OutsideFetchMayConnect(const sockaddr* address, socklen_t length) {
  if (!address) return false;
  if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    sockaddr_in in;
    memcpy(&in, address, sizeof in);
    return Allowed(OfIpv4(ntohl(in.sin_addr.s_addr)));
  }
  if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    sockaddr_in6 in6;
    memcpy(&in6, address, sizeof in6);
    return Allowed(OfIpv6(in6.sin6_addr));
  }
  return false;  // no other family reaches the web
}

bool OutsideFetchMayConnect(const char* numericAddress) {
  if (!numericAddress) return false;
  std::string text = numericAddress;
  text = text.substr(0, text.find('%'));  // an IPv6 zone
  in_addr v4;
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return Allowed(OfIpv4(ntohl(v4.s_addr)));
  in6_addr v6;
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return Allowed(OfIpv6(v6));
  return false;
}

void SetOutsideFetchesMayUseLoopback(bool allowed) { g_loopbackAllowed = allowed; }

void SetOutsideFetchesMayUsePrivateNetwork(bool allowed) { g_privateNetworkAllowed = allowed; }

bool GuardOutsideDestinations(void* curl, std::atomic<bool>* refused) {
  CURL* e = static_cast<CURL*>(curl);
  return curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenGuardedSocket) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, refused) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CheckBeforeRequest) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_PREREQDATA, refused) == CURLE_OK;
}
