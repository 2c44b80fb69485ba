/*
 * Keeps accelerator tables behind handles and turns matching key messages into WM_COMMAND.
 * Templates are registered under a number; LoadAccelerators looks one up and copies it into a new
 * table, which TranslateAccelerator searches for each message. One mutex guards both maps and the
 * handle counter, and it is released before a command is sent, so a command handler may call these
 * functions again.
 */
#include "platform/ui/Accelerator.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiMessages.h"

namespace {

std::mutex g_acceleratorMutex;
std::unordered_map<uintptr_t, std::shared_ptr<const std::vector<ACCEL>>> g_tables;
// Handles are counted up and not reused after a table is destroyed, so an old handle finds nothing
// instead of another table.
uintptr_t g_next = 0x5000;

// Returns shared ownership, so a table destroyed by a command handler stays alive until the
// translation that is using it returns.
std::shared_ptr<const std::vector<ACCEL>> Table(HACCEL h) {
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  auto it = g_tables.find(reinterpret_cast<uintptr_t>(h));
  return it == g_tables.end() ? nullptr : it->second;
}

// Made on first use, so templates can be registered during static initialisation, and never
// deleted. Callers hold g_acceleratorMutex.
std::unordered_map<UINT, const AcceleratorTemplate*>& AcceleratorTemplates() {
  static auto* templates = new std::unordered_map<UINT, const AcceleratorTemplate*>;
  return *templates;
}

// The high bit says the key is down; the low bit is the toggle state and is left out.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

void AfxRegisterAcceleratorTemplate(const AcceleratorTemplate* t) {
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  // Keeps the pointer and no copy, so the template has to outlive its use. A later template with
  // the same number replaces the earlier one.
  AcceleratorTemplates()[t->id] = t;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const AcceleratorTemplate* t = nullptr;
  {
    // The lock has to end with this block: CreateAcceleratorTable takes the same mutex, which is
    // not recursive.
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    auto it = AcceleratorTemplates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    if (it != AcceleratorTemplates().end()) t = it->second;
  }
  return t ? CreateAcceleratorTable(const_cast<LPACCEL>(t->entries), t->count) : nullptr;
}

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) return nullptr;
  auto table = std::make_shared<const std::vector<ACCEL>>(paccel, paccel + cAccel);
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  uintptr_t id = g_next++;
  g_tables[id] = table;
  return reinterpret_cast<HACCEL>(id);
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  return g_tables.erase(reinterpret_cast<uintptr_t>(hAccel)) ? TRUE : FALSE;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG msg) {
  if (!hWnd || !msg) return 0;
  auto table = Table(hAccTable);
  if (!table) return 0;
  bool virtualKey = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!virtualKey && !character) return 0;
  // Alt comes with the message (its context bit); Ctrl and Shift from the keyboard's state
  // as of the input.
  bool alt = (msg->lParam & (1L << 29)) != 0;
  bool control = Held(VK_CONTROL), shift = Held(VK_SHIFT);
  for (const ACCEL& a : *table) {
    // Virtual-key entries match key-down messages only, the others character messages only.
    if (((a.fVirt & FVIRTKEY) != 0) != virtualKey || a.key != msg->wParam) continue;
    // Modifiers have to match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
    // Character entries skip this test.
    if (virtualKey && (((a.fVirt & FALT) != 0) != alt || ((a.fVirt & FCONTROL) != 0) != control ||
                       ((a.fVirt & FSHIFT) != 0) != shift))
      continue;
    // The 1 in the high word marks the command as coming from an accelerator. The first matching
    // entry wins, and the message counts as handled whatever the window does with the command.
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
