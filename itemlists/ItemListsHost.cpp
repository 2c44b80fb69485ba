/*
 * Keeps the registered host in one atomic pointer, null until set.
 */
#include "itemlists/ItemListsHost.h"

#include <atomic>

namespace {
std::atomic<IItemListsHost*> g_host{nullptr};
}

void SetItemListsHost(IItemListsHost* host) { g_host = host; }
IItemListsHost* GetItemListsHost() { return g_host; }
