// Window fields (Get/SetWindowLong(Ptr)) and the relations between windows: parent, owner,
// children, control ids, enumeration.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/WindowExtension.h"
#include "platform/user/WindowTable.h"

namespace {

bool ExtraFits(const WindowRecord& record, int index, size_t size) {
  if (index >= 0 && static_cast<size_t>(index) + size <= record.extra.size()) return true;
  SetLastError(ERROR_INVALID_INDEX);
  return false;
}

// Reads or writes a field; `value` receives the old value. false for a bad index.
bool ExchangeLocked(WindowRecord& record, int index, const LONG_PTR* newValue, LONG_PTR* old) {
  auto swap = [&](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    *old = (LONG_PTR)(field);
    if (newValue) field = (T)(*newValue);
  };
  switch (index) {
    case GWLP_WNDPROC: {
      *old = reinterpret_cast<LONG_PTR>(record.proc.load());
      if (newValue) record.proc.store(reinterpret_cast<WNDPROC>(*newValue));
      return true;
    }
    case GWLP_HINSTANCE:
      swap(record.instance);
      return true;
    case GWLP_HWNDPARENT:
      if (record.style & WS_CHILD) {
        *old = reinterpret_cast<LONG_PTR>(record.parent);
        return !newValue;  // a child changes its parent through SetParent
      }
      swap(record.owner);
      return true;
    case GWLP_ID:
      swap(record.id);
      return true;
    case GWL_STYLE:
      *old = static_cast<LONG_PTR>(static_cast<DWORD>(record.style));
      if (newValue) record.style = static_cast<LONG>(*newValue);
      return true;
    case GWL_EXSTYLE:
      *old = static_cast<LONG_PTR>(static_cast<DWORD>(record.exStyle));
      if (newValue) record.exStyle = static_cast<LONG>(*newValue);
      return true;
    case GWLP_USERDATA:
      swap(record.userData);
      return true;
    default:
      if (!ExtraFits(record, index, sizeof(LONG_PTR))) return false;
      std::memcpy(old, record.extra.data() + index, sizeof(LONG_PTR));
      if (newValue) std::memcpy(record.extra.data() + index, newValue, sizeof(LONG_PTR));
      return true;
  }
}

// Style changes are announced to the window as on Windows, so that whatever shows it can
// follow.
LONG_PTR SetStyle(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&change));
  auto& table = CWindowTable::Instance();
  {
    std::lock_guard<std::mutex> lock(table.Mutex());
    auto record = table.LookupOrFailLocked(hwnd);
    if (!record) return 0;
    LONG_PTR newValue = static_cast<LONG_PTR>(change.styleNew), ignored;
    ExchangeLocked(*record, index, &newValue, &ignored);
  }
  SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&change));
  return old;
}

void CollectDescendantsLocked(CWindowTable& table, const WindowRecord& record,
                              std::vector<HWND>* out) {
  for (HWND h : record.children) {
    out->push_back(h);
    if (auto child = table.LookupLocked(h)) CollectDescendantsLocked(table, *child, out);
  }
}

// The z-order list a window lives in: its parent's children; top-level windows have none here.
const std::vector<HWND>* SiblingsLocked(CWindowTable& table, const WindowRecord& record) {
  if (!record.parent) return nullptr;
  auto parent = table.LookupLocked(record.parent);
  return parent ? &parent->children : nullptr;
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  WindowRecord* record = table.PeekOrFailLocked(hwnd);
  LONG_PTR old = 0;
  if (!record || !ExchangeLocked(*record, index, nullptr, &old)) return 0;
  return old;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return SetStyle(hwnd, index, value);
  }
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  LONG_PTR old = 0;
  if (!record) return 0;
  if (!ExchangeLocked(*record, index, &value, &old)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Another control may now be the first of the id under the parent.
  if (index == GWLP_ID && record->parent) {
    if (WindowRecord* parent = table.PeekLocked(record->parent)) parent->dlgItems.clear();
  }
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  if (index < 0) return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  LONG value = 0;
  if (record && ExtraFits(*record, index, sizeof(LONG)))
    std::memcpy(&value, record->extra.data() + index, sizeof(LONG));
  return value;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index < 0) return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  LONG old = 0;
  if (record && ExtraFits(*record, index, sizeof(LONG))) {
    std::memcpy(&old, record->extra.data() + index, sizeof(LONG));
    std::memcpy(record->extra.data() + index, &value, sizeof(LONG));
  }
  return old;
}

