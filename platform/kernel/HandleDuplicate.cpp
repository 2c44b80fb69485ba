/*
 * Gives an object a second handle by looking it up in the handle table and inserting the same
 * object again.
 */
#include "platform/kernel/HandleDuplicate.h"

#include "platform/base/LastError.h"

namespace {
bool IsCurrentProcess(HANDLE process) { return process == reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
}  // namespace

BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     LPHANDLE lpTargetHandle, DWORD, BOOL, DWORD dwOptions) {
  if (!IsCurrentProcess(hSourceProcessHandle) || !IsCurrentProcess(hTargetProcessHandle) || !lpTargetHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HandleTable& table = HandleTable::Instance();
  auto object = table.Lookup(hSourceHandle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpTargetHandle = table.Insert(object);
  // Comes after the insert, so the object already has its new handle and closing the source does
  // not take away its last one.
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) table.Close(hSourceHandle);
  return TRUE;
}
