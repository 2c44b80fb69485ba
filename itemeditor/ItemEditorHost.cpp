/*
 * Holds the one registered host as a borrowed atomic pointer and answers null while none is set.
 */
#include "itemeditor/ItemEditorHost.h"

#include <atomic>

namespace {
std::atomic<IItemEditorHost*> g_host{nullptr};
}

void SetItemEditorHost(IItemEditorHost* host) { g_host = host; }
IItemEditorHost* GetItemEditorHost() { return g_host; }

CLocalDB* EditorLocalDB() {
  IItemEditorHost* host = g_host;
  return host ? host->GetLocalDB() : nullptr;
}
