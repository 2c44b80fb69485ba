// Creating and destroying windows, window procedures and DefWindowProc, window text, and the
// face slot and hooks of WindowExtension.h.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/WindowExtension.h"
#include "platform/user/WindowTable.h"

namespace {

std::atomic<WINDOWCREATEHOOK> g_createHook{nullptr};
std::atomic<WINDOWDESTROYHOOK> g_destroyHook{nullptr};

// Checks the parent or owner named at creation and links the new record to it.
bool LinkToParentLocked(CWindowTable& table, WindowRecord& record, HWND parent) {
  if (record.style & WS_CHILD) {
    if (!parent || parent == HWND_MESSAGE) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return false;
    }
    if (!table.LookupLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    record.parent = parent;
    return true;
  }
  if (!parent || parent == HWND_MESSAGE) return true;
  auto owner = table.LookupLocked(parent);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The owner of a top-level window is always a top-level window.
  while (owner->parent && (owner->style & WS_CHILD)) owner = table.LookupLocked(owner->parent);
  record.owner = owner->hwnd;
  return true;
}

std::vector<std::shared_ptr<WindowRecord>> ChildrenOf(WindowRecord& record) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  std::vector<std::shared_ptr<WindowRecord>> children;
  for (HWND h : record.children) {
    if (auto c = table.LookupLocked(h)) children.push_back(c);
  }
  return children;
}

// Windows first destroys the windows a window owns, then sends WM_DESTROY to the window and
// then down through its children.
void SendDestroyTree(const std::shared_ptr<WindowRecord>& record, DWORD thread) {
  auto& table = CWindowTable::Instance();
  std::vector<std::shared_ptr<WindowRecord>> owned;
  {
    std::lock_guard<std::mutex> lock(table.Mutex());
    record->state = WindowState::Destroying;
    for (auto& o : table.OwnedWindowsLocked(record->hwnd)) {
      if (o->threadId == thread && o->state == WindowState::Alive)
        owned.push_back(o);
      else
        o->owner = nullptr;
    }
  }
  for (auto& o : owned) DestroyWindow(o->hwnd);
  CallWindowRecord(*record, WM_DESTROY, 0, 0);
  for (auto& child : ChildrenOf(*record)) {
    bool mine;
    {
      std::lock_guard<std::mutex> lock(table.Mutex());
      mine = child->threadId == thread && child->state == WindowState::Alive;
    }
    if (mine) SendDestroyTree(child, thread);
    else SendNotifyMessageA(child->hwnd, WM_UIDESTROYREQUEST, 0, 0);
  }
}

// The handle becomes invalid: out of the table, its timers and posted messages dropped, the
// face layer told.
void RetireWindow(WindowRecord& record) {
  std::shared_ptr<void> face;
  {
    auto& table = CWindowTable::Instance();
    std::lock_guard<std::mutex> lock(table.Mutex());
    if (record.state == WindowState::Gone) return;
    face = std::move(record.face);
    table.RemoveLocked(record);
  }
  record.queue->ForgetWindow(record.hwnd);
  if (WINDOWDESTROYHOOK hook = g_destroyHook.load()) hook(record.hwnd, std::move(face));
}

// WM_NCDESTROY goes to the children first, then to the window.
void FinishDestroyTree(const std::shared_ptr<WindowRecord>& record, DWORD thread) {
  for (auto& child : ChildrenOf(*record)) {
    bool mine;
    {
      std::lock_guard<std::mutex> lock(CWindowTable::Instance().Mutex());
      mine = child->threadId == thread && child->state == WindowState::Destroying;
    }
    if (mine) FinishDestroyTree(child, thread);
  }
  {
    std::lock_guard<std::mutex> lock(CWindowTable::Instance().Mutex());
    if (record->state == WindowState::Gone) return;
  }
  CallWindowRecord(*record, WM_NCDESTROY, 0, 0);
  RetireWindow(*record);
}

