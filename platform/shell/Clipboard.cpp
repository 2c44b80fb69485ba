/*
 * Keeps one process-wide clipboard state behind a mutex and moves text between global memory
 * blocks and a provider, with UTF-16 in the middle. A thread calls OpenClipboard first, then
 * empties, sets or gets, then closes; the state remembers that thread's id and turns others away.
 * The provider is called with the mutex held, so it must not call back into the clipboard
 * functions that take it.
 */
#include "platform/shell/Clipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/GlobalMemory.h"

namespace {

class CMemoryClipboard : public IClipboardProvider {
 public:
  bool SetText(const std::u16string& text) override {
    m_text = text;
    m_hasText = true;
    return true;
  }
  bool GetText(std::u16string* text) override {
    if (!m_hasText) return false;
    *text = m_text;
    return true;
  }
  void Clear() override {
    m_text.clear();
    m_hasText = false;
  }

 private:
  std::u16string m_text;
  // Tells an empty text that was set from no text at all.
  bool m_hasText = false;
};

struct ClipboardState {
  std::mutex lock;
  std::shared_ptr<IClipboardProvider> provider = std::make_shared<CMemoryClipboard>();
  DWORD openedBy = 0;      // thread id, 0 when closed
  HGLOBAL handedOut = nullptr;  // the last block GetClipboardData gave, freed on the next change
};

ClipboardState& Clipboard() {
  // Never deleted, so the clipboard still works while other static objects are destroyed at exit.
  static ClipboardState* state = new ClipboardState();
  return *state;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

// Clipboard lock held.
bool OpenedHere(ClipboardState& s) {
  if (s.openedBy == GetCurrentThreadId()) return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

void DropHandedOut(ClipboardState& s) {
  if (s.handedOut) GlobalFree(s.handedOut);
  s.handedOut = nullptr;
}

std::u16string ReadBlock(HANDLE hMem, UINT format) {
  auto* bytes = static_cast<const char*>(GlobalLock(hMem));
  size_t size = GlobalSize(hMem);
  std::u16string text;
  if (format == CF_UNICODETEXT) {
    // An odd last byte is dropped: 7 bytes give 3 units. The text ends at the first zero, or takes
    // the whole block when there is none.
    std::u16string raw(size / 2, u'\0');
    std::memcpy(raw.data(), bytes, raw.size() * 2);
    text = raw.substr(0, raw.find(u'\0'));
  } else {
    // strnlen() keeps the scan inside a block that has no terminator. CF_TEXT and CF_OEMTEXT are
    // both read this way.
    std::string gbk(bytes, strnlen(bytes, size));
    if (!gbk.empty()) {
      int n = MultiByteToWideChar(CP_ACP, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
      text.resize(static_cast<size_t>(n));
      MultiByteToWideChar(CP_ACP, 0, gbk.data(), static_cast<int>(gbk.size()), text.data(), n);
    }
  }
  GlobalUnlock(hMem);
  return text;
}

HGLOBAL MakeBlock(const std::u16string& text, UINT format) {
  if (format == CF_UNICODETEXT) {
    // One extra unit for the terminator, which c_str() supplies: "ab" takes 6 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * 2);
    return block;
  }
  // This call only measures: two Chinese characters give n = 4 in GBK.
  int n = text.empty() ? 0
                       : WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n) + 1);
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        static_cast<char*>(GlobalLock(block)), n, nullptr, nullptr);
  return block;
}

}  // namespace

void SetClipboardProvider(std::shared_ptr<IClipboardProvider> provider) {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  // Text held by the old provider is not carried over.
  s.provider = provider ? std::move(provider) : std::make_shared<CMemoryClipboard>();
}

BOOL OpenClipboard(HWND) {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  DWORD self = GetCurrentThreadId();
  // The owning thread may open again, but opens are not counted: one close ends them all.
  if (s.openedBy != 0 && s.openedBy != self) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.openedBy = self;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!OpenedHere(s)) return FALSE;
  // The block last handed out stays valid after closing.
  s.openedBy = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!OpenedHere(s)) return FALSE;
  DropHandedOut(s);
  s.provider->Clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!OpenedHere(s)) return nullptr;
  if (!IsText(uFormat) || !GlobalLock(hMem)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string text = ReadBlock(hMem, uFormat);
  // The text is copied out before this. The handle returned below only signals success; its block
  // is gone.
  GlobalFree(hMem);  // the clipboard owns the block from here on
  DropHandedOut(s);
  return s.provider->SetText(text) ? hMem : nullptr;
}

HANDLE GetClipboardData(UINT uFormat) {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  if (!OpenedHere(s) || !IsText(uFormat)) return nullptr;
  std::u16string text;
  // Asked before the old block is dropped, so a failed get leaves that block valid. A successful
  // one frees it, even if nothing changed.
  if (!s.provider->GetText(&text)) return nullptr;
  DropHandedOut(s);
  s.handedOut = MakeBlock(text, uFormat);
  return s.handedOut;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& s = Clipboard();
  std::lock_guard<std::mutex> lock(s.lock);
  std::u16string text;
  // Needs no open clipboard. Any text format counts as available once there is text, because
  // GetClipboardData converts on demand.
  return IsText(format) && s.provider->GetText(&text) ? TRUE : FALSE;
}

UINT RegisterClipboardFormat(LPCSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return 0;
  static std::mutex lock;
  static std::vector<std::string> names;
  std::string name(lpszFormat);
  // The unsigned cast keeps bytes above 0x7F, as in GBK names, within tolower()'s range.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> guard(lock);
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) it = names.insert(names.end(), name);
  // Names are never removed, so a number holds for the life of the process: the first name gets
  // 0xC000, the second 0xC001, and the first in other case 0xC000 again.
  return 0xC000 + static_cast<UINT>(it - names.begin());
}
