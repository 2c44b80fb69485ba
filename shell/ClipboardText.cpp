#include "shell/ClipboardText.h"

#include "platform/shell/Clipboard.h"
#include "platform/shell/GlobalMemory.h"

#include <cstring>

CString GetClipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return CString();
  CString text;
  if (HANDLE block = GetClipboardData(CF_OEMTEXT)) {
    if (const char* data = static_cast<const char*>(GlobalLock(block))) {
      text = data;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

BOOL SetClipboardText(HWND owner, const char* text) {
  if (!text || !*text) return FALSE;
  if (!OpenClipboard(owner)) return FALSE;
  EmptyClipboard();
  size_t n = strlen(text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n + 1);
  if (block) {
    if (char* data = static_cast<char*>(GlobalLock(block))) {
      memcpy(data, text, n + 1);
      GlobalUnlock(block);
    }
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  return CloseClipboard();
}