LRESULT CopyWindowText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT CallWindowRecord(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = record.proc.load(std::memory_order_acquire);
  return proc ? proc(record.hwnd, message, wParam, lParam) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  auto& table = CWindowTable::Instance();
  auto record = std::make_shared<WindowRecord>();
  record->threadId = GetCurrentThreadId();
  record->queue = CThreadQueue::CurrentShared();
  record->style = static_cast<LONG>(style);
  record->exStyle = static_cast<LONG>(exStyle);
  record->instance = instance;
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(table.Mutex());
    record->cls = table.FindClassLocked(className);
    if (!record->cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (!LinkToParentLocked(table, *record, parent)) return nullptr;
    if (record->style & WS_CHILD) record->id = reinterpret_cast<LONG_PTR>(menu);
    record->proc.store(record->cls->info.lpfnWndProc);
    record->extra.assign(static_cast<size_t>(record->cls->info.cbWndExtra), 0);
    hwnd = table.InsertLocked(record);
  }
  CREATESTRUCTA cs{param,  instance, menu,  parent,      height,    width,
                   y,      x,        static_cast<LONG>(style), windowName, className, exStyle};
  if (WINDOWCREATEHOOK hook = g_createHook.load()) hook(hwnd, &cs);
  if (!CallWindowRecord(*record, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    FinishDestroyTree(record, record->threadId);
    return nullptr;
  }
  if (CallWindowRecord(*record, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return IsWindow(hwnd) ? hwnd : nullptr;  // WM_CREATE may have destroyed it
}

BOOL DestroyWindow(HWND hwnd) {
  auto record = CWindowTable::Instance().LookupOrFail(hwnd);
  if (!record) return FALSE;
  DWORD thread = GetCurrentThreadId();
  if (record->threadId != thread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(CWindowTable::Instance().Mutex());
    if (record->state != WindowState::Alive) return TRUE;  // already on its way out
  }
  SendDestroyTree(record, thread);
  FinishDestroyTree(record, thread);
  return TRUE;
}

void ForgetThreadWindows(DWORD threadId) {
  for (auto& record : CWindowTable::Instance().ThreadWindows(threadId)) RetireWindow(*record);
}

BOOL IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  return table.PeekLocked(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  auto record = CWindowTable::Instance().LookupOrFail(hwnd);
  if (!record) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return record->threadId;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& table = CWindowTable::Instance();
  switch (message) {
    case WM_NCCREATE: {
      auto cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::mutex> lock(table.Mutex());
        if (auto record = table.LookupLocked(hwnd)) record->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(table.Mutex());
      auto record = table.LookupLocked(hwnd);
      if (!record) return FALSE;
      record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(table.Mutex());
      auto record = table.LookupLocked(hwnd);
      if (!record) return 0;
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(record->text.size());
      return CopyWindowText(record->text, wParam, lParam);
    }
    case WM_NCHITTEST:
      return 1;  // HTCLIENT: a window of this layer is all client area
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYCLOSE:
      return TRUE;
    case WM_UIDESTROYREQUEST:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) {
    if (!IsWindow(hwnd)) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  buffer[0] = '\0';
  // Sending finds the window once and fails as GetWindowText does when there is none.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::shared_ptr<void> GetWindowFace(HWND hwnd) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  const WindowRecord* record = table.PeekLocked(hwnd);
  return record ? record->face : nullptr;
}

BOOL SetWindowFace(HWND hwnd, std::shared_ptr<void> face) {
  auto& table = CWindowTable::Instance();
  std::lock_guard<std::mutex> lock(table.Mutex());
  auto record = table.LookupOrFailLocked(hwnd);
  if (!record) return FALSE;
  record->face = std::move(face);
  return TRUE;
}

void SetWindowCreateHook(WINDOWCREATEHOOK hook) { g_createHook.store(hook); }
void SetWindowDestroyHook(WINDOWDESTROYHOOK hook) { g_destroyHook.store(hook); }
