/*
 * Keeps the registered host in an atomic pointer without owning it, and substitutes an
 * empty-answer host while it is null.
 */
#include "batch/BatchHost.h"

#include <atomic>

namespace {
IBatchHost g_emptyBatchHost;
std::atomic<IBatchHost*> g_batchHost{nullptr};
}  // namespace

void SetBatchHost(IBatchHost* host) { g_batchHost = host; }

IBatchHost& GetBatchHost() {
  IBatchHost* host = g_batchHost.load();
  return host ? *host : g_emptyBatchHost;
}
