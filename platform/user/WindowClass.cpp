// Window classes: RegisterClass(Ex), UnregisterClass, GetClassInfo(Ex), GetClassName.
#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/user/WindowTable.h"

namespace {

WNDCLASSEXA ToClassEx(const WNDCLASSA& wc) {
  WNDCLASSEXA ex{};
  static_cast<WNDCLASSA&>(ex) = wc;
  ex.cbSize = sizeof(ex);
  return ex;
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
      wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  if (table.FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClassRecord>();
  cls->name = wc->lpszClassName;
  cls->info = *wc;
  cls->info.cbSize = sizeof(WNDCLASSEXA);
  cls->info.lpszClassName = cls->name.c_str();
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    cls->menuName = wc->lpszMenuName;
    cls->info.lpszMenuName = cls->menuName.c_str();
  }
  return table.AddClassLocked(cls);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex = ToClassEx(*wc);
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto cls = table.FindClassOrFailLocked(className);
  if (!cls) return FALSE;
  if (cls->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  table.RemoveClassLocked(*cls);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEXA wc) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto cls = table.FindClassOrFailLocked(className);
  if (!cls) return FALSE;
  if (wc) *wc = cls->info;  // the name pointers stay valid while the class is registered
  return cls->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
  WNDCLASSEXA ex{};
  BOOL found = GetClassInfoExA(instance, className, &ex);
  if (found && wc) {
    *wc = ex;  // the plain part
  }
  return found;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int maxCount) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  if (!record) return 0;
  if (!buffer || maxCount <= 0) return 0;
  const std::string& name = record->cls->name;
  int n = std::min(static_cast<int>(name.size()), maxCount - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return n;
}
