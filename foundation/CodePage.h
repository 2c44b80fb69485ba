// Text conversions between the program's ANSI code page (GBK), UTF-8 and UTF-16, and the
// byte-level text operations that must respect double-byte characters.
//
// Buffers returned by AnsiToUtf8, Utf8ToAnsi and CloneString are allocated with new[] and
// belong to the caller (delete[] or FreeString). An empty result is a fresh allocation too,
// so every non-null result may be freed unconditionally. All functions are stateless and
// may run on any thread.
#pragma once

#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// ANSI text (count bytes, -1: up to the NUL) -> new UTF-8 buffer; NULL for NULL.
char* AnsiToUtf8(const char* text, int count = -1);
// NUL-terminated UTF-8 text -> new ANSI buffer; characters GBK lacks become '?'. NULL for NULL.
char* Utf8ToAnsi(const char* text);
// New buffer of n + 1 bytes holding the first n bytes (n 0: the whole text) and a NUL;
// NULL for NULL or when memory runs out.
char* CloneString(const char* text, int n = 0);
void FreeString(char*& p);

CString AnsiToUtf8String(const CString& text);
CString Utf8ToAnsiString(const char* text);
CStringW ToWideString(const CString& text, UINT codePage = CP_ACP);
CString FromWideString(const CStringW& text, UINT codePage = CP_ACP);

// 'A'-'Z' -> 'a'-'z', every other byte unchanged.
void StringToLower(std::string& text);
// U+3000 -> ' ', U+FF01..U+FF5E -> U+0021..U+007E; the length never changes.
void ToHalfWidth(CStringW& text);
// Characters (UTF-16 units) from n/2 on become '*' when n/2 > 1.
CString MaskSecondHalf(const CString& text);

// Copies at most n bytes of src and a NUL into dst (n + 1 bytes) without splitting a GBK
// double-byte character (lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE); returns the bytes
// copied.
int TruncateMbcsString(const char* src, char* dst, int n);
CString TruncateMbcsToCString(const CString& text, int n);

// Lenient: every byte >= 0x80 is followed by (its leading one bits - 1) bytes 0x80-0xBF.
bool IsUtf8Text(const void* data, int len);
// Strict: well-formed UTF-8 (RFC 3629). An empty buffer is valid.
bool IsValidUtf8(const void* data, int len);
