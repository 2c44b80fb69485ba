// The clipboard's text, through the Win32 clipboard calls. Where the text really goes is up
// to a provider: by default an in-process store (a headless process has no desktop
// clipboard); the window layer installs one that reaches the desktop's clipboard from its GUI
// thread. Providers speak UTF-16; the calls convert from and to the program's GBK.
#pragma once

#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

class IClipboardProvider {
 public:
  virtual ~IClipboardProvider() = default;
  virtual bool SetText(const std::u16string& text) = 0;
  // false when the clipboard holds no text.
  virtual bool GetText(std::u16string* text) = 0;
  virtual void Clear() = 0;
};

// nullptr restores the in-process store.
void SetClipboardProvider(std::shared_ptr<IClipboardProvider> provider);

// One thread at a time has the clipboard open; a second opener fails until it is closed.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Text formats only. The clipboard takes the block over (it is freed here); the result is
// the block's handle on success, NULL on failure (clipboard not open by this thread, a format
// other than text, an unknown block).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// A block owned by the clipboard holding the text in the asked format (GBK for CF_TEXT and
// CF_OEMTEXT, UTF-16 for CF_UNICODETEXT), valid until the clipboard changes; NULL when the
// clipboard is not open by this thread or holds no text.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// A format named by the program: the same name (any case) gives the same number, from
// 0xC000 on; 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
