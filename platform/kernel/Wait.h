// WaitForSingleObject and WaitForMultipleObjects over events, semaphores, mutexes and threads.
//
// Wait for any: the object with the lowest index among the signalled ones is taken and its
// index returned (WAIT_OBJECT_0 + i, or WAIT_ABANDONED_0 + i for an abandoned mutex). Wait for
// all: the call returns only when every object is signalled at the same moment, and takes them
// all at once. A closed, unknown or non-waitable handle makes the call fail at once
// (WAIT_FAILED, ERROR_INVALID_HANDLE), as does a wrong count (ERROR_INVALID_PARAMETER) or one
// object twice in a wait for all.
#pragma once

#include "platform/kernel/KernelTypes.h"

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);
