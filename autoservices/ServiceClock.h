#pragma once
// The present as the automated services see it: one clock, in seconds since 1970, that tests
// may stop at a moment of their choice, and the local dates, weekdays and texts derived from
// it in the program's local zone, the marketplace's GMT+8 (platform/base/SystemTime.h):
// a plan names the marketplace's wall clock on a machine in any zone.

#include <cstdint>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// Seconds since 1970.
int64_t ServiceNow();
// The present as local time, with its milliseconds (0 while the clock is stopped).
SYSTEMTIME ServiceLocalNow();
// Tests: the clock stands at the given second until it is set again; a negative value lets
// it run with the system's clock again.
void SetServiceClock(int64_t seconds);

// The local time of a moment (milliseconds 0, weekday filled in: 0 Sunday .. 6 Saturday).
SYSTEMTIME ServiceLocalTime(int64_t t);
// The local midnight that begins the day of the moment.
int64_t ServiceLocalMidnight(int64_t t);
// The moment a local time names (its date and time; milliseconds and weekday ignored).
int64_t ServiceTimeOf(const SYSTEMTIME& local);
// "%04d-%02d-%02d %02d:%02d:%02d" in local time.
CString FormatServiceTime(int64_t t);
