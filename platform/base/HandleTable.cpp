#include "platform/base/HandleTable.h"

#include "platform/base/LastError.h"

KernelObjectBase::~KernelObjectBase() = default;

void KernelObjectBase::OnHandleClosed() {}

HandleTable& HandleTable::Instance() {
  // Never destroyed: threads still closing handles while the process exits must not find
  // a destroyed table.
  static HandleTable* table = new HandleTable();
  return *table;
}

HANDLE HandleTable::Insert(std::shared_ptr<KernelObjectBase> object) {
  if (!object) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  uintptr_t key = m_next++ << 2;
  m_objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObjectBase> HandleTable::Lookup(HANDLE handle) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == m_objects.end() ? nullptr : it->second;
}

bool HandleTable::Close(HANDLE handle) {
  std::shared_ptr<KernelObjectBase> object;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_objects.end()) return false;
    object = std::move(it->second);
    m_objects.erase(it);
  }
  // Outside the lock: the object may wake threads that call back into the table, and its
  // destructor (when this was the last reference) may close files.
  object->OnHandleClosed();
  return true;
}

size_t HandleTable::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_objects.size();
}

BOOL CloseHandle(HANDLE hObject) {
  if (!HandleTable::Instance().Close(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
