#include "platform/ui/Accelerator.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiMessages.h"

namespace {

std::mutex g_mutex;
std::unordered_map<UINT, const AcceleratorTemplate*>& Templates() {
  static auto* templates = new std::unordered_map<UINT, const AcceleratorTemplate*>;
  return *templates;
}
std::unordered_map<uintptr_t, std::vector<ACCEL>>& Tables() {
  static auto* tables = new std::unordered_map<uintptr_t, std::vector<ACCEL>>;
  return *tables;
}
uintptr_t g_next = 0xACC000;

bool Held(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

void AfxRegisterAcceleratorTemplate(const AcceleratorTemplate* t) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Templates()[t->id] = t;
}

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
  if (!entries || count <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_next += 4;
  Tables()[g_next] = std::vector<ACCEL>(entries, entries + count);
  return reinterpret_cast<HACCEL>(g_next);
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const AcceleratorTemplate* t = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Templates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    if (it != Templates().end()) t = it->second;
  }
  return t ? CreateAcceleratorTable(const_cast<LPACCEL>(t->entries), t->count) : nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Tables().erase(reinterpret_cast<uintptr_t>(h)) ? TRUE : FALSE;
}

int TranslateAccelerator(HWND hWnd, HACCEL h, LPMSG msg) {
  if (!msg || !hWnd || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Tables().find(reinterpret_cast<uintptr_t>(h));
    if (it == Tables().end()) return 0;
    entries = it->second;
  }
  for (const ACCEL& a : entries) {
    if (!(a.fVirt & FVIRTKEY) || a.key != static_cast<WORD>(msg->wParam)) continue;
    if (Held(VK_CONTROL) != ((a.fVirt & FCONTROL) != 0) || Held(VK_SHIFT) != ((a.fVirt & FSHIFT) != 0) ||
        Held(VK_MENU) != ((a.fVirt & FALT) != 0)) {
      continue;
    }
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
