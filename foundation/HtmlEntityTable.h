// The named character references of HTML 4 (the 252 of its three entity sets), which the
// marketplace writes into texts and lists as it pleases, XML declaring none of them.
#pragma once

#include <cstddef>

// The code point of the entity named by the `length` bytes at `name` (without '&' and ';'),
// names compared exactly; 0 for a name HTML 4 does not define. "nbsp" gives a plain space.
unsigned long HtmlEntityCodePoint(const char* name, size_t length);
