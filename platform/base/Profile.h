// The Windows profile functions over INI files ("tbsystem.ini" and the tools' files).
//
// Reading, as Windows does it: section and key names match without regard to ASCII case;
// blanks around names and values are dropped, and one pair of matching quotes ('"' or '\'')
// around a whole value is removed; lines starting with ';' are comments (a ';' later in a
// line is part of the value); the first of repeated sections or keys wins; a missing file,
// section or key gives the default (NULL: ""), without its trailing blanks. A leading UTF-8
// byte-order mark is skipped so that a file saved by a modern editor still has its first
// section.
//
// Buffer sizes: a value that does not fit in nSize bytes is cut to at most nSize - 1 bytes
// (never in the middle of a GBK character) and the bytes copied are returned. With a NULL
// section (all section names) or NULL key (all key names of a section) the names come one
// after the other, each ending in NUL, with one more NUL at the end; when they do not fit,
// the last one is cut and the result is nSize - 2, as on Windows.
//
// Writing keeps everything else in the file as it was (comments, order, other sections) and
// replaces the file in one step, so a failed write never leaves half a file behind.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The value read as a decimal integer (a leading '-' allowed, reading stops at the first
// non-digit); the default when the key is missing or its value empty.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// lpString NULL deletes the key, lpKeyName NULL deletes the whole section. A section, key or
// value holding a control character (a line break would add lines of its own: another
// section, another key) is refused with ERROR_INVALID_PARAMETER and nothing is written.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);
