// The process-wide table of kernel-object handles.
//
// Every HANDLE the platform hands out (files, file mappings, find handles, events, mutexes,
// semaphores, threads, completion ports, ...) is a key into this one table; the value behind
// it is a std::shared_ptr<KernelObjectBase>. A handle that was closed, or that was never
// handed out, is simply not found, so a call with a stale handle fails as Windows would
// (GetLastError() == ERROR_INVALID_HANDLE) instead of touching freed memory.
//
// Handle values are multiples of 4 taken from a 64-bit counter that only grows: a value is
// never handed out twice in the life of the process, so a stale handle can never name a
// newer object. 0 and INVALID_HANDLE_VALUE (-1) and the pseudo handles (-1, -2, ...) are
// never handed out.
//
// Using it from another platform layer (the kernel objects):
//
//   class CEventObject : public KernelObjectBase {
//    public:
//     KernelObjectKind Kind() const override { return KernelObjectKind::Event; }
//     void OnHandleClosed() override { ... }   // optional: wake waiters, etc.
//   };
//   HANDLE h = HandleTable::Instance().Insert(std::make_shared<CEventObject>());
//   auto ev = HandleTable::Instance().LookupAs<CEventObject>(h);   // nullptr if stale/wrong kind
//   CloseHandle(h);                                                // closes any kind
//
// The object itself lives as long as anybody holds a shared_ptr to it (a waiting thread keeps
// its event alive while another thread closes the handle), which is Windows' rule too: the
// handle dies at CloseHandle, the object when its last user lets go.
//
// Every member is thread-safe. OnHandleClosed() is called outside the table's lock, so it may
// itself call into the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/WinTypes.h"

// What a handle stands for. Layers add objects of their own kind; Other is for the rest.
enum class KernelObjectKind {
  File,
  FileMapping,
  FindFile,
  Event,
  Semaphore,
  Mutex,
  Thread,
  CompletionPort,
  Process,
  Other,
};

class KernelObjectBase {
 public:
  virtual ~KernelObjectBase();
  virtual KernelObjectKind Kind() const = 0;
  // Called once for each handle of this object that is closed, after the handle has left the
  // table (so lookups of it already fail). Objects that must react to a close (a completion
  // port ends its waiters) override it; the default does nothing.
  virtual void OnHandleClosed();
};

class HandleTable {
 public:
  static HandleTable& Instance();

  // Adds the object and returns its new handle. Never returns NULL or INVALID_HANDLE_VALUE.
  // The same object may be inserted more than once (several handles to one object); each
  // handle is closed on its own.
  HANDLE Insert(std::shared_ptr<KernelObjectBase> object);

  // The object behind the handle, or nullptr when the handle is closed or unknown.
  std::shared_ptr<KernelObjectBase> Lookup(HANDLE handle) const;

  // The object behind the handle if it is of type T, else nullptr.
  template <class T>
  std::shared_ptr<T> LookupAs(HANDLE handle) const {
    return std::dynamic_pointer_cast<T>(Lookup(handle));
  }

  // Removes the handle and calls the object's OnHandleClosed(). Returns false (and leaves
  // everything as it was) when the handle is closed or unknown. Does not set the last error.
  bool Close(HANDLE handle);

  // Number of open handles (for tests that check nothing leaks).
  size_t Count() const;

 private:
  HandleTable() = default;

  mutable std::mutex m_mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObjectBase>> m_objects;
  uintptr_t m_next = 1;
};

// Closes a handle of any kind. FALSE with ERROR_INVALID_HANDLE for a closed or unknown handle.
BOOL CloseHandle(HANDLE hObject);
