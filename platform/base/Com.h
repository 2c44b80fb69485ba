// The little of COM the program needs below its windows: GUIDs and the per-thread
// initialisation counter that CoInitialize/CoUninitialize keep.
#pragma once

#include "platform/base/WinTypes.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define RPC_E_CHANGED_MODE static_cast<HRESULT>(0x80010106u)

// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* pguid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into a buffer of at least 39 units; returns the
// units written including the NUL, 0 when the buffer is too small.
int StringFromGUID2(const GUID& rguid, LPWSTR lpsz, int cchMax);

// S_OK on the thread's first call, S_FALSE on each further one (each must be matched by a
// CoUninitialize); RPC_E_CHANGED_MODE, without counting, when the thread was initialised
// with the other concurrency model.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
