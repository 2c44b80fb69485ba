/*
 * Keeps the registered host in an atomic pointer and falls back to a static empty host.
 */
#include "publishing/PublishingHost.h"

#include <atomic>

namespace {
IPublishingHost g_emptyHost;
std::atomic<IPublishingHost*> g_host{nullptr};
}  // namespace

void SetPublishingHost(IPublishingHost* host) { g_host = host; }

IPublishingHost& GetPublishingHost() {
  IPublishingHost* host = g_host.load();
  return host ? *host : g_emptyHost;
}
