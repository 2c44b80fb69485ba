// The version block of the program file (the VERSION functions): the build writes it from
// the project's version; it answers the fixed file information ("\"), the translation
// ("\VarFileInfo\Translation") and the strings ("\StringFileInfo\<lang><codepage>\<name>",
// FileVersion among them). Other files have no version block.
#pragma once

#include "platform/base/WinTypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif

// The size of the file's version block; 0 (ERROR_RESOURCE_TYPE_NOT_FOUND) when it has none.
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the block into lpData. A buffer smaller than the block gets nothing (FALSE,
// ERROR_INSUFFICIENT_BUFFER), so no later query can read past it.
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// Points *lplpBuffer into the block at the value asked for and gives its length (bytes for
// "\" and the translation, characters with the terminating zero for strings).
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
