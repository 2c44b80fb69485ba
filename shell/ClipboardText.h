#pragma once
// The clipboard's text for the program's dialogs (GBK text).

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The clipboard's text; empty when the clipboard cannot be opened or holds no text.
CString GetClipboardText(HWND owner);
// Puts the text on the clipboard; 0 for an empty or missing text (the clipboard stays as it
// was) or when the clipboard cannot be opened.
BOOL SetClipboardText(HWND owner, const char* text);
