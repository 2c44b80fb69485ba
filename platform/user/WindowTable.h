// Window records, window classes and the table of live window handles (internal to
// platform/user).
//
// The table's mutex guards every field of every record that is not marked otherwise; it is a
// leaf lock: nothing else is locked and no user code runs while it is held.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

class CThreadQueue;

struct WindowClassRecord {
  ATOM atom = 0;
  std::string name;
  std::string menuName;
  WNDCLASSEXA info{};  // its name pointers point into the strings above
  int windowCount = 0;
};

enum class WindowState { Alive, Destroying, Gone };

struct WindowRecord {
  HWND hwnd = nullptr;
  DWORD threadId = 0;                   // fixed at creation
  std::shared_ptr<CThreadQueue> queue;  // the owner's queue, fixed at creation
  std::shared_ptr<WindowClassRecord> cls;
  std::atomic<WNDPROC> proc{nullptr};   // read without the lock by every message
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // in creation order
  LONG style = 0;
  LONG exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;  // the class's cbWndExtra bytes
  std::string text;
  WindowState state = WindowState::Alive;
  std::shared_ptr<void> face;  // the face layer's record; let go when the window retires
  // GetDlgItem's answers by control id, so a dialog's controls are found without walking its
  // children each time. The whole is dropped whenever an answer may stop holding: a child
  // leaves (destroyed or given another parent) or a child's id changes.
  std::unordered_map<LONG_PTR, HWND> dlgItems;
};

class CWindowTable {
 public:
  static CWindowTable& Instance();

  std::mutex& Mutex() { return m_mutex; }

  // The record of a live (not yet gone) window, or NULL.
  std::shared_ptr<WindowRecord> Lookup(HWND hwnd);
  std::shared_ptr<WindowRecord> LookupLocked(HWND hwnd) const;
  // The same without taking a reference: valid while the lock is held.
  WindowRecord* PeekLocked(HWND hwnd) const;
  // The same, setting ERROR_INVALID_WINDOW_HANDLE when there is no such window.
  std::shared_ptr<WindowRecord> LookupOrFail(HWND hwnd);
  std::shared_ptr<WindowRecord> LookupOrFailLocked(HWND hwnd) const;
  WindowRecord* PeekOrFailLocked(HWND hwnd) const;
  HWND InsertLocked(std::shared_ptr<WindowRecord> record);
  // Takes the window out of the table (its handle becomes invalid) and out of its parent's
  // child list.
  void RemoveLocked(WindowRecord& record);

  // Classes; names compare without letter case.
  std::shared_ptr<WindowClassRecord> FindClassLocked(LPCSTR nameOrAtom) const;
  // The same, setting ERROR_CLASS_DOES_NOT_EXIST when there is no such class.
  std::shared_ptr<WindowClassRecord> FindClassOrFailLocked(LPCSTR nameOrAtom) const;
  ATOM AddClassLocked(std::shared_ptr<WindowClassRecord> cls);
  void RemoveClassLocked(const WindowClassRecord& cls);

  // The live windows of one thread.
  std::vector<std::shared_ptr<WindowRecord>> ThreadWindows(DWORD threadId);
  // Windows whose owner is hwnd.
  std::vector<std::shared_ptr<WindowRecord>> OwnedWindowsLocked(HWND hwnd) const;
  // Every live window, in handle (creation) order.
  std::vector<std::shared_ptr<WindowRecord>> AllWindowsLocked() const;

  // Whether hwnd hangs below ancestor through a chain of child windows (IsChild).
  bool IsChildLocked(HWND ancestor, HWND hwnd) const;
  // Whether hwnd is ancestor or lies anywhere below it.
  bool IsSelfOrDescendantLocked(HWND ancestor, HWND hwnd) const;

 private:
  CWindowTable() = default;

  // The table's entry of hwnd, or NULL: through the slot of recent look-ups first.
  const std::shared_ptr<WindowRecord>* FindLocked(HWND hwnd) const;

  // Recent look-ups by handle: a form filling its controls asks for the same few dozen
  // windows hundreds of times, and handles are handed out in steps of 4, so the handles of
  // the last 512 windows made each have a slot of their own. A slot points into the map
  // (its entries stay where they are when the map grows) and is emptied with the entry.
  struct RecentSlot {
    uintptr_t handle = 0;
    const std::shared_ptr<WindowRecord>* entry = nullptr;
  };
  static constexpr size_t kRecentSlots = 512;
  static size_t RecentIndex(uintptr_t handle) { return (handle >> 2) % kRecentSlots; }

  mutable std::mutex m_mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<WindowRecord>> m_windows;
  mutable std::array<RecentSlot, kRecentSlots> m_recent{};
  uintptr_t m_nextHandle = 0x10010;
  std::unordered_map<std::string, std::shared_ptr<WindowClassRecord>> m_classes;  // by lower name
  std::unordered_map<ATOM, std::shared_ptr<WindowClassRecord>> m_atoms;
  ATOM m_nextAtom = 0xC000;
};

// Calls the window procedure of a window of the calling thread (0 when it has none).
LRESULT CallWindowRecord(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam);

// The calling thread ends: its windows become invalid without their procedures being called.
void ForgetThreadWindows(DWORD threadId);
