// Whether a picture address names a file of this machine: the one rule that the scrub of
// descriptions from outside, the description picture mover, the HTML editor and the views
// follow, so none of them takes for a local file what another let through as a web address.
//
// An address is read as the readers of descriptions read it: blanks and control characters
// around it go (every byte up to 0x20, and 0x7F: the HTML reader hands them on as they were
// written or as their entities spell them), and its percent escapes are decoded once, as the
// mover decodes them. It is local when, either as written or so decoded,
//  - it begins with "file:" in any case, or
//  - it begins with a separator ('/' or '\\', which the file functions take alike) that is not
//    followed by a second one ("//host/..." is a web address without its scheme).
#pragma once

#include "platform/base/String.h"

// True for the bytes trimmed off an address: the space and every control character.
bool IsAddressBlank(char c);

// True when the address names a file of this machine. `file` (when given) gets the file's
// path: the absolute path, or what follows "file://" when that is an absolute path, percent
// escapes decoded once; empty for a local address that names no path of its own ("file:a.jpg",
// "file://server/a.jpg").
bool IsLocalFileAddress(const char* address, CString* file = nullptr);
