#include "platform/ui/web/WebDestinations.h"

#include <netdb.h>

#include <cstring>

#include "platform/net/NetDestinationGuard.h"

namespace {

constexpr auto kLookupLifetime = std::chrono::seconds(60);
constexpr size_t kMostNames = 256;

}  // namespace

bool CWebDestinations::MayFetch(const std::string& host) {
  std::string name = host;
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name.empty()) return false;
  const Resolved resolved = Lookup(name);
  if (resolved.addresses.empty()) return false;
  for (size_t i = 0; i < resolved.addresses.size(); ++i)
    if (!OutsideFetchMayConnect(reinterpret_cast<const sockaddr*>(&resolved.addresses[i]), resolved.lengths[i]))
      return false;
  return true;
}

CWebDestinations::Resolved CWebDestinations::Lookup(const std::string& host) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_resolved.find(host);
    if (it != m_resolved.end() && now - it->second.at < kLookupLifetime) return it->second;
  }
  Resolved entry;
  entry.at = now;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
    for (addrinfo* a = found; a; a = a->ai_next) {
      if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
      sockaddr_storage copy{};
      std::memcpy(&copy, a->ai_addr, a->ai_addrlen);
      entry.addresses.push_back(copy);
      entry.lengths.push_back(a->ai_addrlen);
    }
    freeaddrinfo(found);
  }
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_resolved.size() >= kMostNames) m_resolved.clear();
  m_resolved[host] = entry;
  return entry;
}
