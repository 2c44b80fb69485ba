/*
 * Keeps one map from string id to text, filled by registration and read by the load functions. A
 * lookup holds the mutex only while it fetches the pointer; the text is copied afterwards.
 */
#include "platform/ui/StringTable.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_stringTableMutex;
// Built on first use, so registrars that run during static initialisation find it ready in
// whatever order they come.
std::unordered_map<UINT, LPCSTR>& StringEntries() {
  static auto* table = new std::unordered_map<UINT, LPCSTR>;
  return *table;
}

LPCSTR Find(UINT id) {
  std::lock_guard<std::mutex> lock(g_stringTableMutex);
  auto it = StringEntries().find(id);
  return it == StringEntries().end() ? nullptr : it->second;
}

}  // namespace

int UiCopyWholeCharacters(LPCSTR text, int length, LPSTR out, int max) {
  if (!out || max <= 0) return 0;
  int n = 0;
  while (n < length) {
    // A byte from 0x81 up starts a pair: with two pairs and max 4, the second would pass the 3
    // usable bytes, so 2 are copied.
    int step = (static_cast<unsigned char>(text[n]) >= 0x81 && n + 1 < length) ? 2 : 1;
    if (n + step > max - 1) break;
    n += step;
  }
  std::memcpy(out, text, static_cast<size_t>(n));
  out[n] = '\0';
  return n;
}

void AfxRegisterStringTable(const StringTableEntry* entries, int count) {
  std::lock_guard<std::mutex> lock(g_stringTableMutex);
  // Only the pointer is stored, so the text must outlive the map; a repeated id takes the later
  // text.
  for (int i = 0; i < count; ++i) StringEntries()[entries[i].id] = entries[i].text;
}

int LoadString(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax < 0) return 0;
  LPCSTR text = Find(uID);
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCSTR*>(lpBuffer) = text;
    return text ? static_cast<int>(std::strlen(text)) : 0;
  }
  if (!text) {
    lpBuffer[0] = '\0';
    return 0;
  }
  return UiCopyWholeCharacters(text, static_cast<int>(std::strlen(text)), lpBuffer, cchBufferMax);
}

BOOL AfxLoadString(UINT nID, CString& rString) {
  LPCSTR text = Find(nID);
  if (!text) return FALSE;
  rString = text;
  return TRUE;
}
