#include "csvexchange/CsvExchangeHost.h"

#include <atomic>

namespace {
std::atomic<ICsvExchangeHost*> g_host{nullptr};
}  // namespace

void SetCsvExchangeHost(ICsvExchangeHost* host) { g_host = host; }
ICsvExchangeHost* GetCsvExchangeHost() { return g_host; }
