#pragma once
// Opening an address or a file with the desktop's default program. The texts handed here
// come from the network too (the version notice's address, marketplace pages), so only
// http and https addresses and existing local files or folders reach the opener.

#include "platform/base/WinTypes.h"

// ShellExecute's result: above 32 when the opener was started; SE_ERR_ACCESSDENIED for a
// text that is neither an http(s) address nor an absolute local path, SE_ERR_FNF for a
// local path that does not exist.
int ShellOpen(const char* target);

// ShellOpen for an address the seller waits to see: when the opener started but then failed
// (nothing on the desktop opens the address: no browser), `message` is posted to `hwnd`
// afterwards with wParam the opener's exit status. A window gone by then gets nothing.
int ShellOpenReportingFailure(const char* target, HWND hwnd, UINT message);
