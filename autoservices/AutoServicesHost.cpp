/*
 * Holds the one registered host pointer, atomic because the services' workers read it too.
 */
#include "autoservices/AutoServicesHost.h"

#include <atomic>

namespace {
std::atomic<IAutoServicesHost*> g_autoServicesHost{nullptr};
}  // namespace

void SetAutoServicesHost(IAutoServicesHost* host) { g_autoServicesHost = host; }
IAutoServicesHost* GetAutoServicesHost() { return g_autoServicesHost; }
