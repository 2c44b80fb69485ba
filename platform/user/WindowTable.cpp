#include "platform/user/WindowTable.h"

#include <algorithm>
#include <cctype>

#include "platform/base/LastError.h"

namespace {

std::string LowerName(LPCSTR name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Never destroyed: windows of threads that end during process exit still unregister here.
CWindowTable& CWindowTable::Instance() {
  static CWindowTable* table = new CWindowTable;
  return *table;
}

std::shared_ptr<WindowRecord> CWindowTable::Lookup(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  return LookupLocked(hwnd);
}

const std::shared_ptr<WindowRecord>* CWindowTable::FindLocked(HWND hwnd) const {
  const auto handle = reinterpret_cast<uintptr_t>(hwnd);
  RecentSlot& slot = m_recent[RecentIndex(handle)];
  if (slot.entry && slot.handle == handle) return slot.entry;
  auto it = m_windows.find(handle);
  if (it == m_windows.end()) return nullptr;
  slot = RecentSlot{handle, &it->second};
  return slot.entry;
}

std::shared_ptr<WindowRecord> CWindowTable::LookupLocked(HWND hwnd) const {
  const auto* entry = FindLocked(hwnd);
  return entry ? *entry : nullptr;
}

WindowRecord* CWindowTable::PeekLocked(HWND hwnd) const {
  const auto* entry = FindLocked(hwnd);
  return entry ? entry->get() : nullptr;
}

std::shared_ptr<WindowRecord> CWindowTable::LookupOrFail(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return LookupOrFailLocked(hwnd);
}

std::shared_ptr<WindowRecord> CWindowTable::LookupOrFailLocked(HWND hwnd) const {
  auto record = LookupLocked(hwnd);
  if (!record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return record;
}

WindowRecord* CWindowTable::PeekOrFailLocked(HWND hwnd) const {
  WindowRecord* record = PeekLocked(hwnd);
  if (!record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return record;
}

// Handles only grow, so a stale handle can never name a later window.
HWND CWindowTable::InsertLocked(std::shared_ptr<WindowRecord> record) {
  HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
  m_nextHandle += 4;
  record->hwnd = hwnd;
  if (record->parent) {
    if (auto parent = LookupLocked(record->parent)) parent->children.push_back(hwnd);
  }
  if (record->cls) ++record->cls->windowCount;
  m_windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(record));
  return hwnd;
}

void CWindowTable::RemoveLocked(WindowRecord& record) {
  if (record.state == WindowState::Gone) return;
  record.state = WindowState::Gone;
  if (record.parent) {
    if (WindowRecord* parent = PeekLocked(record.parent)) {
      std::erase(parent->children, record.hwnd);
      parent->dlgItems.clear();
    }
  }
  for (HWND child : record.children) {
    if (auto c = LookupLocked(child)) c->parent = nullptr;
  }
  record.children.clear();
  if (record.cls) --record.cls->windowCount;
  const auto handle = reinterpret_cast<uintptr_t>(record.hwnd);
  RecentSlot& slot = m_recent[RecentIndex(handle)];
  if (slot.handle == handle) slot = RecentSlot{};
  m_windows.erase(handle);
}

std::shared_ptr<WindowClassRecord> CWindowTable::FindClassLocked(LPCSTR nameOrAtom) const {
  if (!nameOrAtom) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    auto it = m_atoms.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom)));
    return it == m_atoms.end() ? nullptr : it->second;
  }
  auto it = m_classes.find(LowerName(nameOrAtom));
  return it == m_classes.end() ? nullptr : it->second;
}

std::shared_ptr<WindowClassRecord> CWindowTable::FindClassOrFailLocked(LPCSTR nameOrAtom) const {
  auto cls = FindClassLocked(nameOrAtom);
  if (!cls) SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return cls;
}

ATOM CWindowTable::AddClassLocked(std::shared_ptr<WindowClassRecord> cls) {
  cls->atom = m_nextAtom++;
  m_atoms[cls->atom] = cls;
  m_classes[LowerName(cls->name.c_str())] = cls;
  return cls->atom;
}

void CWindowTable::RemoveClassLocked(const WindowClassRecord& cls) {
  m_atoms.erase(cls.atom);
  m_classes.erase(LowerName(cls.name.c_str()));
}

namespace {

// The windows keep picks out, in handle order (the order they were made), so that callers
// walk them the same way every time.
template <class Windows, class Keep>
std::vector<std::shared_ptr<WindowRecord>> InHandleOrder(const Windows& windows, Keep keep) {
  std::vector<std::shared_ptr<WindowRecord>> result;
  for (auto& [key, record] : windows) {
    if (keep(*record)) result.push_back(record);
  }
  std::sort(result.begin(), result.end(),
            [](const auto& a, const auto& b) { return a->hwnd < b->hwnd; });
  return result;
}

}  // namespace

std::vector<std::shared_ptr<WindowRecord>> CWindowTable::ThreadWindows(DWORD threadId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return InHandleOrder(m_windows, [&](const WindowRecord& r) { return r.threadId == threadId; });
}

std::vector<std::shared_ptr<WindowRecord>> CWindowTable::OwnedWindowsLocked(HWND hwnd) const {
  return InHandleOrder(m_windows, [&](const WindowRecord& r) { return r.owner == hwnd; });
}

std::vector<std::shared_ptr<WindowRecord>> CWindowTable::AllWindowsLocked() const {
  return InHandleOrder(m_windows, [](const WindowRecord&) { return true; });
}

bool CWindowTable::IsChildLocked(HWND ancestor, HWND hwnd) const {
  auto record = LookupLocked(hwnd);
  while (record && record->parent && (record->style & WS_CHILD)) {
    if (record->parent == ancestor) return true;
    record = LookupLocked(record->parent);
  }
  return false;
}

bool CWindowTable::IsSelfOrDescendantLocked(HWND ancestor, HWND hwnd) const {
  for (auto record = LookupLocked(hwnd); record; record = LookupLocked(record->parent)) {
    if (record->hwnd == ancestor) return true;
  }
  return false;
}
