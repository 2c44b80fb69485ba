// Message boxes, callable from any thread: the box is shown by the GUI thread while the
// calling thread waits (and still handles messages sent to its own windows). Tests answer
// them through a hook instead of a person.
#pragma once

#include <functional>

#include "platform/base/String.h"
#include "platform/ui/UiMessages.h"

// Returns the id of the button chosen (IDOK, IDCANCEL, IDYES, ...). A NULL caption shows
// "错误" as Windows does.
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// The program's own message box: the caption is the application's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
void AfxSetAppName(LPCSTR name);
LPCSTR AfxGetAppName();

// A hook that answers every message box in place of the user (called on the calling thread,
// before anything is shown); NULL restores the real boxes.
using MessageBoxHook = std::function<int(HWND owner, const CString& text, const CString& caption, UINT type)>;
void UiSetMessageBoxHook(MessageBoxHook hook);
// The answer of the box's default button, the one Enter presses (MB_DEFBUTTON1-3 of `type`;
// a number past the box's buttons means its first), for a hook that answers as the user
// who just presses Enter.
int MessageBoxDefaultAnswer(UINT type);
