// The calling thread's last-error code, shared by every platform call that reports one
// (files, kernel objects, windows). Each thread has its own value, starting at 0.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// Maps an errno value from a failed system call to the closest Win32 error code.
DWORD Win32ErrorFromErrno(int err);
