/*
 * Holds three process-wide pointers, null until set; each is atomic by itself and none is deleted
 * here, so the caller keeps the object alive.
 */
#include "store/StoreHost.h"

#include <atomic>

namespace {
std::atomic<IStoreHost*> g_host{nullptr};
std::atomic<IStoreService*> g_service{nullptr};
std::atomic<CLocalDB*> g_db{nullptr};
}  // namespace

void SetStoreHost(IStoreHost* host) { g_host = host; }
IStoreHost* GetStoreHost() { return g_host; }
void SetStoreService(IStoreService* service) { g_service = service; }
IStoreService* GetStoreService() { return g_service; }
void SetStoreLocalDB(CLocalDB* db) { g_db = db; }
CLocalDB* GetStoreLocalDB() { return g_db; }
