// String tables as data in the code: the program's strings under their resource ids,
// registered at start-up beside the classes that use them, read with LoadString.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

struct StringTableEntry {
  UINT id;
  LPCSTR text;  // GBK
};

void AfxRegisterStringTable(const StringTableEntry* entries, int count);

// Registers a table when the program starts: REGISTER_STRING_TABLE(kStrings);
struct StringTableRegistrar {
  StringTableRegistrar(const StringTableEntry* entries, int count) { AfxRegisterStringTable(entries, count); }
};
#define REGISTER_STRING_TABLE(t) \
  static const StringTableRegistrar t##Registrar(t, static_cast<int>(sizeof(t) / sizeof((t)[0])))

// Copies the string into the buffer, at most cchBufferMax - 1 bytes (never half of a
// double-byte character) and the terminating zero; returns the bytes copied. 0 for an
// unknown id (the buffer then holds ""). With cchBufferMax 0, *(LPCSTR*)lpBuffer receives a
// read-only pointer to the string and its length is returned.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
// Copies length bytes of GBK text into a buffer of max bytes: at most max - 1 of them, never
// half of a double-byte character, and the terminating zero. Returns the bytes copied.
int UiCopyWholeCharacters(LPCSTR text, int length, LPSTR out, int max);

// The string of the id into rString; FALSE (and rString unchanged) for an unknown id.
BOOL AfxLoadString(UINT nID, CString& rString);
