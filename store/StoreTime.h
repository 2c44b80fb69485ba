#pragma once
// Local time texts of the store: "%04d-%02d-%02d %02d:%02d:%02d", read back with
// "%d-%d-%d %d:%d:%d".

#include "platform/base/String.h"

#include <ctime>

// The current local time as a time text.
CString StoreNowTimeText();
// Seconds of a local time text (0 for a text that does not read as one).
time_t StoreParseTimeText(const char* text);
