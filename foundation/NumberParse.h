// Number parsers for texts from settings, databases and replies that may be NULL. They read
// as Windows' C runtime library does: leading white space skipped, parsing
// stops at the first character that does not fit, no digits give 0, and out-of-range values
// follow that library (the unsigned parsers saturate at their maximum, a minus sign negates
// in the unsigned type, atoi clamps to the 32-bit range).
#pragma once

#include "platform/base/WinTypes.h"

int32_t AtoiSafe(const char* text);
double StrtodSafe(const char* text);
uint32_t StrtoulSafe(const char* text);
uint64_t Strtoui64Safe(const char* text);

// The continuation bytes of UTF-8: 0x80 to 0xBF.
bool IsUtf8TrailByte(unsigned char byte);
