// Shortcut files for the program and the vendor's web pages (desktop entries here).
#pragma once

#include "platform/base/WinTypes.h"

// Writes a shortcut at `shortcutPath` to `target`, a program file or a web address. A target
// that is not a web address gets its own folder as working folder. 1 when the file was
// written, else 0.
BOOL CreateShortcutFile(LPCSTR target, LPCSTR shortcutPath);