// As on Windows: a pop-up answers its owner, a child its parent, anything else NULL.
HWND GetParent(HWND hwnd) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  WindowRecord* record = table.PeekOrFailLocked(hwnd);
  if (!record) return nullptr;
  if (record->style & WS_POPUP) return record->owner;
  if (record->style & WS_CHILD) return record->parent;
  return nullptr;
}

namespace {

std::atomic<WINDOWPARENTHOOK> g_parentHook{nullptr};

// SetParent's bookkeeping; false (with the last error set) when it could not be done.
bool SetParentInTable(HWND child, HWND newParent, HWND* old) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(child);
  if (!record) return false;
  std::shared_ptr<WindowRecord> parent;
  if (newParent) {
    parent = table.LookupOrFailLocked(newParent);
    if (!parent) return false;
    if (table.IsSelfOrDescendantLocked(child, newParent)) {  // no cycles
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  *old = record->parent;
  if (*old) {
    if (auto oldParent = table.LookupLocked(*old)) {
      std::erase(oldParent->children, child);
      oldParent->dlgItems.clear();
    }
  }
  record->parent = newParent;
  if (parent) parent->children.push_back(child);
  return true;
}

}  // namespace

void SetWindowParentHook(WINDOWPARENTHOOK hook) { g_parentHook.store(hook); }

// The face layer hears of the move after the table's lock is released: it may call back into
// this layer (GetParent, the window's style) and across threads.
HWND SetParent(HWND child, HWND newParent) {
  if (newParent == HWND_MESSAGE) newParent = nullptr;
  HWND old = nullptr;
  if (!SetParentInTable(child, newParent, &old)) return nullptr;
  if (WINDOWPARENTHOOK hook = g_parentHook.load()) hook(child, old, newParent);
  SetLastError(0);
  return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  if (!record) return nullptr;
  if (cmd == GW_OWNER) return record->owner;
  if (cmd == GW_CHILD) return record->children.empty() ? nullptr : record->children.front();
  const std::vector<HWND>* siblings = SiblingsLocked(table, *record);
  if (!siblings || siblings->empty()) return cmd == GW_HWNDFIRST || cmd == GW_HWNDLAST ? hwnd
                                                                                      : nullptr;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  if (flags == GA_ROOTOWNER) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    for (HWND up = root; up; up = GetParent(up)) root = up;
    return root;
  }
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  if (!record) return nullptr;
  if (flags == GA_PARENT) return record->parent;
  while (record->parent) {
    auto up = table.LookupLocked(record->parent);
    if (!up) break;
    record = up;
  }
  return record->hwnd;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  return table.IsChildLocked(parent, hwnd) ? TRUE : FALSE;
}

bool WindowFilterMatches(HWND filter, HWND msgHwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return msgHwnd == nullptr;
  return msgHwnd == filter || (msgHwnd && IsChild(filter, msgHwnd));
}

HWND GetDlgItem(HWND dialog, int id) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  WindowRecord* record = table.PeekOrFailLocked(dialog);
  if (!record) return nullptr;
  // Children only join at the end of the list, so the first with the id stays the first until
  // it leaves or an id changes (each of which empties the answers).
  auto known = record->dlgItems.find(id);
  if (known != record->dlgItems.end()) return known->second;
  for (HWND h : record->children) {
    const WindowRecord* child = table.PeekLocked(h);
    if (child && child->id == id) {
      record->dlgItems[id] = h;
      return h;
    }
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  WindowRecord* record = table.PeekOrFailLocked(hwnd);
  return record ? static_cast<int>(record->id) : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> windows;
  {
    auto& table = CWindowTable::Instance();
    std::lock_guard<std::mutex> lock(table.Mutex());
    auto record = table.LookupOrFailLocked(parent);
    if (!record) return FALSE;
    CollectDescendantsLocked(table, *record, &windows);
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !proc(h, lParam)) break;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (threadId == 0) threadId = GetCurrentThreadId();
  std::vector<HWND> windows;
  for (auto& record : CWindowTable::Instance().ThreadWindows(threadId)) {
    std::lock_guard<std::mutex> lock(CWindowTable::Instance().Mutex());
    if (!record->parent) windows.push_back(record->hwnd);
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return windows.empty() ? FALSE : TRUE;
}

BOOL ThreadHasWindows() {
  return EnumThreadWindows(0, [](HWND, LPARAM) -> BOOL { return TRUE; }, 0);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> windows;
  {
    auto& table = CWindowTable::Instance();
    std::lock_guard<std::mutex> lock(table.Mutex());
    for (auto& record : table.AllWindowsLocked())
      if (!record->parent) windows.push_back(record->hwnd);
  }
  for (HWND h : windows) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}
