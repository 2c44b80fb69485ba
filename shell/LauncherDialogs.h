#pragma once
// What the launchers share of their dialogs: the owner window and the common save dialog.

#include <cstddef>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The main window's handle (NULL without one).
HWND MainWindowHandle();
// The common save dialog over the main window with a 261-character name buffer; the filter is
// its pairs with their NULs (filterSize bytes). Empty when cancelled.
CString AskSaveFile(const char* filter, size_t filterSize, const char* title, const char* defExt);
