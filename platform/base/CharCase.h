// Case mapping of 8-bit program text in place, as the system's ANSI lower-casing does it for
// the names the program builds (paths, object names).
#pragma once

#include "platform/base/WinTypes.h"

// Lower-cases the ASCII letters of the first cchLength bytes and returns cchLength. A GBK
// double-byte character (lead byte 0x81-0xFE with a trail byte) is stepped over whole, so a
// trail byte in 'A'-'Z' (0x41-0x5A) is never changed; a lead byte without a trail byte is left
// as it is. Letters outside ASCII (full-width Latin, Greek, Cyrillic in GBK) keep their case.
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
#define CharLowerBuff CharLowerBuffA
