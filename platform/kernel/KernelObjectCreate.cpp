/*
 * Creates objects in two steps: get the object, new or found by name, then give it a handle and
 * report through the last error whether it existed.
 */
#include "platform/kernel/KernelObjectCreate.h"

#include "platform/base/LastError.h"
#include "platform/kernel/NamedObjects.h"

std::shared_ptr<CWaitableObject> CreateKernelObject(
    LPCSTR name, KernelObjectKind kind,
    const std::function<std::shared_ptr<CWaitableObject>()>& make, bool* existed) {
  *existed = false;
  // An empty name makes an unnamed object, as on Windows.
  if (name == nullptr || name[0] == '\0') return make();
  return OpenOrCreateNamedObject(name, kind, make, existed);
}

HANDLE InsertCreatedObject(const std::shared_ptr<CWaitableObject>& object, bool existed) {
  HANDLE handle = HandleTable::Instance().Insert(object);
  // Written on success too, so no stale error is mistaken for ERROR_ALREADY_EXISTS.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
