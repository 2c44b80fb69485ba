// DuplicateHandle for the kernel objects of this process: a second handle to the same object,
// closed on its own. The object lives until its last handle is closed (and its last waiter
// has let go), so a holder of a duplicate is never hurt by the owner closing its own handle.
#pragma once

#include "platform/base/HandleTable.h"

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

// Only this process is known: both process handles must be the current-process pseudo handle
// (-1). FALSE with ERROR_INVALID_HANDLE for a closed or unknown source handle (nothing is
// closed then), ERROR_INVALID_PARAMETER for another process or a NULL target. With
// DUPLICATE_CLOSE_SOURCE the source handle is closed once the duplicate exists. Access and
// inheritance are accepted and not kept: every handle here has full access.
BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                     LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
